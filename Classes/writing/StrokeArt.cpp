/*
 * Paints a character's practice box with cairo and hands it over as an RGBA image. Painting has
 * two layers: a base with the grid, the grey outlines and the finished strokes, repainted only
 * when the inked count or the outline setting changes, and a frame that copies the base and adds
 * the stroke in progress and the finger's trace. Strokes and trace stay in data coordinates, and
 * one transform maps them to pixels. pointAlong() stands apart from the painting and finds a
 * position on a stroke's median.
 */
#include "writing/StrokeArt.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace writing {
namespace {

struct Rgb {
    double r, g, b;
};
constexpr Rgb kPaper{1.0, 0.992, 0.96};
constexpr Rgb kGrid{0.91, 0.45, 0.42};
constexpr Rgb kOutline{0.84, 0.84, 0.84};
constexpr Rgb kInk{0.2, 0.2, 0.24};
constexpr Rgb kDrawing{0.93, 0.27, 0.22};
constexpr Rgb kHint{0.2, 0.62, 0.95};
constexpr Rgb kFinger{0.25, 0.7, 0.3};
// Wide enough to cover any stroke's outline from its median; the outline clips it.
constexpr double kBrush = 260.0;
// In data units, since the transform scales line widths too: 70 of 1024 is about 15 points on a
// 220-point box.
constexpr double kFingerWidth = 70.0;

void setColour(cairo_t* cr, const Rgb& c, double alpha = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Data coordinates (1024 box, y up from the baseline) onto `side` pixels, y down.
void dataTransform(cairo_t* cr, int side) {
    // Cairo applies the last call to a point first: y is flipped, then moved down by kBoxTop, then
    // scaled. So y = kBoxTop falls on pixel row 0 and the baseline on row kBoxTop * s.
    double s = side / static_cast<double>(kBoxSize);
    cairo_scale(cr, s, s);
    cairo_translate(cr, 0, kBoxTop);
    cairo_scale(cr, 1, -1);
}

// Only adds to the current path; the caller fills it or clips to it, and either call empties the
// path for the next stroke.
void outlinePath(cairo_t* cr, const Stroke& stroke) {
    double cx = 0;
    double cy = 0;
    for (const PathOp& op : stroke.outline) {
        switch (op.kind) {
            case PathOp::Kind::Move:
                cairo_move_to(cr, op.to.x, op.to.y);
                break;
            case PathOp::Kind::Line:
                cairo_line_to(cr, op.to.x, op.to.y);
                break;
            case PathOp::Kind::Quad: {
                // A quadratic as the cubic with the same curve.
                cairo_get_current_point(cr, &cx, &cy);
                // Each cubic control point lies two thirds of the way from an end to the
                // quadratic's control point: from (0,0) through (30,60) to (60,0) they are (20,40)
                // and (40,40).
                double x1 = cx + 2.0 / 3.0 * (op.c1.x - cx);
                double y1 = cy + 2.0 / 3.0 * (op.c1.y - cy);
                double x2 = op.to.x + 2.0 / 3.0 * (op.c1.x - op.to.x);
                double y2 = op.to.y + 2.0 / 3.0 * (op.c1.y - op.to.y);
                cairo_curve_to(cr, x1, y1, x2, y2, op.to.x, op.to.y);
                break;
            }
            case PathOp::Kind::Cubic:
                cairo_curve_to(cr, op.c1.x, op.c1.y, op.c2.x, op.c2.y, op.to.x, op.to.y);
                break;
            case PathOp::Kind::Close:
                cairo_close_path(cr);
                break;
        }
    }
}

// The median from its start up to `fraction` of its length.
void medianPath(cairo_t* cr, const Stroke& stroke, float fraction) {
    // The median needs at least one point, as m[0] is read unchecked.
    const std::vector<Point>& m = stroke.median;
    float left = std::clamp(fraction, 0.0f, 1.0f) * stroke.medianLength;
    cairo_move_to(cr, m[0].x, m[0].y);
    for (size_t i = 1; i < m.size(); ++i) {
        float len = std::hypot(m[i].x - m[i - 1].x, m[i].y - m[i - 1].y);
        if (len >= left) {
            // For points (0,0), (100,0), (100,100) and fraction 0.75, left starts at 150; the
            // first segment uses up 100 and the path ends halfway along the second, at (100,50).
            // The test on len avoids 0 / 0 for repeated points.
            float t = len > 0 ? left / len : 0;
            cairo_line_to(cr, m[i - 1].x + t * (m[i].x - m[i - 1].x),
                          m[i - 1].y + t * (m[i].y - m[i - 1].y));
            return;
        }
        cairo_line_to(cr, m[i].x, m[i].y);
        left -= len;
    }
}

void gridPaint(cairo_t* cr, int side) {
    setColour(cr, kPaper);
    cairo_paint(cr);
    // Everything here is in pixels, so paintBase() calls it before setting the data transform. A
    // side of 440 gives a width of 2.75, and small pictures keep at least 1.
    double w = std::max(1.0, side / 160.0);
    // The border is 1.6 w wide and reaches 0.8 w outwards from its path, so an inset of 1.5 w
    // keeps it whole within the picture.
    double inset = w * 1.5;
    setColour(cr, kGrid);
    cairo_set_line_width(cr, w * 1.6);
    cairo_rectangle(cr, inset, inset, side - 2 * inset, side - 2 * inset);
    cairo_stroke(cr);
    // The practice grid's dashed cross and diagonals (田字格, 米字格).
    double dash[] = {w * 4, w * 3};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, w);
    setColour(cr, kGrid, 0.55);
    double a = inset;
    double b = side - inset;
    double mid = side / 2.0;
    cairo_move_to(cr, mid, a);
    cairo_line_to(cr, mid, b);
    cairo_move_to(cr, a, mid);
    cairo_line_to(cr, b, mid);
    cairo_stroke(cr);
    setColour(cr, kGrid, 0.25);
    cairo_move_to(cr, a, a);
    cairo_line_to(cr, b, b);
    cairo_move_to(cr, b, a);
    cairo_line_to(cr, a, b);
    cairo_stroke(cr);
    // The dash pattern belongs to the context and would otherwise carry over to later lines.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// Cairo's premultiplied native-endian ARGB into straight RGBA bytes.
void toImage(cairo_surface_t* surface, int side, engine::Image& out) {
    // Cairo requires a flush before its pixels are read directly.
    cairo_surface_flush(surface);
    const unsigned char* src = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // An image that already has the right size keeps its buffer and is overwritten.
    if (out.width() != side || out.height() != side)
        out.initWithRawData(side, side, std::vector<uint8_t>(static_cast<size_t>(side) * side * 4));
    uint8_t* dst = out.data();
    for (int y = 0; y < side; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(src + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < side; ++x, dst += 4) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 0xff;
            uint32_t g = (p >> 8) & 0xff;
            uint32_t b = p & 0xff;
            if (a != 0 && a != 255) {
                // Undoes the premultiplication with rounding: alpha 128 with a stored 64 gives
                // (16320 + 64) / 128 = 128. Alpha 0 is skipped because it would divide by zero,
                // and 255 because nothing would change.
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            dst[0] = static_cast<uint8_t>(r);
            dst[1] = static_cast<uint8_t>(g);
            dst[2] = static_cast<uint8_t>(b);
            dst[3] = static_cast<uint8_t>(a);
        }
    }
}

}  // namespace

Point pointAlong(const Stroke& stroke, float fraction) {
    const std::vector<Point>& m = stroke.median;
    float left = std::clamp(fraction, 0.0f, 1.0f) * stroke.medianLength;
    for (size_t i = 1; i < m.size(); ++i) {
        float len = std::hypot(m[i].x - m[i - 1].x, m[i].y - m[i - 1].y);
        if (len >= left) {
            float t = len > 0 ? left / len : 0;
            return {m[i - 1].x + t * (m[i].x - m[i - 1].x), m[i - 1].y + t * (m[i].y - m[i - 1].y)};
        }
        left -= len;
    }
    // Reached with a single-point median, or when rounding leaves a small remainder past the last
    // segment. The median must not be empty.
    return m.back();
}

// Owns both cairo surfaces. Copying is disabled because two owners would each destroy them.
struct StrokeArt::Surfaces {
    cairo_surface_t* base = nullptr;
    cairo_surface_t* frame = nullptr;
    explicit Surfaces(int side)
        : base(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side)),
          frame(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side)) {}
    ~Surfaces() {
        cairo_surface_destroy(base);
        cairo_surface_destroy(frame);
    }
    Surfaces(const Surfaces&) = delete;
    Surfaces& operator=(const Surfaces&) = delete;
};

StrokeArt::StrokeArt(const CharacterStrokes& ch, int side)
    : ch_(ch), side_(std::max(side, 8)), surfaces_(std::make_unique<Surfaces>(side_)) {}

// Defined here, where Surfaces is a complete type, as the unique_ptr needs to delete it.
StrokeArt::~StrokeArt() = default;

void StrokeArt::paintBase(int inked, bool outlines) {
    cairo_t* cr = cairo_create(surfaces_->base);
    // The opaque paper covers the old base completely, so going back to fewer inked strokes leaves
    // no ink behind.
    gridPaint(cr, side_);
    dataTransform(cr, side_);
    if (outlines) {
        setColour(cr, kOutline);
        for (const Stroke& s : ch_.strokes) {
            outlinePath(cr, s);
            cairo_fill(cr);
        }
    }
    setColour(cr, kInk);
    for (int i = 0; i < inked && i < static_cast<int>(ch_.strokes.size()); ++i) {
        outlinePath(cr, ch_.strokes[static_cast<size_t>(i)]);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    // Remembers what the base shows, so draw() can tell when it is out of date.
    baseInked_ = inked;
    baseOutlines_ = outlines;
}

void StrokeArt::draw(const ArtFrame& frame, engine::Image& out) {
    if (frame.inked != baseInked_ || frame.outlines != baseOutlines_)
        paintBase(frame.inked, frame.outlines);
    cairo_t* cr = cairo_create(surfaces_->frame);
    cairo_set_source_surface(cr, surfaces_->base, 0, 0);
    // SOURCE replaces the previous frame's pixels instead of blending with them; OVER is restored
    // for the translucent trace. The copy comes before the data transform so that it stays pixel
    // for pixel.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    dataTransform(cr, side_);
    if (frame.drawing >= 0 && frame.drawing < static_cast<int>(ch_.strokes.size()) &&
        frame.drawn > 0) {
        const Stroke& s = ch_.strokes[static_cast<size_t>(frame.drawing)];
        // The clip confines the wide brush to the stroke's outline, and the restore lifts it again
        // so the finger's trace is not cut off. With drawn at 0 the round caps would still paint a
        // dot, hence the test above.
        cairo_save(cr);
        outlinePath(cr, s);
        cairo_clip(cr);
        setColour(cr, frame.hint ? kHint : kDrawing);
        cairo_set_line_width(cr, kBrush);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        medianPath(cr, s, frame.drawn);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    if (frame.finger.size() >= 2) {
        setColour(cr, kFinger, 0.7);
        cairo_set_line_width(cr, kFingerWidth);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_move_to(cr, frame.finger[0].x, frame.finger[0].y);
        for (size_t i = 1; i < frame.finger.size(); ++i)
            cairo_line_to(cr, frame.finger[i].x, frame.finger[i].y);
        // Stroked as one path, so the trace does not darken where it crosses itself.
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    toImage(surfaces_->frame, side_, out);
}

}  // namespace writing
