#pragma once
#include "engine/core/Scene.h"

namespace engine {

// The numbered scene transitions the game switches screens with. Code 0 means none; the
// effects are 1..kLastTransitionCode.
constexpr int kLastTransitionCode = 35;

// The effect of `code` around `in`, with that code's duration; nothing for 0, for a code out
// of range or without a scene (the caller then replaces the scene at once).
TransitionScene* createTransition(int code, Scene* in);

// Seconds the effect of `code` lasts; 0 for 0 and codes out of range.
float transitionDuration(int code);

// A short name such as "fade-tiles-bottom-left"; "none" for 0, "invalid" out of range.
const char* transitionName(int code);

}  // namespace engine
