#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"

// Everything a finger can press under a node, found as the touch dispatch finds it: every
// widget of a visible touch group that can take touches, every visible, enabled item of a
// visible menu, and every part a node that picks among its own parts (engine::PressTargets:
// a card's buttons, a game's colour buttons) names. Shared by the tests that walk every screen
// and box.
struct Pressable {
    engine::Node* node = nullptr;
    std::string name;
    engine::Rect art;  // world rectangle of its content
    // What its own container (the group or the menu) hands a touch at a point.
    std::function<engine::Node*(const engine::Vec2&)> pick;
};

std::vector<Pressable> pressablesUnder(engine::Node* root);

// The places a pressable under `root` cannot be pressed although they lie in the minimum touch
// area around its art (on the design area and not closer to another pressable's art): one
// line per fault, naming the pressable and the point.
std::vector<std::string> touchAreaFaults(engine::Node* root, float minimum);

// The screens past the hub that the walking tests open, each with how the router reaches it
// (the duel with its first card chosen).
struct WalkedScreen {
    const char* name;
    std::function<void()> go;
};
const std::vector<WalkedScreen>& screensPastTheHub();
