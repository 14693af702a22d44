#pragma once
#include <memory>
#include <vector>

#include "engine/render/Image.h"
#include "writing/StrokeData.h"

// Draws a character on its practice grid with cairo into RGBA pixels: the grey outline of every
// stroke, the strokes written so far in ink, one stroke being drawn along its median, a hint
// stroke and the finger's trail. The same pixels headless and in the window.
namespace writing {

struct ArtFrame {
    int inked = 0;              // strokes 0 .. inked-1 are written in full
    int drawing = -1;           // this stroke is being drawn ...
    float drawn = 0;            // ... up to this fraction of its median (0 .. 1)
    bool hint = false;          // the stroke being drawn is a hint (another colour)
    bool outlines = true;       // the grey outline of every stroke
    std::vector<Point> finger;  // the finger's trail, in data coordinates
};

class StrokeArt {
  public:
    // A picture `side` pixels square.
    StrokeArt(const CharacterStrokes& ch, int side);
    ~StrokeArt();
    StrokeArt(const StrokeArt&) = delete;
    StrokeArt& operator=(const StrokeArt&) = delete;

    int side() const { return side_; }
    // Draws the frame into `out` (resized to side x side).
    void draw(const ArtFrame& frame, engine::Image& out);

  private:
    void paintBase(int inked, bool outlines);

    const CharacterStrokes& ch_;
    int side_;
    // The grid, the outlines and the inked strokes (kept while `inked` stays the same), and
    // the frame drawn over them.
    struct Surfaces;
    std::unique_ptr<Surfaces> surfaces_;
    int baseInked_ = -1;
    bool baseOutlines_ = false;
};

// The point at `fraction` (0 .. 1) of the median's length.
Point pointAlong(const Stroke& stroke, float fraction);

}  // namespace writing
