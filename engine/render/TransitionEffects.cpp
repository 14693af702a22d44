/*
 * Draws single frames of a scene change, each computed from progress() without keeping anything
 * from the frame before. The transform helpers build matrices in the screen's own coordinates;
 * drawScene() and drawSceneClipped() combine them with parentToWorld and visit the scene, and
 * overlay() lays a colour over the screen area through the same kind of matrix. Painting is back
 * to front, so the order of the draw calls decides which scene covers the other.
 */
#include "engine/render/TransitionEffects.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// The shift that puts a screen-sized scene just outside the given side, with y pointing up. The
// return after the switch serves values that are no named side.
Vec2 sideOffset(Side side, const Rect& screen) {
    switch (side) {
        case Side::Left:
            return {-screen.size.width, 0};
        case Side::Right:
            return {screen.size.width, 0};
        case Side::Top:
            return {0, screen.size.height};
        case Side::Bottom:
            return {0, -screen.size.height};
    }
    return {};
}

// Clamped before the conversion, as a value beyond 255 would not fit the byte; 0.5 rounds to 128.
uint8_t alphaByte(float a) {
    return static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
}

}  // namespace

namespace transform {

// Relies on a default AffineTransform being the identity, as the other helpers do for the fields
// they leave alone.
AffineTransform translate(Vec2 by) {
    AffineTransform t;
    t.tx = by.x;
    t.ty = by.y;
    return t;
}

// The shift is chosen so that the pivot maps to itself: with a pivot x of 100 and a scale of 0.5,
// tx is 50 and 100 goes to 50 + 50.
AffineTransform scaleAbout(Vec2 pivot, float sx, float sy) {
    AffineTransform t;
    t.a = sx;
    t.d = sy;
    t.tx = pivot.x - sx * pivot.x;
    t.ty = pivot.y - sy * pivot.y;
    return t;
}

// Positive angles turn clockwise with y up: at 90 degrees a point to the right of the pivot moves
// below it.
AffineTransform rotateAbout(Vec2 pivot, float degrees) {
    float rad = degrees * kPi / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    AffineTransform t;
    t.a = cs;
    t.b = -sn;
    t.c = sn;
    t.d = cs;
    t.tx = pivot.x - (t.a * pivot.x + t.c * pivot.y);
    t.ty = pivot.y - (t.b * pivot.x + t.d * pivot.y);
    return t;
}

// Scales by s along the normal and leaves the direction across it alone. The normal must have unit
// length. With (0, 1) and s = 0.5 heights are halved and widths kept; s = 1 gives the identity.
AffineTransform squashAcross(Vec2 pivot, Vec2 normal, float s) {
    // I + (s - 1) n n^T, about the pivot.
    float k = s - 1;
    AffineTransform t;
    t.a = 1 + k * normal.x * normal.x;
    t.b = k * normal.x * normal.y;
    t.c = k * normal.x * normal.y;
    t.d = 1 + k * normal.y * normal.y;
    t.tx = pivot.x - (t.a * pivot.x + t.c * pivot.y);
    t.ty = pivot.y - (t.b * pivot.x + t.d * pivot.y);
    return t;
}

}  // namespace transform

// Fast first, slow at the end: 0.5 gives 0.75.
float easeOut(float t) {
    return 1 - (1 - t) * (1 - t);
}
// Slow first, fast at the end: 0.5 gives 0.25.
float easeIn(float t) {
    return t * t;
}

void TransitionEffect::drawScene(Renderer& r, Scene* scene, const AffineTransform& parentToWorld,
                                 const AffineTransform& effect, float opacity) {
    if (!scene || opacity <= 0) return;
    scene->visit(r, parentToWorld.concat(effect), opacity);
}

void TransitionEffect::drawSceneClipped(Renderer& r, Scene* scene,
                                        const AffineTransform& parentToWorld,
                                        const AffineTransform& effect, float opacity,
                                        const Rect& clip) {
    // All the reasons not to draw are checked before the clip is pushed, so each push is matched
    // by its pop.
    if (clip.size.width <= 0 || clip.size.height <= 0 || !scene || opacity <= 0) return;
    // The clip goes through the parent's matrix only, so it stays put on the screen while `effect`
    // moves the scene behind it.
    r.pushClip(parentToWorld.applyToRect(clip));
    scene->visit(r, parentToWorld.concat(effect), opacity);
    r.popClip();
}

void TransitionEffect::overlay(Renderer& r, const AffineTransform& parentToWorld,
                               const AffineTransform& effect, Color4B color) const {
    if (color.a == 0) return;
    AffineTransform t = parentToWorld.concat(effect);
    Rect s = screenRect();
    // Bottom-left, bottom-right, top-left, top-right. Taking the corners through the same matrix
    // as the scene keeps the tint on the picture when it is scaled or folded.
    Vec2 pos[4] = {t.apply({s.minX(), s.minY()}), t.apply({s.maxX(), s.minY()}),
                   t.apply({s.minX(), s.maxY()}), t.apply({s.maxX(), s.maxY()})};
    Vec2 uv[4] = {};
    r.drawQuad(nullptr, pos, uv, color);
}

void TransitionShrinkGrow::drawEffect(Renderer& r, const AffineTransform& parentToWorld,
                                      float opacity) {
    float e = easeOut(progress());
    Rect s = screenRect();
    // The two scales add up to 1: at progress 0.5 the old scene is at 0.25 and the new one at
    // 0.75. A scene with scale 0 is left out.
    float oldScale = 1 - e;
    if (oldScale > 0) {
        drawScene(r, outScene(), parentToWorld,
                  transform::scaleAbout({s.size.width * 2 / 3, s.midY()}, oldScale, oldScale),
                  opacity);
    }
    if (e > 0) {
        drawScene(r, inScene(), parentToWorld,
                  transform::scaleAbout({s.size.width / 3, s.midY()}, e, e), opacity);
    }
}

void TransitionSlideIn::drawEffect(Renderer& r, const AffineTransform& parentToWorld,
                                   float opacity) {
    float e = easeOut(progress());
    Vec2 off = sideOffset(from_, screenRect());
    // Both scenes move by the same amount, so their edges stay together. Coming from the right on
    // a 480 wide screen with e = 0.75, the old scene is at -360 and the new one at 120.
    drawScene(r, outScene(), parentToWorld, transform::translate(off * -e), opacity);
    drawScene(r, inScene(), parentToWorld, transform::translate(off * (1 - e)), opacity);
}

void TransitionMoveIn::drawEffect(Renderer& r, const AffineTransform& parentToWorld,
                                  float opacity) {
    float e = easeOut(progress());
    Vec2 off = sideOffset(from_, screenRect());
    drawScene(r, outScene(), parentToWorld, AffineTransform::identity(), opacity);
    // Drawn second so that it slides over the old scene, which does not move.
    drawScene(r, inScene(), parentToWorld, transform::translate(off * (1 - e)), opacity);
}

void TransitionRotoZoom::drawEffect(Renderer& r, const AffineTransform& parentToWorld,
                                    float opacity) {
    float t = progress();
    Vec2 c = screenCentre();
    // Two turns each way; the new scene keeps turning the same way and stops upright.
    bool leaving = t < 0.5f;
    // Runs from 0 to 1 once in each half. At t = 0.25 it is 0.5, so the old scene has half its
    // size and has made one full turn.
    float u = leaving ? 2 * t : 2 * t - 1;
    float scale = leaving ? 1 - u : u;
    // Exactly halfway the new scene has no size yet, and nothing is drawn.
    if (scale <= 0) return;
    AffineTransform effect =
        transform::scaleAbout(c, scale, scale).concat(transform::rotateAbout(c, 720 * u));
    drawScene(r, leaving ? outScene() : inScene(), parentToWorld, effect, opacity);
}

void TransitionJumpZoom::drawEffect(Renderer& r, const AffineTransform& parentToWorld,
                                    float opacity) {
    float t = progress();
    Rect s = screenRect();
    Vec2 c = screenCentre();
    constexpr float kSmall = 0.5f;
    if (t < 1.0f / 3) {
        // Shrinks from full to half size, the size at which the middle third takes over without a
        // jump.
        float k = 1 - (1 - kSmall) * easeOut(t * 3);
        drawScene(r, outScene(), parentToWorld, transform::scaleAbout(c, k, k), opacity);
        return;
    }
    if (t < 2.0f / 3) {
        // Both hop sideways at half size: the old one out to the left, the new one in from
        // the right.
        float u = (t - 1.0f / 3) * 3;
        // Half a sine wave, zero at both ends so that the hop joins the other two phases. On a
        // screen 320 high its peak is 64.
        float hop = s.size.height * 0.2f * std::sin(kPi * u);
        AffineTransform small = transform::scaleAbout(c, kSmall, kSmall);
        drawScene(r, outScene(), parentToWorld,
                  transform::translate({-s.size.width * u, hop}).concat(small), opacity);
        drawScene(r, inScene(), parentToWorld,
                  transform::translate({s.size.width * (1 - u), hop}).concat(small), opacity);
        return;
    }
    // Grows from half to full size, slowly at first, so the scene seems to land before it comes
    // forward.
    float k = kSmall + (1 - kSmall) * easeIn((t - 2.0f / 3) * 3);
    drawScene(r, inScene(), parentToWorld, transform::scaleAbout(c, k, k), opacity);
}

void TransitionFlip::drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) {
    float t = progress();
    Rect s = screenRect();
    Vec2 c = screenCentre();
    // Goes from 1 down to 0 at halfway and back to 1. Without the absolute value the new scene
    // would come up mirrored in the second half.
    float fold = std::fabs(std::cos(kPi * t));
    // Edge-on there is nothing to see, and this is also the moment when the scenes change places.
    if (fold <= 1e-4f) return;
    Vec2 normal{0, 1};
    if (axis_ == FlipAxis::Y) normal = {1, 0};
    if (axis_ == FlipAxis::Diagonal) {
        // Perpendicular to the screen's diagonal from bottom-left to top-right.
        float len = std::hypot(s.size.width, s.size.height);
        // Divided by the diagonal's length because squashAcross() needs a unit normal.
        normal = {-s.size.height / len, s.size.width / len};
    }
    // With zoom on, the card is at half size when it is edge-on and at full size at both ends.
    float zoom = zoom_ ? 1 - 0.5f * std::sin(kPi * t) : 1;
    AffineTransform effect =
        transform::scaleAbout(c, zoom, zoom).concat(transform::squashAcross(c, normal, fold));
    drawScene(r, t < 0.5f ? outScene() : inScene(), parentToWorld, effect, opacity);
    // Darker as the card turns edge-on.
    overlay(r, parentToWorld, effect, {0, 0, 0, alphaByte(0.55f * (1 - fold) * opacity)});
}

void TransitionFadeColor::drawEffect(Renderer& r, const AffineTransform& parentToWorld,
                                     float opacity) {
    float t = progress();
    bool leaving = t < 0.5f;
    // Rises to 1 at halfway and falls again, so the scenes are exchanged while the colour covers
    // them completely. At t = 0.25 it is 0.5.
    float cover = leaving ? 2 * t : 2 * (1 - t);
    drawScene(r, leaving ? outScene() : inScene(), parentToWorld, AffineTransform::identity(),
              opacity);
    overlay(r, parentToWorld, AffineTransform::identity(),
            {color_.r, color_.g, color_.b, alphaByte(cover * opacity)});
}

void TransitionCrossFade::drawEffect(Renderer& r, const AffineTransform& parentToWorld,
                                     float opacity) {
    float t = progress();
    // The old scene keeps its full opacity under the new one. Fading both would let the background
    // through: at half and half a quarter of it would show.
    drawScene(r, outScene(), parentToWorld, AffineTransform::identity(), opacity);
    drawScene(r, inScene(), parentToWorld, AffineTransform::identity(), opacity * t);
}

void TransitionPageTurn::drawEffect(Renderer& r, const AffineTransform& parentToWorld,
                                    float opacity) {
    float t = progress();
    Rect s = screenRect();
    // Backward is forward played in reverse with the roles of the scenes swapped.
    float turned = backward_ ? 1 - t : t;
    Scene* under = backward_ ? outScene() : inScene();
    Scene* page = backward_ ? inScene() : outScene();
    drawScene(r, under, parentToWorld, AffineTransform::identity(), opacity);
    // The width of the page as it swings up about its left edge: 1 when flat, about 0.71 at half
    // the turn, 0 when upright.
    float width = std::cos(turned * kPi / 2);
    // An upright page covers nothing, so only the scene under it remains and neither tint nor
    // shadow is needed.
    if (width <= 1e-4f) return;
    AffineTransform effect = transform::scaleAbout({s.minX(), s.midY()}, width, 1);
    drawScene(r, page, parentToWorld, effect, opacity);
    overlay(r, parentToWorld, effect, {0, 0, 0, alphaByte(0.6f * turned * opacity)});

    // The lifted page casts a soft shadow on the page under it, strongest mid-turn.
    float shadow = 4 * width * (1 - width);
    if (shadow <= 0) return;
    // Starts at the page's free edge and reaches up to 28 units beyond it.
    float x0 = s.size.width * width, x1 = x0 + 28 * shadow;
    Color4B dark{0, 0, 0, alphaByte(0.45f * shadow * opacity)}, clear{0, 0, 0, 0};
    Vec2 bl = parentToWorld.apply({x0, s.minY()}), br = parentToWorld.apply({x1, s.minY()});
    Vec2 tl = parentToWorld.apply({x0, s.maxY()}), tr = parentToWorld.apply({x1, s.maxY()});
    // Two triangles sharing the diagonal from top-left to bottom-right. The far corners are the
    // same black with alpha 0, so the shadow fades out evenly away from the page.
    Vertex v[6] = {{bl, {}, dark}, {br, {}, clear}, {tl, {}, dark},
                   {tl, {}, dark}, {br, {}, clear}, {tr, {}, clear}};
    r.drawTriangles(nullptr, v, 6);
}

}  // namespace engine
