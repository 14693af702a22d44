#pragma once
#include <string>
#include <vector>

#include "kit/Tags.h"

namespace engine {
class Node;
}

namespace kit {

// A box that can be opened over the shown screen by name (the script driver's `open NAME
// [ARG]`), built as the screen that owns it would build it. `build` gets ARG (0 when none is
// given) and hands back the box, or nothing when it could not be built; the box is then added
// to the shown screen at `z`.
struct BoxEntry {
    const char* name;
    engine::Node* (*build)(int arg);
    int z = kit::z::kBox;
};

// Every box of the game, in the order they are listed (the table is in BoxRegistry.cpp: a
// new box is one line there).
const std::vector<BoxEntry>& boxRegistry();
// The entry called `name`, or nothing.
const BoxEntry* findBox(const std::string& name);

// The common builders: a box that needs nothing, and one that is told ARG through one of its
// setters right after it is built.
template <typename Box>
engine::Node* plainBox(int) {
    return Box::create();
}
template <typename Box, void (Box::*Set)(int)>
engine::Node* boxWith(int arg) {
    Box* box = Box::create();
    if (box) (box->*Set)(arg);
    return box;
}

}  // namespace kit
