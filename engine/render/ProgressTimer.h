#pragma once
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// Shows part of a sprite: a radial sweep clockwise from 12 o'clock around the midpoint, or a
// bar that grows from the midpoint along the axes whose change rate is 1. The unit square is
// the sprite's drawn quad (for a trimmed sheet frame, its trimmed rect).
class ProgressTimer : public Node {
  public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);

    std::string typeName() const override { return "ProgressTimer"; }
    std::string describePicture() const override;

    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    // In the unit square of the sprite (0,0 lower-left).
    void setMidpoint(const Vec2& m);
    const Vec2& getMidpoint() const { return midpoint_; }
    // For bars: (1,0) grows horizontally, (0,1) vertically, (1,1) both.
    void setBarChangeRate(const Vec2& r) { barChangeRate_ = r; }
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    // Radial: counter-clockwise. Bar: grows from the opposite side of the midpoint.
    void setReverseDirection(bool r) { reverse_ = r; }
    bool isReverseDirection() const { return reverse_; }
    void setReverseProgress(bool r) { setReverseDirection(r); }

    Sprite* getSprite() const { return sprite_.get(); }
    void setSprite(Sprite* sprite);

    // The shown area as a polygon fan (radial, first point the midpoint) or a rectangle's four
    // corners (bar), in the unit square of the sprite.
    std::vector<Vec2> shownPolygon() const;

    void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;

  private:
    ProgressTimer() = default;
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reverse_ = false;
};

// Moves a progress timer's percentage to a value over a duration, from where it stands.
class ProgressTo : public ActionInterval {
  public:
    static ProgressTo* create(float duration, float percent);
    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    ProgressTo() = default;
    float to_ = 0;
    float from_ = 0;
};

// Moves a progress timer's percentage from one value to another over a duration.
class ProgressFromTo : public ActionInterval {
  public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    ProgressFromTo* clone() const override;
    void update(float t) override;

  private:
    ProgressFromTo() = default;
    float from_ = 0;
    float to_ = 0;
};

}  // namespace engine
