// Every pressable of every screen and registered box can be pressed anywhere in the 44-point
// box around its art (the phone's design; the tablet's doubled units double it too), except
// where a neighbour's art lies nearer; on every device row, as the application sets it up.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "GameScene/FixedText.h"
#include "SceneManager.h"
#include "engine/platform/Device.h"
#include "kit/BoxRegistry.h"
#include "purchase/GouMai.h"
#include "support/Pressables.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

namespace {

struct DeviceRow {
    const char* name;
    DeviceKind kind;
    Size frame;
};

const DeviceRow kRows[] = {
    {"phone", DeviceKind::Android, {640, 960}},
    {"small_phone", DeviceKind::SmallPhone, {640, 960}},
    {"small_phone_wide", DeviceKind::SmallPhone, {640, 1136}},
    {"large_tablet", DeviceKind::LargeTablet, {1280, 800}},
};

}  // namespace

class TouchTargetsTest : public ScreenTestEnv, public ::testing::WithParamInterface<DeviceRow> {
  protected:
    void SetUp() override {
        ScreenTestEnv::SetUp();
        // The row as the application sets it up: its resources, design size and minimum.
        const DeviceRow& row = GetParam();
        Device::setKind(row.kind);
        Director* d = Director::getInstance();
        d->setFrameSize(row.frame);
        FrameSettings s = chooseFrameSettings(row.kind, row.frame);
        FileUtils::getInstance()->setSearchPaths({s.resourceDirectory});
        d->setContentScaleFactor(s.contentScale);
        d->setDesignResolutionSize(s.designSize.width, s.designSize.height, s.policy);
        d->setMinimumTouchSize(44 * s.designSize.width / 320);
        GameData* data = GameData::SharedGameData();
        data->role->level = 20;  // every mode open: every button shown
    }
    // The touch-area faults under `root`; the names of the pressables walked go to `walked`.
    std::vector<std::string> faultsOn(Node* root, std::set<std::string>& walked) {
        for (const Pressable& p : pressablesUnder(root)) walked.insert(p.name);
        return touchAreaFaults(root, Director::getInstance()->getMinimumTouchSize());
    }
};

TEST_P(TouchTargetsTest, EveryScreensPressablesReachFortyFourPoints) {
    SceneManager* r = SceneManager::SharedSceneManager();
    std::vector<WalkedScreen> screens = {
        {"GameLogins", [r] { r->Go(Screen::Login360); }},
        {"Role_Sele_Scene", [r] { r->Go(Screen::RoleSele); }},
        {"MenuScene", [r] { r->Go(Screen::Menu); }},
    };
    screens.insert(screens.end(), screensPastTheHub().begin(), screensPastTheHub().end());
    std::set<std::string> walked;
    int withPressables = 0;
    for (const auto& [name, go] : screens) {
        SCOPED_TRACE(name);
        go();
        advance(3);
        withPressables += !pressablesUnder(scene()).empty();
        for (const std::string& fault : faultsOn(scene(), walked)) ADD_FAILURE() << fault;
    }
    // A new role's first grid shows how to play over it: its GO and speaker are the screen's
    // own parts, as the grids' colour buttons and cannons are.
    SCOPED_TRACE("GameScene7 with how to play");
    CheckPointSel* first = GameData::SharedGameData()->selection;
    copyFixed(first->chapterKey, "DGK1001");
    copyFixed(first->checkPointKey, "ZGK1001");
    copyFixed(first->battleKey, "ZDS1001");
    first->gameKind = 1;
    r->Go(Screen::Game7);
    advance(3);
    for (const std::string& fault : faultsOn(scene(), walked)) ADD_FAILURE() << fault;
    EXPECT_GE(withPressables, 15);
    // The small ones a child misses first are among those walked: the games' pause buttons,
    // the back buttons and the status bar's role-panel button; and the parts that screens pick
    // themselves.
    for (const char* name :
         {"pause", "zanting_x", "zanting_s", "back", "role_tou", "button1", "button2", "button3",
          "chong_r", "chong_y", "chong_b", "howto_go", "qz_picture"})
        EXPECT_TRUE(walked.count(name)) << name << " was not walked";
}

TEST_P(TouchTargetsTest, EveryRegisteredBoxsPressablesReachFortyFourPoints) {
    std::set<std::string> walked;
    std::vector<std::pair<const kit::BoxEntry*, int>> boxes;
    for (const kit::BoxEntry& entry : kit::boxRegistry()) boxes.emplace_back(&entry, 1);
    // The refill form of the purchase dialog too: the fruit-short form has no cross; and the
    // victory with the characters it taught standing large over it.
    boxes.emplace_back(kit::findBox("GouMai"), GouMai::kHappiness);
    boxes.emplace_back(kit::findBox("jiesuanScene"), -1);
    for (const auto& [entry, arg] : boxes) {
        SCOPED_TRACE(entry->name);
        if (arg == -1)
            for (int k = 0; k < 3; ++k)
                copyFixed(GameData::SharedGameData()->result->learnedChars[k],
                          std::vector<const char*>{"大", "小", "人"}[k]);
        HostScreen* host = openHost();
        Node* box = entry->build(arg);
        ASSERT_NE(box, nullptr);
        host->addChild(box, entry->z);
        advance(1);
        for (const std::string& fault : faultsOn(box, walked)) ADD_FAILURE() << fault;
    }
    // Every box's close cross and speaker, and the gate's hold and cancel, were walked.
    for (const char* name :
         {"guanbi", "close", "btclose", "zhu_back", "speaker", "gate_hold", "gate_cancel",
          "writingClose", "writingWrite", "fx-houzi", "learned_1", "learned_3"})
        EXPECT_TRUE(walked.count(name)) << name << " was not walked";
}

INSTANTIATE_TEST_SUITE_P(EveryRow, TouchTargetsTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<DeviceRow>& info) {
                             return std::string(info.param.name);
                         });

class TouchTargetsWalkTest : public ScreenTestEnv {};

TEST_F(TouchTargetsWalkTest, WithoutTheMinimumTheSmallArtIsFound) {
    // The walk itself sees the small buttons (the tip's 36-point cross): with the art alone
    // they miss their reach.
    Director::getInstance()->setMinimumTouchSize(0);
    HostScreen* host = openHost();
    Node* box = kit::findBox("tipWindows")->build(1);
    host->addChild(box, kit::z::kBox);
    advance(1);
    EXPECT_FALSE(touchAreaFaults(box, 44).empty());
}
