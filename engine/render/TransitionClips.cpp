// The effects that cut the old scene into clip rectangles over the new one.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "engine/render/TransitionEffects.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Rectangles that are apart or merely touch give an empty one, which drawSceneClipped() then
// skips.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// A fraction of 0 gives an empty rectangle at the centre, and 1 gives the whole screen.
Rect centred(const Rect& screen, float fraction) {
    float w = screen.size.width * fraction, h = screen.size.height * fraction;
    return {screen.midX() - w / 2, screen.midY() - h / 2, w, h};
}

}  // namespace

// Covers the part of the area on the normal's side of a line through the origin with upright
// rectangles, each cut where the line crosses its middle. For a 6 x 6 area at (0, 0), origin (0,
// 0) and normal (-1, 1) there are two columns 3 wide: the first starts at y = 1.5 and the second
// at y = 4.5, both reaching up to 6.
std::vector<Rect> halfPlaneStrips(const Rect& area, Vec2 origin, Vec2 normal) {
    std::vector<Rect> out;
    if (area.size.width <= 0 || area.size.height <= 0) return out;
    // Without a direction there is no boundary. Leaving here also keeps the division by `across`
    // below from meeting a zero.
    if (normal.x == 0 && normal.y == 0) return {area};
    // Strips run across the boundary, so each one's step stays within the strip's width.
    bool columns = std::fabs(normal.y) >= std::fabs(normal.x);
    float extent = columns ? area.size.width : area.size.height;
    // Strips are about 3 units wide, but there are at most 96 of them: an extent of 120 gives 40
    // strips of 3, and 480 would need 160, so it gets 96 strips of 5.
    int count = std::clamp(static_cast<int>(std::ceil(extent / 3)), 1, 96);
    float step = extent / count;
    float lastLo = 0, lastHi = 0;
    // Starts at -2 so that strip 0, whose predecessor would be -1, cannot be merged with a strip
    // that does not exist.
    int lastStrip = -2;
    for (int i = 0; i < count; ++i) {
        float a0 = (columns ? area.minX() : area.minY()) + i * step;
        float mid = a0 + step / 2;
        float across = columns ? normal.y : normal.x;
        float along = columns ? normal.x : normal.y;
        float lo = columns ? area.minY() : area.minX();
        float hi = columns ? area.maxY() : area.maxX();
        float o = columns ? origin.y : origin.x;
        float oa = columns ? origin.x : origin.y;
        // across * (q - o) >= -along * (mid - oa), solved for q at the strip's middle.
        float cut = o - along * (mid - oa) / across;
        // Dividing by a negative number turns the inequality round, so the cut is a lower bound in
        // one case and an upper bound in the other.
        if (across > 0) {
            lo = std::max(lo, cut);
        } else {
            hi = std::min(hi, cut);
        }
        // The strip lies wholly on the far side. lastStrip is not advanced, so strips on either
        // side of a gap are not joined.
        if (hi <= lo) continue;
        // Adjacent strips with the same bounds grow into one rectangle, because each clip costs
        // another visit of the scene. A boundary parallel to an edge thus ends up as a single
        // rectangle.
        if (lastStrip == i - 1 && lo == lastLo && hi == lastHi) {
            (columns ? out.back().size.width : out.back().size.height) += step;
        } else {
            out.push_back(columns ? Rect(a0, lo, step, hi - lo) : Rect(lo, a0, hi - lo, step));
        }
        lastLo = lo;
        lastHi = hi;
        lastStrip = i;
    }
    return out;
}

// rank_ is sized from cols_ and rows_, so both have to be declared ahead of it in the class. After
// the shuffle it holds each number from 0 to the tile count less one exactly once: the tile's
// place in the order of disappearing.
TransitionTurnOffTiles::TransitionTurnOffTiles(int cols, int rows, unsigned seed)
    : cols_(std::max(1, cols)), rows_(std::max(1, rows)), rank_(cols_ * rows_) {
    // A fixed seed: the same order on every run, so recorded frames are reproducible.
    std::iota(rank_.begin(), rank_.end(), 0);
    std::shuffle(rank_.begin(), rank_.end(), std::mt19937(seed));
}

void TransitionTurnOffTiles::drawEffect(Renderer& r, const AffineTransform& parentToWorld,
                                        float opacity) {
    int total = cols_ * rows_;
    // Tiles ranked below this number are gone. With 4 x 3 tiles at progress 0.5 it is 6, so ranks
    // 0 to 5 already show the new scene.
    int off = std::min(total, static_cast<int>(progress() * total));
    drawScene(r, inScene(), parentToWorld, AffineTransform::identity(), opacity);
    if (off >= total) return;
    Rect s = screenRect();
    float tw = s.size.width / cols_, th = s.size.height / rows_;
    for (int row = 0; row < rows_; ++row) {
        // Neighbouring tiles still on share one clip.
        int start = -1;
        // Goes one column past the end: that extra step counts as off and closes a run reaching
        // the right edge. The column test comes first, so rank_ is not read for it.
        for (int col = 0; col <= cols_; ++col) {
            bool on = col < cols_ && rank_[row * cols_ + col] >= off;
            if (on && start < 0) start = col;
            if (!on && start >= 0) {
                drawSceneClipped(r, outScene(), parentToWorld, AffineTransform::identity(), opacity,
                                 {start * tw, row * th, (col - start) * tw, th});
                start = -1;
            }
        }
    }
}

void TransitionFadeTiles::drawEffect(Renderer& r, const AffineTransform& parentToWorld,
                                     float opacity) {
    // The wave front crosses the screen with a soft band behind it; the tiles farthest from
    // `toward_` go first.
    constexpr float kBand = 0.3f;
    // Runs to 1.3 and not to 1, so the soft band also clears the last tiles. A tile at p = 1 has
    // alpha (1 + 0.3 - 1.3) / 0.3 = 0 at the end, and one at p = 0 starts with alpha 1.
    float front = progress() * (1 + kBand);
    float len = std::hypot(toward_.x, toward_.y);
    // A zero direction falls back to the bottom-left corner. That vector need not have unit
    // length, as p is divided by the span below.
    Vec2 d = len > 0 ? toward_ / len : Vec2{-1, -1};
    // The smallest and largest value of d.x * u + d.y * v over the unit square, used to bring p
    // into 0 to 1. For a direction of (1, 0) they are 0 and 1, so p equals u and the left columns
    // go first.
    float pMin = std::min(0.0f, d.x) + std::min(0.0f, d.y);
    float pMax = std::max(0.0f, d.x) + std::max(0.0f, d.y);
    float span = pMax - pMin > 0 ? pMax - pMin : 1;

    drawScene(r, inScene(), parentToWorld, AffineTransform::identity(), opacity);
    Rect s = screenRect();
    float tw = s.size.width / cols_, th = s.size.height / rows_;
    for (int row = 0; row < rows_; ++row) {
        int fullStart = -1;
        // The extra column keeps alpha 0 and so ends a run of full tiles at the right edge.
        for (int col = 0; col <= cols_; ++col) {
            float alpha = 0;
            if (col < cols_) {
                float u = (col + 0.5f) / cols_, v = (row + 0.5f) / rows_;
                float p = (d.x * u + d.y * v - pMin) / span;
                alpha = std::clamp((p + kBand - front) / kBand, 0.0f, 1.0f);
            }
            bool full = alpha >= 1;
            // Only full tiles are joined; the fading ones differ in size and opacity and are drawn
            // one by one.
            if (full && fullStart < 0) fullStart = col;
            if (!full && fullStart >= 0) {
                drawSceneClipped(r, outScene(), parentToWorld, AffineTransform::identity(), opacity,
                                 {fullStart * tw, row * th, (col - fullStart) * tw, th});
                fullStart = -1;
            }
            if (full || alpha <= 0) continue;
            // A fading tile also shrinks about its centre, along the axes that are tiled.
            float w = cols_ > 1 ? tw * alpha : tw, h = rows_ > 1 ? th * alpha : th;
            Rect tile{(col + 0.5f) * tw - w / 2, (row + 0.5f) * th - h / 2, w, h};
            drawSceneClipped(r, outScene(), parentToWorld, AffineTransform::identity(),
                             opacity * alpha, tile);
        }
    }
}

void TransitionSplit::drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) {
    // The pieces start slowly and speed up: at progress 0.5 they have covered a quarter of the
    // screen's height or width.
    float e = easeIn(progress());
    Rect s = screenRect();
    drawScene(r, inScene(), parentToWorld, AffineTransform::identity(), opacity);
    // At least one piece, since n is a divisor below.
    int n = std::max(1, pieces_);
    for (int i = 0; i < n; ++i) {
        // Neighbours go opposite ways: columns up and down, rows left and right.
        float sign = i % 2 == 0 ? 1.0f : -1.0f;
        Rect piece = columns_ ? Rect(s.size.width * i / n, 0, s.size.width / n, s.size.height)
                              : Rect(0, s.size.height * i / n, s.size.width, s.size.height / n);
        Vec2 move = columns_ ? Vec2{0, sign * s.size.height * e} : Vec2{sign * s.size.width * e, 0};
        Rect moved{piece.minX() + move.x, piece.minY() + move.y, piece.size.width,
                   piece.size.height};
        // The clip travels with the piece while the scene moves by the same amount, so the piece
        // keeps its own part of the picture. On a screen 400 high with e = 0.25 the first column
        // is clipped to y from 100 to 400. At e = 1 the clips are empty and nothing is drawn.
        drawSceneClipped(r, outScene(), parentToWorld, transform::translate(move), opacity,
                         intersect(moved, s));
    }
}

void TransitionRadialWipe::drawEffect(Renderer& r, const AffineTransform& parentToWorld,
                                      float opacity) {
    float t = progress();
    drawScene(r, inScene(), parentToWorld, AffineTransform::identity(), opacity);
    if (t >= 1) return;
    Rect s = screenRect();
    Vec2 c = screenCentre();
    // The halves share only the centre line, so no clip overlaps another and a translucent old
    // scene is not blended twice.
    Rect left{s.minX(), s.minY(), c.x - s.minX(), s.size.height};
    Rect right{c.x, s.minY(), s.maxX() - c.x, s.size.height};
    // Angles run clockwise from twelve o'clock. What is left of the old scene is a sector
    // bounded by the hand: a whole half of the screen plus the part of the other half on one
    // side of the hand's line.
    std::vector<Rect> clips;
    if (clockwise_) {
        float a = 2 * kPi * t;  // old scene in [a, 2pi)
        Vec2 hand{std::sin(a), std::cos(a)};
        // The hand turned a quarter clockwise, pointing at what is still to be swept. At t = 0.25
        // the hand is (1, 0) and the normal (0, -1): the left half stays whole and the right half
        // keeps its lower part.
        Vec2 normal{hand.y, -hand.x};
        if (a <= kPi) {
            clips.push_back(left);
            auto strips = halfPlaneStrips(right, c, normal);
            clips.insert(clips.end(), strips.begin(), strips.end());
        } else {
            // Past half a turn the right half belongs to the new scene, and only the left one is
            // still cut.
            clips = halfPlaneStrips(left, c, normal);
        }
    } else {
        // The mirror image: b shrinks from a full turn to 0. At t = 0.25 it is three quarters of a
        // turn, so the upper left quarter is the one already swept.
        float b = 2 * kPi * (1 - t);  // old scene in [0, b]
        Vec2 hand{std::sin(b), std::cos(b)};
        Vec2 normal{-hand.y, hand.x};
        if (b >= kPi) {
            clips.push_back(right);
            auto strips = halfPlaneStrips(left, c, normal);
            clips.insert(clips.end(), strips.begin(), strips.end());
        } else {
            clips = halfPlaneStrips(right, c, normal);
        }
    }
    for (const Rect& clip : clips)
        drawSceneClipped(r, outScene(), parentToWorld, AffineTransform::identity(), opacity, clip);
}

void TransitionWipe::drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) {
    float t = progress();
    Rect s = screenRect();
    // The old scene lies underneath in full here, and the new one is uncovered on top of it.
    drawScene(r, outScene(), parentToWorld, AffineTransform::identity(), opacity);
    // Grows from the left edge, or downwards from the top because y points up: on a screen 320
    // high at t = 0.25 the new scene shows from y = 240 to 320.
    Rect shown =
        horizontal_ ? Rect(s.minX(), s.minY(), s.size.width * t, s.size.height)
                    : Rect(s.minX(), s.maxY() - s.size.height * t, s.size.width, s.size.height * t);
    drawSceneClipped(r, inScene(), parentToWorld, AffineTransform::identity(), opacity, shown);
}

void TransitionCentreWipe::drawEffect(Renderer& r, const AffineTransform& parentToWorld,
                                      float opacity) {
    float t = progress();
    Rect s = screenRect();
    // Outward, the new scene opens over the old one; inward, the old one closes over the new. At t
    // = 0.25 on a 480 x 320 screen the inward rectangle is 360 x 240.
    Scene* under = outward_ ? outScene() : inScene();
    Scene* over = outward_ ? inScene() : outScene();
    drawScene(r, under, parentToWorld, AffineTransform::identity(), opacity);
    drawSceneClipped(r, over, parentToWorld, AffineTransform::identity(), opacity,
                     centred(s, outward_ ? t : 1 - t));
}

}  // namespace engine
