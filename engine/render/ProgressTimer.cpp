/*
 * Shows part of a sprite, as a growing bar or a radial sweep, and animates the percentage with two
 * actions. shownPolygon() works out the visible shape in a unit square with y upwards, and draw()
 * maps those points onto the sprite's corners and texture coordinates alike, so picture and shape
 * stay aligned. The actions change only the percentage, through setPercentage(), which limits it
 * to 0..100.
 */
#include "engine/render/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/platform/Log.h"

namespace engine {
namespace {
constexpr float kTwoPi = 6.28318530718f;

Vec2 clampUnit(const Vec2& p) {
    return {std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
}

// Blends four corners ordered (0,0), (1,0), (0,1), (1,1). Since it weights the corners themselves,
// it also works when the texture coordinates are rotated.
Vec2 bilinear(const Vec2 q[4], const Vec2& st) {
    float s = st.x, t = st.y;
    return q[0] * ((1 - s) * (1 - t)) + q[1] * (s * (1 - t)) + q[2] * ((1 - s) * t) +
           q[3] * (s * t);
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer;
    p->anchor_ = {0.5f, 0.5f};
    p->setSprite(sprite);
    p->autorelease();
    return p;
}

// The size is copied here once, so call this again if the sprite's size changes later. A null
// sprite gives an empty size.
void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

std::string ProgressTimer::describePicture() const {
    return sprite_ ? sprite_->describePicture() : std::string();
}

void ProgressTimer::setPercentage(float p) {
    percentage_ = std::clamp(p, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& m) {
    // Inside the unit square the distance from the midpoint to an edge is never negative, which
    // the ray search in shownPolygon() relies on.
    midpoint_ = clampUnit(m);
}

std::vector<Vec2> ProgressTimer::shownPolygon() const {
    float alpha = percentage_ / 100.0f;
    if (type_ == Type::Bar) {
        Vec2 mid = reverse_ ? Vec2(1 - midpoint_.x, 1 - midpoint_.y) : midpoint_;
        // The extent along an axis is full where that axis does not change, alpha where it does.
        Vec2 extent{(1 - barChangeRate_.x) + alpha * barChangeRate_.x,
                    (1 - barChangeRate_.y) + alpha * barChangeRate_.y};
        // Each side moves from the midpoint in proportion to its distance. With midpoint (0.5,
        // 0.5), change rate (1, 0) and 40%, extent is (0.4, 1), so the bar spans x 0.3..0.7 at
        // full height.
        Vec2 lo{mid.x - mid.x * extent.x, mid.y - mid.y * extent.y};
        Vec2 hi{mid.x + (1 - mid.x) * extent.x, mid.y + (1 - mid.y) * extent.y};
        if (hi.x - lo.x <= 0 || hi.y - lo.y <= 0) return {};
        return {lo, {hi.x, lo.y}, {lo.x, hi.y}, hi};
    }
    if (alpha <= 0) return {};
    const Vec2 m = midpoint_;
    float sign = reverse_ ? -1.0f : 1.0f;
    auto direction = [&](float a) { return Vec2(sign * std::sin(a), std::cos(a)); };
    // Follows a ray from the midpoint to the first edge it meets, the smaller of the two
    // distances. A nearly zero component never reaches its edge and counts as infinite, avoiding a
    // division by almost 0; sine and cosine cannot both be that small.
    auto hit = [&](float a) {
        Vec2 d = direction(a);
        float inf = std::numeric_limits<float>::infinity();
        float tx = d.x > 1e-6f ? (1 - m.x) / d.x : (d.x < -1e-6f ? -m.x / d.x : inf);
        float ty = d.y > 1e-6f ? (1 - m.y) / d.y : (d.y < -1e-6f ? -m.y / d.y : inf);
        return clampUnit(m + d * std::min(tx, ty));
    };
    // The rectangle's corners in sweep order, by their angle from 12 o'clock.
    struct Corner {
        float angle;
        Vec2 p;
    };
    std::vector<Corner> corners;
    for (Vec2 c : {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)}) {
        float a = std::atan2(sign * (c.x - m.x), c.y - m.y);
        if (a < 0) a += kTwoPi;
        corners.push_back({a, c});
    }
    // The order of the corners depends on the midpoint and the direction, so it has to be
    // computed. Unsorted points would make the fan's triangles overlap.
    std::sort(corners.begin(), corners.end(),
              [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
    float sweep = alpha * kTwoPi;
    std::vector<Vec2> fan{m, hit(0)};
    for (const Corner& c : corners)
        if (c.angle > 0 && c.angle < sweep) fan.push_back(c.p);
    // A centred midpoint at 50% gives the centre, top middle, (1,1), (1,0) and bottom middle. At
    // 100% the start point is reused so that the fan closes exactly.
    fan.push_back(alpha >= 1 ? hit(0) : hit(sweep));
    return fan;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
    if (!sprite_ || !sprite_->getTexture() || opacity <= 0) return;
    std::vector<Vec2> poly = shownPolygon();
    if (poly.size() < 3) return;
    Vec2 pos[4], uv[4];
    sprite_->quadGeometry(pos, uv);
    // The sprite's own draw is not called, so its opacity and colour are folded in here.
    float a = opacity * (sprite_->getOpacity() / 255.0f);
    const Color3B& sc = sprite_->getColor();
    Color4B c{
        static_cast<uint8_t>(sc.r * color_.r / 255), static_cast<uint8_t>(sc.g * color_.g / 255),
        static_cast<uint8_t>(sc.b * color_.b / 255), static_cast<uint8_t>(std::lround(a * 255))};
    auto vertex = [&](const Vec2& st) {
        return Vertex{toWorld.apply(bilinear(pos, st)), bilinear(uv, st), c};
    };
    std::vector<Vertex> tris;
    if (type_ == Type::Bar) {
        // The bar's points run in rows, not around the outline, so a fan would fold over; the two
        // triangles share the diagonal from poly[1] to poly[2].
        tris = {vertex(poly[0]), vertex(poly[1]), vertex(poly[2]),
                vertex(poly[2]), vertex(poly[1]), vertex(poly[3])};
    } else {
        for (size_t i = 1; i + 1 < poly.size(); ++i) {
            tris.push_back(vertex(poly[0]));
            tris.push_back(vertex(poly[i]));
            tris.push_back(vertex(poly[i + 1]));
        }
    }
    renderer.drawTriangles(sprite_->getTexture(), tris.data(), tris.size(),
                           sprite_->getBlendMode());
}

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = new ProgressTo;
    a->initWithDuration(duration);
    a->to_ = percent;
    a->autorelease();
    return a;
}

// from_ is left out because startWithTarget() reads it afresh from the timer.
ProgressTo* ProgressTo::clone() const {
    ProgressTo* a = create(duration_, to_);
    a->setTag(tag_);
    return a;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* p = dynamic_cast<ProgressTimer*>(target);
    if (!p) Log::line("ProgressTo: the target is not a progress timer");
    from_ = p ? p->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    // An end beyond 100 is not rejected: from 50 to 150, the timer is full at t = 0.5 and stays
    // there.
    if (auto* p = dynamic_cast<ProgressTimer*>(target_))
        p->setPercentage(from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* a = new ProgressFromTo;
    a->initWithDuration(duration);
    a->from_ = fromPercent;
    a->to_ = toPercent;
    a->autorelease();
    return a;
}

ProgressFromTo* ProgressFromTo::clone() const {
    ProgressFromTo* a = create(duration_, from_, to_);
    a->setTag(tag_);
    return a;
}

// Starts from the stored value whatever the timer shows, so it may jump at first: 20 to 80 gives
// 35 at t = 0.25. Another kind of target is left alone.
void ProgressFromTo::update(float t) {
    if (auto* p = dynamic_cast<ProgressTimer*>(target_))
        p->setPercentage(from_ + (to_ - from_) * t);
}

}  // namespace engine
