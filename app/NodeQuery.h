#pragma once
#include <json/json.h>

#include <string>

#include "engine/core/Geometry.h"

namespace engine {
class Node;
}

// The topmost visible node called `name` ("#12": with tag 12) under `root`, or nothing.
// Topmost means drawn last.
engine::Node* findTopmostNode(engine::Node* root, const std::string& name);
// The node and its subtree as the driver prints it.
Json::Value describeTree(engine::Node* node);
// The centre of the node's box in design points.
engine::Vec2 nodeCentre(engine::Node* node);
