// From every screen and every registered box the back key or a button a child can see (checked
// by its pixels) leads to the hub within a few presses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SceneManager.h"
#include "engine/ui/Widget.h"
#include "kit/BoxRegistry.h"
#include "kit/ShownScreen.h"
#include "support/ExitWalker.h"
#include "support/Pressables.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

namespace {
// The names of the ways out the game's screens and boxes use, tried in this order.
const char* const kExits[] = {"messagebox_no", "messagebox_ok", "guanbi",    "tsguanbi",
                              "close",         "btclose",       "zhu_back",  "repeatback",
                              "wcback",        "ptback",        "back",      "liebiao",
                              "game_jixu",     "jixu",          "touxiang",  "tuichu_btn",
                              "exit_s",        "pause",         "zanting_s", "ok",
                              "gate_cancel"};
constexpr int kMostPresses = 8;
}  // namespace

class EveryScreenLeavesTest : public ScreenTestEnv {
  protected:
    void SetUp() override {
        ScreenTestEnv::SetUp();
        GameData* data = GameData::SharedGameData();
        data->role->level = 20;
        data->role->kaixinzhi = 10;
        data->role->kaixinzhiMax = 10;
        data->role->checkPointId = 1005;
    }
    bool atHub() {
        if (screenName() != "MenuScene" || !kit::shownScreen()) return false;
        for (Node* c : kit::shownScreen()->getChildren())
            if (kit::findBox(c->typeName())) return false;
        for (Node* c : scene()->getChildren())
            if (c->typeName() == "MessageBox") return false;
        return true;
    }
    // Whether a child can see the button: its own pixels, or for a message box's button (a
    // title only) the coloured face it lies on.
    static bool seen(Node* button) {
        bool faced = button->getName().rfind("messagebox_", 0) == 0 && button->getParent();
        return exitwalk::drawnOnTop(faced ? button->getParent() : button);
    }
    // The first way out a child can see, or nothing.
    Node* visibleExit() {
        std::vector<Pressable> all = pressablesUnder(scene());
        for (const char* name : kExits) {
            for (const Pressable& p : all)
                if (p.name == name && seen(p.node)) return p.node;
            // A screen or box that hands touches on to its widgets itself (the jigsaw's board,
            // the message box).
            auto* w = dynamic_cast<ui::Widget*>(named(name));
            if (w && w->isTouchEnabled() && seen(w)) return w;
        }
        return nullptr;
    }
    // Presses until the hub shows; the presses taken, or -1. A request the way out sends is
    // refused, as a server that will not take it would.
    int walkToHub(std::string& path) {
        for (int presses = 0; presses <= kMostPresses; ++presses) {
            while (net->openCount() > 0) {
                net->replyOldest(R"({"p1":"0"})");
                step();
            }
            advance(1.6);
            if (atHub()) return presses;
            if (Node* exit = visibleExit()) {
                path += exit->getName() + " ";
                tapNode(exit);
            } else {
                path += "key ";
                Director::getInstance()->getKeyDispatcher()->dispatchBack();
            }
        }
        return -1;
    }
};

TEST_F(EveryScreenLeavesTest, EveryScreenLeadsToTheHub) {
    for (const auto& [name, go] : screensPastTheHub()) {
        SCOPED_TRACE(name);
        go();
        advance(3);
        std::string path;
        EXPECT_GE(walkToHub(path), 0) << "stuck on " << screenName() << " after: " << path;
    }
}

TEST_F(EveryScreenLeavesTest, EveryRegisteredBoxLeadsToTheHub) {
    for (const kit::BoxEntry& entry : kit::boxRegistry()) {
        SCOPED_TRACE(entry.name);
        SceneManager::SharedSceneManager()->Go(Screen::Menu);
        advance(1.6);
        Node* box = entry.build(1);
        ASSERT_NE(box, nullptr);
        kit::shownScreen()->addChild(box, entry.z);
        std::string path;
        EXPECT_GE(walkToHub(path), 0) << "stuck on " << screenName() << " after: " << path;
    }
}
