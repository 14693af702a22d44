#pragma once
#include <vector>

#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"

namespace engine {

// Affine helpers in design points; each returns the transform that applies the change.
namespace transform {
AffineTransform translate(Vec2 by);
AffineTransform scaleAbout(Vec2 pivot, float sx, float sy);
// Degrees, clockwise, as Node::setRotation.
AffineTransform rotateAbout(Vec2 pivot, float degrees);
// Scales by `s` across the line through `pivot` whose unit normal is `normal`: the picture
// folds onto that line as s goes to 0.
AffineTransform squashAcross(Vec2 pivot, Vec2 normal, float s);
}  // namespace transform

float easeOut(float t);
float easeIn(float t);

// `area` cut by the half-plane of points p with dot(p - origin, normal) >= 0, as thin strips
// across the boundary line; strips that lie wholly inside are merged.
std::vector<Rect> halfPlaneStrips(const Rect& area, Vec2 origin, Vec2 normal);

// Shared drawing for the effects: each draws the two scenes through Node::visit with an extra
// transform, opacity and clip rectangle given in the screen's design points.
class TransitionEffect : public TransitionScene {
  protected:
    Rect screenRect() const { return {0, 0, getContentSize().width, getContentSize().height}; }
    Vec2 screenCentre() const { return {getContentSize().width / 2, getContentSize().height / 2}; }
    static void drawScene(Renderer& r, Scene* scene, const AffineTransform& parentToWorld,
                          const AffineTransform& effect, float opacity);
    // Nothing is drawn for an empty clip.
    static void drawSceneClipped(Renderer& r, Scene* scene, const AffineTransform& parentToWorld,
                                 const AffineTransform& effect, float opacity, const Rect& clip);
    // A flat colour over the screen as moved by `effect`.
    void overlay(Renderer& r, const AffineTransform& parentToWorld, const AffineTransform& effect,
                 Color4B color) const;
};

enum class Side { Left, Right, Top, Bottom };
enum class FlipAxis { X, Y, Diagonal };

// The old scene's tiles switch off one by one in a shuffled order.
class TransitionTurnOffTiles : public TransitionEffect {
  public:
    TransitionTurnOffTiles(int cols, int rows, unsigned seed);
    std::string typeName() const override { return "TransitionTurnOffTiles"; }

  protected:
    void drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) override;

  private:
    int cols_, rows_;
    std::vector<int> rank_;  // per tile, row-major from the bottom: when it switches off
};

// The old scene shrinks away while the new one grows over it.
class TransitionShrinkGrow : public TransitionEffect {
  public:
    std::string typeName() const override { return "TransitionShrinkGrow"; }

  protected:
    void drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) override;
};

// The new scene comes in from `from`, pushing the old one out the other side.
class TransitionSlideIn : public TransitionEffect {
  public:
    explicit TransitionSlideIn(Side from) : from_(from) {}
    std::string typeName() const override { return "TransitionSlideIn"; }

  protected:
    void drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) override;

  private:
    Side from_;
};

// The new scene moves in from `from` over the old one, which stays.
class TransitionMoveIn : public TransitionEffect {
  public:
    explicit TransitionMoveIn(Side from) : from_(from) {}
    std::string typeName() const override { return "TransitionMoveIn"; }

  protected:
    void drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) override;

  private:
    Side from_;
};

// The old scene cut into columns (or rows) that move apart in turn, uncovering the new one.
class TransitionSplit : public TransitionEffect {
  public:
    TransitionSplit(bool columns, int pieces) : columns_(columns), pieces_(pieces) {}
    std::string typeName() const override { return "TransitionSplit"; }

  protected:
    void drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) override;

  private:
    bool columns_;
    int pieces_;
};

// A hand sweeps round from twelve o'clock uncovering the new scene.
class TransitionRadialWipe : public TransitionEffect {
  public:
    explicit TransitionRadialWipe(bool clockwise) : clockwise_(clockwise) {}
    std::string typeName() const override { return "TransitionRadialWipe"; }

  protected:
    void drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) override;

  private:
    bool clockwise_;
};

// The old scene spins away to nothing; the new one spins in from nothing.
class TransitionRotoZoom : public TransitionEffect {
  public:
    std::string typeName() const override { return "TransitionRotoZoom"; }

  protected:
    void drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) override;
};

// The old scene zooms out and hops away; the new one hops in and zooms up.
class TransitionJumpZoom : public TransitionEffect {
  public:
    std::string typeName() const override { return "TransitionJumpZoom"; }

  protected:
    void drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) override;
};

// The screen turns over like a card: the old scene folds onto the axis by half-way, the new
// one unfolds from it. X turns about the horizontal axis, Y about the vertical one.
class TransitionFlip : public TransitionEffect {
  public:
    TransitionFlip(FlipAxis axis, bool zoom) : axis_(axis), zoom_(zoom) {}
    std::string typeName() const override {
        return zoom_ ? "TransitionZoomFlip" : "TransitionFlip";
    }

  protected:
    void drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) override;

  private:
    FlipAxis axis_;
    bool zoom_;
};

// Fades the old scene out to a colour, then the new one in from it.
class TransitionFadeColor : public TransitionEffect {
  public:
    explicit TransitionFadeColor(Color3B color) : color_(color) {}
    std::string typeName() const override { return "TransitionFade"; }

  protected:
    void drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) override;

  private:
    Color3B color_;
};

class TransitionCrossFade : public TransitionEffect {
  public:
    std::string typeName() const override { return "TransitionCrossFade"; }

  protected:
    void drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) override;
};

// The old scene's tiles shrink and fade in a wave that travels toward `toward` (a corner or
// a side, e.g. (-1, -1) for the bottom-left); one column gives fading rows.
class TransitionFadeTiles : public TransitionEffect {
  public:
    TransitionFadeTiles(int cols, int rows, Vec2 toward)
        : cols_(cols), rows_(rows), toward_(toward) {}
    std::string typeName() const override { return "TransitionFadeTiles"; }

  protected:
    void drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) override;

  private:
    int cols_, rows_;
    Vec2 toward_;
};

// The new scene uncovered left to right (horizontal) or top to bottom (vertical).
class TransitionWipe : public TransitionEffect {
  public:
    explicit TransitionWipe(bool horizontal) : horizontal_(horizontal) {}
    std::string typeName() const override { return "TransitionWipe"; }

  protected:
    void drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) override;

  private:
    bool horizontal_;
};

// A rectangle of the new scene grows from the centre (outward), or the old scene's shrinks
// into it, the new one closing in from the edges (inward).
class TransitionCentreWipe : public TransitionEffect {
  public:
    explicit TransitionCentreWipe(bool outward) : outward_(outward) {}
    std::string typeName() const override { return "TransitionCentreWipe"; }

  protected:
    void drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) override;

  private:
    bool outward_;
};

// Forward: the old page turns away over the left edge, darkening as it goes. Backward: the
// new page turns back in from the left edge over the old one.
class TransitionPageTurn : public TransitionEffect {
  public:
    explicit TransitionPageTurn(bool backward) : backward_(backward) {}
    std::string typeName() const override { return "TransitionPageTurn"; }

  protected:
    void drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) override;

  private:
    bool backward_;
};

}  // namespace engine
