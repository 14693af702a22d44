/*
 * Finds nodes for scripts by name or by `#tag`, and turns a tree into JSON. The search keeps the
 * last match in drawing order, so of several matches it returns the one drawn on top. It skips an
 * invisible node with its whole subtree, while describeTree lists invisible nodes too.
 */
#include "NodeQuery.h"

#include <cstdlib>

#include "engine/core/Node.h"

using namespace engine;

namespace {
bool matches(Node* n, const std::string& name) {
    if (!name.empty() && name[0] == '#') {
        char* end = nullptr;
        long tag = strtol(name.c_str() + 1, &end, 10);
        // The text after # must be a whole number: `#31` matches tag 31, `#` and `#31a` match
        // nothing.
        return end && *end == 0 && end != name.c_str() + 1 && n->getTag() == tag;
    }
    return n->getName() == name;
}

// Visits in drawing order: children below z 0, the node, the rest.
void walk(Node* n, const std::string& name, Node*& found) {
    if (!n->isVisible()) return;
    const auto& kids = n->getChildren();
    size_t i = 0;
    // Relies on the children being sorted by z order, since the loop stops at the first one that
    // is not negative.
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) walk(kids[i], name, found);
    if (matches(n, name)) found = n;
    for (; i < kids.size(); ++i) walk(kids[i], name, found);
}

Json::Value pair(float a, float b) {
    Json::Value v(Json::arrayValue);
    v.append(a);
    v.append(b);
    return v;
}
}  // namespace

Node* findTopmostNode(Node* root, const std::string& name) {
    if (!root || name.empty()) return nullptr;
    Node* found = nullptr;
    walk(root, name, found);
    return found;
}

Vec2 nodeCentre(Node* node) {
    Size s = node->getContentSize();
    // Converting the middle point takes the node's transforms into account: a 100 by 40 node
    // converts (50, 20).
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

Json::Value describeTree(Node* node) {
    Json::Value v(Json::objectValue);
    v["class"] = node->typeName();
    v["name"] = node->getName();
    v["tag"] = node->getTag();
    v["z"] = node->getLocalZOrder();
    v["visible"] = node->isVisible();
    v["position"] = pair(node->getPosition().x, node->getPosition().y);
    v["scale"] = pair(node->getScaleX(), node->getScaleY());
    v["opacity"] = node->getOpacity();
    v["size"] = pair(node->getContentSize().width, node->getContentSize().height);
    std::string text = node->describeText();
    if (!text.empty()) v["text"] = text;
    std::string picture = node->describePicture();
    if (!picture.empty()) v["picture"] = picture;
    const auto& kids = node->getChildren();
    if (!kids.empty()) {
        Json::Value children(Json::arrayValue);
        for (Node* c : kids) children.append(describeTree(c));
        v["children"] = children;
    }
    return v;
}
