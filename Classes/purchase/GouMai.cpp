/*
 * Shows the purchase dialog in the form given by the role's purchaseKind and carries out its OK
 * and close buttons. The kind is shared state: a caller sets it before create, init picks the
 * panel from it, and okCallback reads it again to decide what OK does. A happiness purchase passes
 * the parental gate, goes to the server and ends in ResultGamekaixin, while too little fruit swaps
 * the dialog for the fruit-short form.
 */
#include "purchase/GouMai.h"

#include <functional>

#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/PlayRequests.h"
#include "GameScene/Replies.h"
#include "GameScene/Requests.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/Widget.h"
#include "hub/RoleDataView.h"
#include "kit/ParentalGate.h"
#include "kit/ShownScreen.h"
#include "kit/Speech.h"
#include "protocol/CommaList.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/goumai_1/goumai_1.json";
// The panel of each form, by kind.
const char* const kPanels[] = {nullptr, "bj_hl", "bj_sj", "bj_kx"};
// Counts the null at index 0 too, so real kinds run from 1 to kPanelCount - 1.
constexpr int kPanelCount = sizeof kPanels / sizeof kPanels[0];

// The status bar among the children of the shown screen (or of the scene itself).
RoleDataView* statusBar() {
    // Looks at the scene's own children first, then one level down. The cast passes over a node
    // that has the tag but is another type; callers must expect null.
    Scene* scene = kit::shownScene();
    if (!scene) return nullptr;
    if (auto* bar = dynamic_cast<RoleDataView*>(scene->getChildByTag(GouMai::kStatusBarTag)))
        return bar;
    for (Node* screen : scene->getChildren()) {
        if (auto* bar = dynamic_cast<RoleDataView*>(screen->getChildByTag(GouMai::kStatusBarTag)))
            return bar;
    }
    return nullptr;
}
}  // namespace

void tellPurchaseRefused() {
    Log::line("purchase refused by the server");
    MessageBox::show(kPurchaseTitle, kPurchaseRefusedText);
}

void tellPurchaseFailed() {
    Log::line("purchase not delivered");
    MessageBox::show(kPurchaseTitle, kPlayStartFailedText);
}

bool GouMai::init() {
    if (!Layer::init()) return false;
    if (!layout_.load(this, kLayout)) return false;
    layout_.connect(this, {{"ok", &GouMai::okCallback}, {"btclose", &GouMai::btcloseCallback}});

    int kind = GameData::SharedGameData()->role->purchaseKind;
    // Every panel is set, shown or hidden, so one at most is visible. A kind of 0 or out of range
    // shows none and, by the test below, speaks nothing.
    for (int k = 1; k < kPanelCount; ++k) layout_.show({kPanels[k]}, k == kind);
    // The fruit-short form has no close button, which leaves OK as its way out.
    if (kind == kFruitShort) layout_.show({"btclose"}, false);
    if (kind > 0 && kind < kPanelCount)
        kit::speech::sayInCorner(layout_.root(), {std::string("purchase.") + kPanels[kind]});
    return true;
}

void GouMai::okCallback(Ref*) {
    GameData* data = GameData::SharedGameData();
    RoleData* role = data->role;
    switch (role->purchaseKind) {
        case kFruitShort:
            removeFromParent();
            Director::getInstance()->resume();
            break;
        case kHappiness:
            if (role->fruit >= kRefillPrice) {
                // Past the grown-ups' gate. A refusal or a failure says so and leaves the
                // dialog open, its OK ready for another try.
                RefPtr<GouMai> self(this);
                kit::ParentalGate::open([self] {
                    // The dialog may have been closed while the gate was open. self keeps the
                    // object alive, but without a parent it is no longer shown and must not buy
                    // anything.
                    if (!self->getParent()) return;
                    GameHttp::sharedGameHttp()->PostGame(
                        self.get(), Request3000(protocol::kItemHappiness),
                        {.ok = [self](const GameReply& r) { self->ResultGamekaixin(r); },
                         .refused = [](const GameReply&) { tellPurchaseRefused(); },
                         .failed = [](RequestFailure) { tellPurchaseFailed(); }});
                });
            } else {
                // Removal may drop the last reference to this dialog, so from here on the code
                // uses locals and static calls, no members.
                removeFromParent();
                // Must come before create, whose init reads it; otherwise the new dialog would
                // show the happiness panel again.
                role->purchaseKind = kFruitShort;
                GouMai* fruitShort = GouMai::create();
                role->purchaseItem = protocol::kItemHappiness;
                Scene* scene = kit::shownScene();
                if (fruitShort && scene)
                    scene->addChild(fruitShort, kReplacementZ, kReplacementTag);
            }
            break;
        default:
            break;
    }
}

void GouMai::btcloseCallback(Ref*) {
    Director::getInstance()->resume();
    removeFromParent();
}

void GouMai::ResultGamekaixin(const GameReply& reply) {
    RoleData* role = GameData::SharedGameData()->role;
    role->fruit = reply.number("p4");
    // The reply is read for the fruit count alone; happiness is filled to the role's own maximum
    // here. The status bar is refreshed after clampRoleValues so that it shows the final values.
    role->kaixinzhi = role->kaixinzhiMax;
    clampRoleValues(*role);
    if (RoleDataView* bar = statusBar()) bar->setRoleData();
    // Holds the dialog until the method returns, whatever removal releases.
    RefPtr<GouMai> self(this);
    removeFromParent();
    role->purchaseKind = 0;
}
