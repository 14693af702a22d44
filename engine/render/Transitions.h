#pragma once
#include "engine/core/Scene.h"

namespace engine {

// The numbered scene transitions the game switches screens with. Code 0 means none; the
// effects are 1..kLastTransitionCode.
constexpr int kLastTransitionCode = 35;

// The codes the game's screens enter with, by name (transitionName gives the same names).
namespace transition {
constexpr int kNone = 0;
constexpr int kRadialClockwise = 9;
constexpr int kFadeTilesBottomLeft = 26;
constexpr int kFadeTilesTopRight = 27;
constexpr int kFadeRowsDown = 28;
constexpr int kFadeRowsUp = 29;
constexpr int kPageTurnForward = 34;
}  // namespace transition

// The effect of `code` around `in`, with that code's duration; nothing for 0, for a code out
// of range or without a scene (the caller then replaces the scene at once).
TransitionScene* createTransition(int code, Scene* in);

// Seconds the effect of `code` lasts; 0 for 0 and codes out of range.
float transitionDuration(int code);

// A short name such as "fade-tiles-bottom-left"; "none" for 0, "invalid" out of range.
const char* transitionName(int code);

}  // namespace engine
