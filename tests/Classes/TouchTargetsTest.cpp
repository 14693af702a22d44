// Every pressable of every screen and registered box can be pressed anywhere in the 44-point
// box around its art (the phone's design; the tablet's doubled units double it too), except
// where a neighbour's art lies nearer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SceneManager.h"
#include "kit/BoxRegistry.h"
#include "support/Pressables.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

class TouchTargetsTest : public ScreenTestEnv {
  protected:
    void SetUp() override {
        ScreenTestEnv::SetUp();
        GameData* data = GameData::SharedGameData();
        data->role->level = 20;  // every mode open: every button shown
    }
    std::vector<std::string> faultsOn(Node* root) {
        return touchAreaFaults(root, Director::getInstance()->getMinimumTouchSize());
    }
};

TEST_F(TouchTargetsTest, EveryScreensPressablesReachFortyFourPoints) {
    SceneManager* r = SceneManager::SharedSceneManager();
    const std::vector<std::pair<const char*, std::function<void()>>> screens = {
        {"GameLogins", [r] { r->Go(Screen::Login360); }},
        {"Role_Sele_Scene", [r] { r->Go(Screen::RoleSele); }},
        {"MenuScene", [r] { r->Go(Screen::Menu); }},
        {"BigCheckPoints", [r] { r->Go(Screen::BigCheckPoints); }},
        {"SmallCheckPoints", [r] { r->Go(Screen::SmallCheckPoints); }},
        {"KuangChangList", [r] { r->Go(Screen::KuangChangList); }},
        {"KuangChangListjy", [r] { r->Go(Screen::KuangChangListjy); }},
        {"qinzilist", [r] { r->Go(Screen::QinZiList); }},
        {"ShiJieEnter", [r] { r->Go(Screen::ShiJieEnter); }},
        {"GameScene7", [r] { r->Go(Screen::Game7); }},
        {"GameScene8", [r] { r->Go(Screen::Game8); }},
    };
    int walked = 0;
    for (const auto& [name, go] : screens) {
        SCOPED_TRACE(name);
        go();
        advance(3);
        walked += !pressablesUnder(scene()).empty();
        for (const std::string& fault : faultsOn(scene())) ADD_FAILURE() << fault;
    }
    EXPECT_GE(walked, 8);
}

TEST_F(TouchTargetsTest, EveryRegisteredBoxsPressablesReachFortyFourPoints) {
    for (const kit::BoxEntry& entry : kit::boxRegistry()) {
        SCOPED_TRACE(entry.name);
        HostScreen* host = openHost();
        Node* box = entry.build(1);
        ASSERT_NE(box, nullptr);
        host->addChild(box, entry.z);
        advance(1);
        for (const std::string& fault : faultsOn(box)) ADD_FAILURE() << fault;
    }
}

TEST_F(TouchTargetsTest, WithoutTheMinimumTheSmallArtIsFound) {
    // The walk itself sees the small buttons (the tip's 36-point cross): with the art alone
    // they miss their reach.
    Director::getInstance()->setMinimumTouchSize(0);
    HostScreen* host = openHost();
    Node* box = kit::findBox("tipWindows")->build(1);
    host->addChild(box, kit::z::kBox);
    advance(1);
    EXPECT_FALSE(touchAreaFaults(box, 44).empty());
}
