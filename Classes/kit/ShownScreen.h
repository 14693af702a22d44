#pragma once

namespace engine {
class Layer;
class Node;
class Scene;
}  // namespace engine

namespace kit {

// The scene the player is shown: the running one, or the one a transition is bringing in.
// Nothing before the first screen.
engine::Scene* shownScene();
// The screen layer of that scene (its first child that is a layer), or nothing.
engine::Layer* shownScreen();
// Whether `node` is part of the shown scene (a screen being replaced is not).
bool isShown(const engine::Node* node);
// The shown screen if it is of class T, or nothing.
template <typename T>
T* shownScreenAs() {
    return dynamic_cast<T*>(shownScreen());
}

}  // namespace kit
