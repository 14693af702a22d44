#pragma once
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace kit::lock {

// One thing a closed place waits for: what its badge and its box say, and the voice that says
// it (an id of the texts table).
struct Reason {
    std::string text;
    std::string voice;
};

// "N级开放": the role's level N opens it.
Reason level(int n);
// "闯完第N章开放": finishing chapter N of the adventure opens it.
Reason chapter(int n);
// Learning more characters opens it.
Reason characters();
// Not built yet: "未开放".
Reason notYet();

// The reasons as one text, joined as a sentence.
std::string textOf(const std::vector<Reason>& reasons);
// Puts the lock badge on a closed button's art `item`: a dark plate under the art's middle
// with the lock and the reasons, one a line. The plate is named "lock", each line
// "lock_badge". With `centreAt` from 0 to 1 the badge sits on the art instead, its middle at
// that share of the art's height (a card whose lower edge a list clips).
void addBadge(engine::Node* item, const std::vector<Reason>& reasons, float centreAt = -1);
// Says why in a message box, spoken as it appears (each reason's voice in turn).
void explain(const std::vector<Reason>& reasons);

}  // namespace kit::lock
