#pragma once
#include <string>

namespace engine {
class Node;
}

namespace kit::price {

// The prices the texts table can say: 1 to kMost fruit (prices.fruit_N).
constexpr int kMost = 20;

// "N个果实": how a box states a price.
std::string text(int fruit);
// The id of the voice that says it, or "" for a price the table has no voice for.
std::string voice(int fruit);
// A price tag to put on a box beside its fruit: the text, dark on a pale plate `height` high
// (in the box's units), centred on its position. Named "price". Nothing when it cannot be
// built.
engine::Node* tag(int fruit, float height);

}  // namespace kit::price
