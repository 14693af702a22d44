/*
 * Raises message boxes in a running scene and checks both the list of recorded messages and the
 * layer that the newest message puts on screen. The tests find the top box among the scene's
 * children, work out a point on one of its named widgets and tap there, so a press takes the same
 * way through the dispatcher as any other touch. The record is shared by the whole process, so the
 * fixture clears it before and after each test. The second fixture adds a temporary voice folder
 * and reads the audio engine's requests to learn what was spoken.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Audio.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/UIHelper.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/FakeOgg.h"

using namespace engine;

namespace {

class MessageBoxTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        MessageBox::clearShown();
    }
    void TearDown() override {
        MessageBox::clearShown();
        UiTest::TearDown();
    }
    MessageBoxLayer* topBox() const {
        MessageBoxLayer* top = nullptr;
        // The last match in child order wins, which is the newest box when several are open. Null
        // means that no box is open, and the tests use that to see that one has closed.
        for (Node* c : scene->getChildren())
            if (auto* b = dynamic_cast<MessageBoxLayer*>(c)) top = b;
        return top;
    }
    // Needs an open box, because the widget found is used without a check. The centre is taken in
    // the button's own space and then converted, so it holds wherever the box is laid out.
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
    // Covers the whole 320 x 480 screen from its corner, so a tap that got past the box at either
    // point below would raise the count.
    item->setContentSize({320, 480});
    item->setAnchorPoint({0, 0});
    menu->addChild(item);
    scene->addChild(menu);
    // Lower numbers are served earlier, so this counter sees even touches meant for early handlers
    // unless the box takes them first.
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
    // The press that closed the box must not reach the counter either; the next tap is the first
    // one it sees.
    EXPECT_EQ(screen.began, 0);
    tap(5, 5);
    EXPECT_EQ(screen.began, 1);
}

TEST_F(MessageBoxTest, OkClosesOnlyTheTopBox) {
    MessageBox::show("提示", "one");
    MessageBox::show("提示", "two");
    // Taken from box "two" and used again below for box "one", which relies on both boxes placing
    // their OK button alike.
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
    uitest::director()->reset();
    MessageBox::show("提示", "offline");
    EXPECT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_TRUE(Log::contains("no running scene"));
}

}  // namespace

namespace {

// A box says its text when it appears, and again from its speaker.
class MessageBoxVoiceTest : public MessageBoxTest {
  protected:
    void SetUp() override {
        MessageBoxTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               ("sprout-boxvoice-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "voice");
        std::ofstream(dir_ / "voice" / "index.txt") << "信息错误\tmessages.bad_info\n";
        std::ofstream(dir_ / "voice" / "messages.bad_info.ogg", std::ios::binary)
            << testsupport::fakeOgg(1.0);
        // Has to come after the base SetUp, which empties the search paths.
        FileUtils::getInstance()->setSearchPaths({dir_.string()});
        AudioEngine::getInstance()->reset();
    }
    void TearDown() override {
        AudioEngine::getInstance()->reset();
        std::filesystem::remove_all(dir_);
        MessageBoxTest::TearDown();
    }
    std::vector<std::string> voices() const {
        std::vector<std::string> out;
        // Requests of other kinds are left out, so only speech changes the counts.
        for (const auto& r : AudioEngine::getInstance()->requests())
            if (r.kind == "voice") out.push_back(r.name);
        return out;
    }
    std::filesystem::path dir_;
};

TEST_F(MessageBoxVoiceTest, SaysItsTextAndAgainFromItsSpeaker) {
    MessageBox::show("提示", "信息错误");
    std::vector<std::string> once = {"voice/messages.bad_info.ogg"};
    EXPECT_EQ(voices(), once);
    EXPECT_TRUE(AudioEngine::getInstance()->voicePlaying());

    ui::Widget* speaker = ui::helper::seekWidgetByName(topBox(), "messagebox_voice");
    ASSERT_NE(speaker, nullptr);
    // The fixture sets the minimum touch size to 0, so the speaker must reach 44 by its own size.
    EXPECT_GE(speaker->getSize().width, 44.0f);
    EXPECT_GE(speaker->getSize().height, 44.0f);
    Vec2 at =
        speaker->convertToWorldSpace({speaker->getSize().width / 2, speaker->getSize().height / 2});
    tap(at.x, at.y);
    EXPECT_EQ(voices().size(), 2u);
    EXPECT_NE(topBox(), nullptr);  // the speaker does not close the box
}

TEST_F(MessageBoxVoiceTest, ATextWithoutAVoiceIsShownAndLogged) {
    // This text has no line in index.txt, so no voice can be found for it.
    MessageBox::ask("提示", "没有声音的话", "好", "不", nullptr);
    EXPECT_NE(topBox(), nullptr);
    EXPECT_TRUE(voices().empty());
    bool logged = false;
    // The base SetUp empties the recent log, so a match comes from this test.
    for (const std::string& line : Log::recent())
        logged |= line.find("no voice") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
