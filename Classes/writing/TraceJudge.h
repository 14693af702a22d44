#pragma once
#include <vector>

#include "writing/StrokeData.h"

// Judges a finger's stroke against the stroke the child should write, as Hanzi Writer's quiz
// does: the trace must stay near the stroke's median on average, start near its start and end
// near its end, run in its direction, have its shape (Fréchet distance of the two curves,
// normalised) and enough of its length. A trace that matches a later stroke better than the
// expected one is judged more strictly (the child wrote another stroke). All distances are in
// the data's 1024 box.
namespace writing {

struct Tolerance {
    // Hanzi Writer's thresholds for a mouse or a grown-up's finger with the outline shown,
    // relaxed by `leniency` for a child's finger.
    float averageDistance = 175.0f;  // mean distance of the trace's points to the median
    float startAndEnd = 250.0f;      // first and last point to the median's ends
    float shape = 0.4f;              // normalised Fréchet distance
    float length = 0.35f;            // at least this share of the median's length
    float leniency = 1.0f;
};

// The tolerance for a child's finger: a fingertip covers about `fingerPoints` design points
// and the character is drawn `boxPoints` design points wide, so the mean distance allowed is
// at least the fingertip's width in the data's units.
Tolerance childTolerance(float boxPoints, float fingerPoints);

struct Verdict {
    bool accepted = false;
    bool backwards = false;  // it would match written the other way round
    float averageDistance = 0;
};

Verdict judgeStroke(const std::vector<Point>& trace, const CharacterStrokes& ch, int strokeIndex,
                    const Tolerance& tolerance);

}  // namespace writing
