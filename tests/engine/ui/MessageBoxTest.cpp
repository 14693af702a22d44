/*
 * Checks message boxes through real touches as well as through the static record of what was
 * shown. Showing a message adds to the record and, if a scene is running, puts a layer on it that
 * holds back touches until its OK is pressed. The record belongs to no scene, so the fixture
 * empties it around each test.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/UIHelper.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

class MessageBoxTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The tests count the record exactly, so entries left by an earlier test would break them.
        MessageBox::clearShown();
    }
    void TearDown() override {
        MessageBox::clearShown();
        UiTest::TearDown();
    }
    // Keeps the last match among the scene's children, so with several boxes open the newest one
    // is returned; null means that none is open.
    MessageBoxLayer* topBox() const {
        MessageBoxLayer* top = nullptr;
        for (Node* c : scene->getChildren())
            if (auto* b = dynamic_cast<MessageBoxLayer*>(c)) top = b;
        return top;
    }
    // Needs an open box: with none, the search gives null and there is no button to measure.
    Vec2 okCentre() const {
        ui::Widget* ok = ui::helper::seekWidgetByName(topBox(), "messagebox_ok");
        return ok->convertToWorldSpace({ok->getSize().width / 2, ok->getSize().height / 2});
    }
};

TEST_F(MessageBoxTest, RecordsEveryMessageAndShowsABox) {
    MessageBox::show("提示", "用户名或密码错误");
    MessageBox::show("提示", "信息错误");
    ASSERT_EQ(MessageBox::shown().size(), 2u);
    EXPECT_EQ(MessageBox::shown()[0].title, "提示");
    EXPECT_EQ(MessageBox::shown()[0].text, "用户名或密码错误");
    EXPECT_EQ(MessageBox::shown()[1].text, "信息错误");

    MessageBoxLayer* box = topBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->typeName(), "MessageBox");
    EXPECT_EQ(box->getTitle(), "提示");
    EXPECT_EQ(ui::helper::seekWidgetByName(box, "messagebox_text")->describeText(), "信息错误");
    EXPECT_EQ(ui::helper::seekWidgetByName(box, "messagebox_title")->describeText(), "提示");
    MessageBox::clearShown();
    EXPECT_TRUE(MessageBox::shown().empty());
}

TEST_F(MessageBoxTest, NothingBelowReactsUntilOkClosesIt) {
    int pressed = 0;
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    MenuItem* item = MenuItem::create([&](Ref*) { ++pressed; });
    item->setContentSize({320, 480});
    item->setAnchorPoint({0, 0});
    menu->addChild(item);
    scene->addChild(menu);
    // Lower priorities are served first, so a counter at -129 that stays at zero shows the box
    // stands even further forward.
    uitest::TouchCounter screen(-129);

    MessageBox::show("提示", "游戏服务器连接失败");
    tap(5, 5);
    tap(160, 240);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(screen.began, 0);

    Vec2 ok = okCentre();
    tap(ok.x, ok.y);
    uitest::runFrames(1);
    EXPECT_EQ(topBox(), nullptr);
    EXPECT_EQ(screen.began, 0);
    tap(5, 5);
    EXPECT_EQ(screen.began, 1);
}

TEST_F(MessageBoxTest, OkClosesOnlyTheTopBox) {
    MessageBox::show("提示", "one");
    MessageBox::show("提示", "two");
    // The point is used again once "two" has closed, since "one" has its OK in the same place.
    Vec2 ok = okCentre();
    tap(ok.x, ok.y);
    ASSERT_NE(topBox(), nullptr);
    EXPECT_EQ(topBox()->describeText(), "one");
    // Pressing OK and sliding off keeps the box.
    down(ok.x, ok.y);
    up(2, 2);
    EXPECT_NE(topBox(), nullptr);
}

TEST_F(MessageBoxTest, WithoutARunningSceneTheMessageIsOnlyRecorded) {
    // The reset drops the running scene, so the fixture's scene pointer must not be used from here
    // on.
    uitest::director()->reset();
    MessageBox::show("提示", "offline");
    EXPECT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(Log::contains("no running scene"));
}

}  // namespace
