/*
 * Finds what the player is looking at by asking the director for the running scene and, during a
 * transition, taking the incoming scene instead.
 */
#include "kit/ShownScreen.h"

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace kit {

Scene* shownScene() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (auto* t = dynamic_cast<TransitionScene*>(scene)) return t->inScene();
    return scene;
}

Layer* shownScreen() {
    Scene* scene = shownScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<Layer*>(child)) return layer;
    return nullptr;
}

bool isShown(const Node* node) {
    if (!node) return false;
    // Climbs to the topmost ancestor; a detached node ends at itself or its own detached root and
    // so counts as not shown.
    const Node* root = node;
    while (root->getParent()) root = root->getParent();
    Scene* scene = shownScene();
    return scene && root == scene;
}

}  // namespace kit
