/*
 * Turns a numeric transition code into a configured effect, and gives the duration and name
 * belonging to that code. Two parallel lists hold the data: kTable is indexed directly by the
 * code, and the switch in effectFor builds the matching object, so both must agree with
 * kLastTransitionCode. createTransition checks the code and the scene first, then builds,
 * initialises and autoreleases the effect. The duration and name lookups read the table without
 * building anything.
 */
#include "engine/render/Transitions.h"

#include "engine/platform/Log.h"
#include "engine/render/TransitionEffects.h"

namespace engine {

namespace {

struct TransitionInfo {
    const char* name;
    float duration;
};

// The position in the table is the code, so inserting or reordering a row shifts the meaning of
// each code after it. Code 6, for example, reads "slide-in-top" with 2 seconds, and effectFor(6)
// must build that same slide. An extra row fails to compile, but a missing one compiles and leaves
// a null name and a zero duration at the end.
constexpr TransitionInfo kTable[kLastTransitionCode + 1] = {
    {"none", 0},
    {"turn-off-tiles", 1.2f},
    {"shrink-grow", 1.2f},
    {"slide-in-right", 1.2f},
    {"slide-in-left", 1.2f},
    {"slide-in-bottom", 1.2f},
    {"slide-in-top", 2.0f},
    {"split-columns", 1.2f},
    {"split-rows", 1.2f},
    {"radial-clockwise", 1.2f},
    {"radial-counter-clockwise", 1.2f},
    {"rotate-zoom", 1.2f},
    {"jump-zoom", 1.2f},
    {"zoom-flip-x", 1.2f},
    {"zoom-flip-y", 1.2f},
    {"zoom-flip-diagonal", 1.2f},
    {"flip-x", 1.2f},
    {"flip-y", 1.2f},
    {"flip-diagonal", 1.2f},
    {"move-in-left", 1.2f},
    {"move-in-right", 1.2f},
    {"move-in-top", 1.2f},
    {"move-in-bottom", 1.2f},
    {"fade-black", 1.2f},
    {"fade-white", 0.4f},
    {"cross-fade", 1.2f},
    {"fade-tiles-bottom-left", 1.2f},
    {"fade-tiles-top-right", 1.2f},
    {"fade-rows-down", 1.2f},
    {"fade-rows-up", 1.2f},
    {"wipe-horizontal", 1.2f},
    {"wipe-vertical", 1.2f},
    {"wipe-centre-out", 1.2f},
    {"wipe-edges-in", 1.2f},
    {"page-turn-forward", 1.2f},
    {"page-turn-backward", 1.2f},
};

// The tile effects share this grid, 12 by 16 or 192 tiles; the fading rows keep the 16 rows but
// use one column.
constexpr int kTileCols = 12, kTileRows = 16;
// Being constant, it hands the tile shuffle the same seed on each run.
constexpr unsigned kTileSeed = 20240611;

bool inRange(int code) {
    return code >= 0 && code <= kLastTransitionCode;
}

// Returns a new effect that the caller owns and has yet to initialise. Each code from 1 to
// kLastTransitionCode needs a case here, because createTransition uses the result without a null
// check.
TransitionEffect* effectFor(int code) {
    switch (code) {
        case 1:
            return new TransitionTurnOffTiles(kTileCols, kTileRows, kTileSeed);
        case 2:
            return new TransitionShrinkGrow();
        case 3:
            return new TransitionSlideIn(Side::Right);
        case 4:
            return new TransitionSlideIn(Side::Left);
        case 5:
            return new TransitionSlideIn(Side::Bottom);
        case 6:
            return new TransitionSlideIn(Side::Top);
        case 7:
            return new TransitionSplit(true, 3);
        case 8:
            return new TransitionSplit(false, 3);
        case 9:
            return new TransitionRadialWipe(true);
        case 10:
            return new TransitionRadialWipe(false);
        case 11:
            return new TransitionRotoZoom();
        case 12:
            return new TransitionJumpZoom();
        case 13:
            return new TransitionFlip(FlipAxis::X, true);
        case 14:
            return new TransitionFlip(FlipAxis::Y, true);
        case 15:
            return new TransitionFlip(FlipAxis::Diagonal, true);
        case 16:
            return new TransitionFlip(FlipAxis::X, false);
        case 17:
            return new TransitionFlip(FlipAxis::Y, false);
        case 18:
            return new TransitionFlip(FlipAxis::Diagonal, false);
        case 19:
            return new TransitionMoveIn(Side::Left);
        case 20:
            return new TransitionMoveIn(Side::Right);
        case 21:
            return new TransitionMoveIn(Side::Top);
        case 22:
            return new TransitionMoveIn(Side::Bottom);
        case 23:
            return new TransitionFadeColor({0, 0, 0});
        case 24:
            return new TransitionFadeColor({255, 255, 255});
        case 25:
            return new TransitionCrossFade();
        case 26:
            return new TransitionFadeTiles(kTileCols, kTileRows, {-1, -1});
        case 27:
            return new TransitionFadeTiles(kTileCols, kTileRows, {1, 1});
        case 28:
            // With a single column each tile spans the full width, so the wave moves in whole
            // rows; the sign of the second component picks down or up.
            return new TransitionFadeTiles(1, kTileRows, {0, -1});
        case 29:
            return new TransitionFadeTiles(1, kTileRows, {0, 1});
        case 30:
            return new TransitionWipe(true);
        case 31:
            return new TransitionWipe(false);
        case 32:
            return new TransitionCentreWipe(true);
        case 33:
            return new TransitionCentreWipe(false);
        case 34:
            return new TransitionPageTurn(false);
        case 35:
            return new TransitionPageTurn(true);
        default:
            return nullptr;
    }
}

}  // namespace

TransitionScene* createTransition(int code, Scene* in) {
    // Code 0 is a valid request for no effect, so it leaves before the checks that log.
    if (code == 0) return nullptr;
    if (!inRange(code)) {
        Log::line("createTransition: no transition %d", code);
        return nullptr;
    }
    if (!in) {
        Log::line("createTransition: transition %d has no scene", code);
        return nullptr;
    }
    TransitionEffect* t = effectFor(code);
    // A failed effect has not been autoreleased yet, so it is deleted directly here; doing both
    // would release it twice.
    if (!t->initWithDuration(kTable[code].duration, in, code)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

// The range check comes before the index, so a code such as -1 or 36 gives 0 instead of reading
// outside the table.
float transitionDuration(int code) {
    return inRange(code) ? kTable[code].duration : 0;
}

const char* transitionName(int code) {
    return inRange(code) ? kTable[code].name : "invalid";
}

}  // namespace engine
