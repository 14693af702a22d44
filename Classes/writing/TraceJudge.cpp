/*
 * Decides whether a finger's trace counts as the expected stroke of a character. judgeStroke drops
 * repeated points, runs matchStroke on the expected stroke and then on the later ones, and repeats
 * the first match with less leniency if a later stroke fits more closely. matchStroke first checks
 * the mean distance, then asks for ends, direction, shape and length together. The helpers keep no
 * state between calls, but trace and medians must share one coordinate system.
 */
#include "writing/TraceJudge.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace writing {
namespace {

using Curve = std::vector<Point>;

float dist(const Point& a, const Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Projects p onto the line through a and b and clamps t, so that beyond an end the distance is to
// that end. For p (3, 4) and a segment from (0, 0) to (10, 0), t is 0.3 and the distance 4. A
// segment of no length is measured to a.
float segmentDistance(const Point& p, const Point& a, const Point& b) {
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0;
    return dist(p, {a.x + t * dx, a.y + t * dy});
}

float distanceToMedian(const Point& p, const Curve& median) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 1; i < median.size(); ++i)
        best = std::min(best, segmentDistance(p, median[i - 1], median[i]));
    return best;
}

float curveLength(const Curve& c) {
    float len = 0;
    for (size_t i = 1; i < c.size(); ++i) len += dist(c[i - 1], c[i]);
    return len;
}

// Drops only neighbours that are exactly equal, so a finger resting on one spot does not weigh on
// the mean distance. A point the trace comes back to later stays.
Curve withoutRepeats(const Curve& c) {
    Curve out;
    for (const Point& p : c) {
        if (out.empty() || p.x != out.back().x || p.y != out.back().y) out.push_back(p);
    }
    return out;
}

// `count` points evenly spaced along the curve.
Curve resample(const Curve& c, int count) {
    Curve out;
    float total = curveLength(c);
    // Without a length there is nothing to divide into steps, so the result is the first point
    // repeated. The curve must not be empty.
    if (c.size() < 2 || total <= 0) return Curve(static_cast<size_t>(count), c.front());
    float step = total / static_cast<float>(count - 1);
    out.push_back(c.front());
    float want = step;
    float walked = 0;
    // Stops one point short, and the curve's own last point fills the final place, so rounding can
    // neither lose nor add one. A line from 0 to 10 with count 3 has step 5 and gives 0, 5 and 10.
    for (size_t i = 1; i < c.size() && static_cast<int>(out.size()) < count - 1; ++i) {
        float len = dist(c[i - 1], c[i]);
        while (len > 0 && walked + len >= want && static_cast<int>(out.size()) < count - 1) {
            float t = (want - walked) / len;
            out.push_back(
                {c[i - 1].x + t * (c[i].x - c[i - 1].x), c[i - 1].y + t * (c[i].y - c[i - 1].y)});
            want += step;
        }
        walked += len;
    }
    while (static_cast<int>(out.size()) < count) out.push_back(c.back());
    return out;
}

// Centred on its mean and scaled so that its ends lie about 1 from the centre.
Curve normalised(const Curve& c) {
    Curve out = resample(c, 30);
    Point mean;
    for (const Point& p : out) {
        mean.x += p.x;
        mean.y += p.y;
    }
    mean.x /= static_cast<float>(out.size());
    mean.y /= static_cast<float>(out.size());
    for (Point& p : out) {
        p.x -= mean.x;
        p.y -= mean.y;
    }
    const Point& a = out.front();
    const Point& b = out.back();
    // The root mean square of the two ends' distances from the centre. A straight line from 0 to
    // 10 has its mean at 5 and scale 5, so its ends land at -1 and 1.
    float scale = std::sqrt((a.x * a.x + a.y * a.y + b.x * b.x + b.y * b.y) / 2);
    if (scale <= 0) scale = 1;
    for (Point& p : out) {
        p.x /= scale;
        p.y /= scale;
    }
    return out;
}

// Discrete Fréchet distance. Each cell holds the smallest possible largest gap when both curves
// are walked forwards from their starts to a[i] and b[j]. Rows are filled in order because a cell
// needs its left, upper and upper left neighbours. Order matters: a normalised straight line
// against its own reverse gives about 2, not 0.
float frechet(const Curve& a, const Curve& b) {
    size_t n = a.size();
    size_t m = b.size();
    std::vector<float> ca(n * m);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < m; ++j) {
            float d = dist(a[i], b[j]);
            float prev;
            if (i == 0 && j == 0)
                prev = 0;
            else if (i == 0)
                prev = ca[j - 1];
            else if (j == 0)
                prev = ca[(i - 1) * m];
            else
                prev = std::min({ca[(i - 1) * m + j], ca[(i - 1) * m + j - 1], ca[i * m + j - 1]});
            ca[i * m + j] = std::max(prev, d);
        }
    }
    return ca.back();
}

Curve rotated(const Curve& c, float theta) {
    Curve out = c;
    float cs = std::cos(theta);
    float sn = std::sin(theta);
    for (Point& p : out) p = {p.x * cs - p.y * sn, p.x * sn + p.y * cs};
    return out;
}

// Normalising takes out place and size, which the other tests look after. Trying five turns about
// the centre forgives a tilt of up to pi / 16, or 11.25 degrees.
bool shapeFits(const Curve& trace, const Curve& median, float threshold) {
    Curve a = normalised(trace);
    Curve b = normalised(median);
    constexpr float kPi = 3.14159265f;
    for (float theta : {kPi / 16, kPi / 32, 0.0f, -kPi / 32, -kPi / 16}) {
        if (frechet(a, rotated(b, theta)) <= threshold) return true;
    }
    return false;
}

// Each step of the trace against the median's best matching segment direction, on average.
bool directionFits(const Curve& trace, const Curve& median) {
    float sum = 0;
    int steps = 0;
    for (size_t i = 1; i < trace.size(); ++i) {
        float ex = trace[i].x - trace[i - 1].x;
        float ey = trace[i].y - trace[i - 1].y;
        float el = std::hypot(ex, ey);
        if (el <= 0) continue;
        // The best cosine over the median's segments, wherever they lie: 1 is the same direction,
        // -1 the opposite. On a straight median, three steps forwards and one back average 0.5 and
        // pass.
        float best = -1;
        for (size_t j = 1; j < median.size(); ++j) {
            float mx = median[j].x - median[j - 1].x;
            float my = median[j].y - median[j - 1].y;
            float ml = std::hypot(mx, my);
            if (ml <= 0) continue;
            best = std::max(best, (ex * mx + ey * my) / (el * ml));
        }
        sum += best;
        ++steps;
    }
    return steps > 0 && sum / static_cast<float>(steps) > 0;
}

struct Match {
    bool ok = false;
    bool backwards = false;
    float averageDistance = 0;
};

Match matchStroke(const Curve& trace, const Stroke& stroke, const Tolerance& t, float leniency,
                  bool tryBackwards) {
    Match m;
    float total = 0;
    for (const Point& p : trace) total += distanceToMedian(p, stroke.median);
    m.averageDistance = total / static_cast<float>(trace.size());
    // Reversing a trace does not change its mean distance, so the backwards try is left out here
    // too.
    if (m.averageDistance > t.averageDistance * leniency) return m;
    bool ends = dist(trace.front(), stroke.median.front()) <= t.startAndEnd * leniency &&
                dist(trace.back(), stroke.median.back()) <= t.startAndEnd * leniency;
    bool direction = directionFits(trace, stroke.median);
    bool shape = shapeFits(trace, stroke.median, t.shape * leniency);
    // The 25 added to both sides softens the ratio for short strokes. With a median of 175,
    // leniency 1 and the default share, the trace needs about 45, as 70 / 200 is 0.35. There is no
    // upper limit.
    bool length = leniency * (curveLength(trace) + 25) / (stroke.medianLength + 25) >= t.length;
    m.ok = ends && direction && shape && length;
    if (!m.ok && tryBackwards) {
        Curve reversed(trace.rbegin(), trace.rend());
        m.backwards = matchStroke(reversed, stroke, t, leniency, false).ok;
    }
    return m;
}

}  // namespace

Tolerance childTolerance(float boxPoints, float fingerPoints) {
    Tolerance t;
    t.leniency = 1.25f;
    if (boxPoints > 0) {
        // With a box of 200 and a finger of 40 this is 204.8, which replaces the default 175; a
        // finger of 20 gives 102.4 and 175 stays. The leniency is applied on top of it in
        // matchStroke.
        float finger = fingerPoints * kBoxSize / boxPoints;
        t.averageDistance = std::max(t.averageDistance, finger);
    }
    return t;
}

Verdict judgeStroke(const std::vector<Point>& rawTrace, const CharacterStrokes& ch, int strokeIndex,
                    const Tolerance& tolerance) {
    Verdict v;
    if (strokeIndex < 0 || strokeIndex >= static_cast<int>(ch.strokes.size())) return v;
    Curve trace = withoutRepeats(rawTrace);
    if (trace.size() < 2) return v;
    const Stroke& stroke = ch.strokes[static_cast<size_t>(strokeIndex)];
    Match m = matchStroke(trace, stroke, tolerance, tolerance.leniency, true);
    v.averageDistance = m.averageDistance;
    v.backwards = m.backwards;
    if (!m.ok) return v;
    // A later stroke the trace fits better: the child probably wrote that one.
    float closest = m.averageDistance;
    for (size_t k = static_cast<size_t>(strokeIndex) + 1; k < ch.strokes.size(); ++k) {
        Match later = matchStroke(trace, ch.strokes[k], tolerance, tolerance.leniency, false);
        if (later.ok && later.averageDistance < closest) closest = later.averageDistance;
    }
    if (closest < m.averageDistance) {
        // Between 0.3 and 0.6, and lower the closer the other stroke lies. Means of 100 here and
        // 50 there give 0.6 * 150 / 200 = 0.45, so a leniency of 1.25 drops to 0.5625 and tightens
        // all the thresholds, the length share included.
        float adjust = 0.6f * (closest + m.averageDistance) / (2 * m.averageDistance);
        m = matchStroke(trace, stroke, tolerance, tolerance.leniency * adjust, true);
        v.backwards = m.backwards;
    }
    v.accepted = m.ok;
    return v;
}

}  // namespace writing
