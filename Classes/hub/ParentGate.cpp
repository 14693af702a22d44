/*
 * Puts a button with a green plate on a panel and, once the parental gate is passed, asks the
 * server for a code and shows the answer in a box on the same panel. A press runs addTo's
 * listener, then kit::ParentalGate, then askForCode, and each outcome of the request ends in
 * showCode. An empty code is the shared sign of failure, whichever way the request went wrong.
 */
#include "hub/ParentGate.h"

#include "GameScene/FixedText.h"
#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/Replies.h"
#include "GameScene/Requests.h"
#include "engine/platform/Log.h"
#include "engine/platform/Voices.h"
#include "engine/render/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "kit/ParentalGate.h"
#include "kit/Plate.h"

using namespace engine;

namespace {
constexpr const char* kFont = "Helvetica";
constexpr const char* kTitle = "家长";
constexpr const char* kCodeTitle = "家长码";
constexpr const char* kHowText = "在电脑或手机的浏览器打开家长角，输入这六位数字，十分钟内有效";
constexpr const char* kFailedText = "没有拿到家长码，再试一次";
const Size kButtonSize{64, 44};
const Color4B kButtonColour{46, 125, 50, 255};
const Color4B kCodeColour{255, 255, 255, 240};

void showCode(ui::Widget* panel, const std::string& code) {
    // The box is found by name and removed first, so asking again replaces the old answer instead
    // of stacking a second box on it.
    if (Node* old = panel->getChildByName(ParentGate::kCodeName)) old->removeFromParent();
    const Size& size = panel->getContentSize();
    float width = size.width * 0.9f;
    float height = GameData::CountDevicePos(130.0f);
    auto* box = kit::Plate::create(kCodeColour, Size(width, height));
    if (!box) return;
    box->setName(ParentGate::kCodeName);
    // A plate is placed by its lower left corner, so half of the leftover space centres it: on a
    // panel 400 wide the box is 360 wide and starts at 20.
    box->setPosition((size.width - width) / 2, (size.height - height) / 2);
    float big = GameData::CountDevicePos(30.0f);
    float small = GameData::CountDevicePos(11.0f);
    if (Label* title =
            Label::create(code.empty() ? kFailedText : kCodeTitle, kFont, small * 1.3f)) {
        title->setColor(Color3B{27, 94, 32});
        title->setPosition(width / 2, height * 0.82f);
        box->addChild(title);
    }
    // On failure the box holds only the title, which then carries the failure text; the digits,
    // the instructions and the address need a code.
    if (!code.empty()) {
        if (Label* digits = Label::create(code, kFont, big)) {
            digits->setName("parent_code_digits");
            digits->setColor(Color3B{27, 27, 27});
            digits->setPosition(width / 2, height * 0.52f);
            box->addChild(digits);
        }
        // The height of 0 leaves the label free to grow downwards in lines, while the width makes
        // the long sentence wrap inside the box.
        if (Label* how = Label::create(kHowText, kFont, small, Size(width * 0.92f, 0),
                                       TextHAlignment::Center)) {
            how->setColor(Color3B{60, 60, 60});
            how->setPosition(width / 2, height * 0.24f);
            box->addChild(how);
        }
        // The page's address: the login server's, under /parent/.
        std::string address =
            "http://" + GameHttp::sharedGameHttp()->loginServerAddress() + "/parent/";
        if (Label* where = Label::create(address, kFont, small)) {
            where->setName("parent_address");
            where->setColor(Color3B{21, 101, 192});
            where->setPosition(width / 2, height * 0.08f);
            box->addChild(where);
        }
    }
    // Order 20 puts the box above the gate's button at 10 and its plate at 9.
    panel->addChild(box, 20);
    Voices::sayText(code.empty() ? kFailedText : kHowText);
}

// The callbacks keep panel as a plain pointer, so the panel must still exist when one of them
// runs.
void askForCode(ui::Widget* panel) {
    GameHttp::sharedGameHttp()->PostGame(
        panel, Request2140(),
        {.ok =
             [panel](const GameReply& r) {
                 std::string code = r.text("p2");
                 // A reply of any other length counts as no code: "12345" is cleared, parentCode
                 // becomes empty and the failure text shows. A refused or failed request shows the
                 // same text but leaves parentCode as it was.
                 if (code.size() != 6) code.clear();
                 copyFixed(GameData::SharedGameData()->parentCode, code);
                 showCode(panel, code);
             },
         .refused = [panel](const GameReply&) { showCode(panel, ""); },
         .failed = [panel](RequestFailure) { showCode(panel, ""); }});
}
}  // namespace

ui::Button* ParentGate::addTo(ui::Widget* panel, const Vec2& at) {
    if (!panel) return nullptr;
    auto* button = ui::Button::create();
    if (!button) return nullptr;
    Size size(GameData::CountDevicePos(kButtonSize.width),
              GameData::CountDevicePos(kButtonSize.height));
    // Without this the button would take its size from its picture, and it has none; the size set
    // next is what makes it pressable.
    button->ignoreContentAdaptWithSize(false);
    button->setSize(size);
    button->setName(kButtonName);
    button->setPosition(at);
    // The green plate lies under the button, on the panel.
    if (auto* plate = kit::Plate::create(kButtonColour, size)) {
        plate->setName("parent_gate_plate");
        // The button sits by its centre, the plate by its corner, hence the half size taken off:
        // at (262, 318) with a 64 x 44 button the plate starts at (230, 296). The position is used
        // as given, so the caller scales it.
        plate->setPosition(at.x - size.width / 2, at.y - size.height / 2);
        panel->addChild(plate, 9);
    }
    button->setTitleText(kTitle);
    button->setTitleFontName(kFont);
    button->setTitleFontSize(GameData::CountDevicePos(15.0f));
    button->setTitleColor(Color3B{255, 255, 255});
    // A grown-up's thing: behind the gate that asks for a parent and a two-second hold.
    button->addTouchEventListener([panel](Ref*, ui::TouchEventType type) {
        // The listener also hears the start and the moves of a touch; acting on the end alone
        // opens the gate once per press.
        if (type != ui::TouchEventType::Ended) return;
        kit::ParentalGate::open([panel] {
            Log::line("parental gate passed: asking for the parent corner's code");
            askForCode(panel);
        });
    });
    panel->addChild(button, 10);
    return button;
}
