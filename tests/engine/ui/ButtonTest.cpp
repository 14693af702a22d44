/*
 * Drives a Button with simulated touches at window points, then reads back the events it fired,
 * the picture it shows and the lines in the log. The fixture hangs a TouchGroup on the scene, puts
 * a 40 x 20 button centred at (100, 100) into it and records that button's events, so points from
 * 80 to 120 across and 90 to 110 up are on it. The texture cache and the log are shared state,
 * which some tests purge or clear before checking them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/Label.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/TouchGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;
using E = TouchEventType;

namespace {

class ButtonTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        // The base set-up has to run first: the group is attached to the scene that comes from it.
        UiTest::SetUp();
        group = TouchGroup::create();
        scene->addChild(group);
        button = Button::create("btn_n.png", "btn_p.png", "btn_d.png");
        button->setPosition(100, 100);
        group->addWidget(button);
        events.listen(button);
    }
    TouchGroup* group = nullptr;
    Button* button = nullptr;
    uitest::Events events;
};

TEST_F(ButtonTest, TakesItsPictureSizeAndStemName) {
    EXPECT_EQ(button->getSize(), Size(40, 20));
    EXPECT_EQ(button->getName(), "btn_n");
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_EQ(button->describePicture(), "btn_n.png");
}

TEST_F(ButtonTest, ReleaseInsideFiresEndedAndOutsideCanceled) {
    struct Case {
        std::vector<Vec2> path;  // down, moves..., up
        std::vector<E> expected;
    };
    // The right edge is at x = 120, so (150, 100) is off the button. Moves out there still send
    // Moved, and the place of the release picks the last event: the third path leaves, comes back
    // to (105, 95) and gets Ended.
    const Case cases[] = {
        {{{100, 100}, {100, 100}}, {E::Began, E::Ended}},
        {{{100, 100}, {150, 100}, {150, 100}}, {E::Began, E::Moved, E::Canceled}},
        {{{100, 100}, {150, 100}, {105, 95}, {105, 95}}, {E::Began, E::Moved, E::Moved, E::Ended}},
    };
    for (const Case& c : cases) {
        events.seen.clear();
        down(c.path.front().x, c.path.front().y);
        // Plays the points between the first and the last; with two points, 1 + 1 < 2 is false and
        // no move is sent.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) move(c.path[i].x, c.path[i].y);
        up(c.path.back().x, c.path.back().y);
        EXPECT_EQ(events.seen, c.expected);
    }
}

TEST_F(ButtonTest, ShowsThePressedPictureOnlyWhileTheFingerIsOnIt) {
    down(100, 100);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->describePicture(), "btn_p.png");
    move(200, 200);
    EXPECT_EQ(button->describePicture(), "btn_n.png");
    move(101, 101);
    EXPECT_EQ(button->describePicture(), "btn_p.png");
    up(101, 101);
    EXPECT_EQ(button->describePicture(), "btn_n.png");
}

TEST_F(ButtonTest, DisabledButtonShowsDisabledAndLetsTouchesThrough) {
    uitest::TouchCounter below(10);
    button->setEnabled(false);
    EXPECT_EQ(button->describePicture(), "btn_d.png");
    tap(100, 100);
    EXPECT_TRUE(events.seen.empty());
    // The touch passed the disabled button and reached the counter. The count still being 1 after
    // the second tap shows that the enabled button swallows its touch.
    EXPECT_EQ(below.began, 1);

    button->setEnabled(true);
    tap(100, 100);
    EXPECT_EQ(events.seen, (std::vector<E>{E::Began, E::Ended}));
    EXPECT_EQ(below.began, 1);
}

// Unlike setEnabled(false), setBright(false) changes the look but not the handling: the disabled
// picture stays even under the finger, while Began and Ended still arrive.
TEST_F(ButtonTest, DimButtonLooksDisabledButStillReacts) {
    button->setBright(false);
    EXPECT_EQ(button->describePicture(), "btn_d.png");
    down(100, 100);
    EXPECT_EQ(button->describePicture(), "btn_d.png");
    up(100, 100);
    EXPECT_EQ(events.seen, (std::vector<E>{E::Began, E::Ended}));
}

TEST_F(ButtonTest, ExplicitSizeStretchesThePictures) {
    button->setSize({80, 40});
    for (Node* c : button->getChildren()) {
        if (c->typeName() != "Sprite") continue;
        EXPECT_FLOAT_EQ(c->getScaleX(), 2);
        EXPECT_FLOAT_EQ(c->getScaleY(), 2);
    }
    // Inside the stretched area, 60..140 by 80..120, but outside the picture's own 80..120 by
    // 90..110, so the hit area has to follow the explicit size.
    tap(135, 115);
    EXPECT_EQ(events.seen.back(), E::Ended);
    button->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(button->getSize(), Size(40, 20));
}

TEST_F(ButtonTest, TitleIsItsText) {
    button->setTitleFontSize(12);
    button->setTitleText("开始");
    EXPECT_EQ(button->getTitleText(), "开始");
    EXPECT_EQ(button->describeText(), "开始");
    ASSERT_NE(button->getTitleRenderer(), nullptr);
    EXPECT_EQ(button->getTitleRenderer()->getFontSize(), 12);
    EXPECT_EQ(button->getTitleRenderer()->getPosition(), Vec2(20, 10));
}

TEST_F(ButtonTest, MissingPictureLeavesAWorkingButtonAndOneLogLine) {
    Button* b = Button::create("btn_n.png", "nowhere.png");
    ASSERT_NE(b, nullptr);
    // The missing pressed picture is reported at creation, before any press. The disabled picture,
    // which was not given, adds no line.
    EXPECT_EQ(Log::recent().size(), 1u);
    EXPECT_TRUE(Log::contains("nowhere.png"));
    b->setPosition(200, 200);
    group->addWidget(b);
    uitest::Events e;
    e.listen(b);
    down(200, 200);
    EXPECT_EQ(b->describePicture(), "btn_n.png");
    up(200, 200);
    EXPECT_EQ(e.seen, (std::vector<E>{E::Began, E::Ended}));
}

TEST_F(ButtonTest, ThePressedAndDisabledPicturesAreDecodedWhenFirstShown) {
    struct Case {
        const char* picture;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"btn_p.png", [this] { down(100, 100); }},
        {"btn_d.png", [this] { button->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        // A fresh button on a fresh cache: only its normal picture is decoded.
        button->removeFromParent();
        // Purging comes after the old button leaves the group and before the new one is made, so
        // that textures decoded for an earlier case do not satisfy the checks below.
        TextureCache::getInstance()->removeUnusedTextures();
        button = Button::create("btn_n.png", "btn_p.png", "btn_d.png");
        button->setPosition(100, 100);
        // Set before the second picture exists, so a picture created later must pick up the scale
        // of 2 (80 / 40) by itself.
        button->setSize({80, 40});
        group->addWidget(button);
        EXPECT_NE(TextureCache::getInstance()->textureForKey("btn_n.png"), nullptr);
        EXPECT_EQ(TextureCache::getInstance()->textureForKey(c.picture), nullptr) << c.picture;
        c.show();
        EXPECT_EQ(button->describePicture(), c.picture);
        EXPECT_NE(TextureCache::getInstance()->textureForKey(c.picture), nullptr) << c.picture;
        // Drawn in the button's size like the normal one, the only picture shown.
        int shown = 0;
        for (Node* child : button->getChildren()) {
            if (child->typeName() != "Sprite" || !child->isVisible()) continue;
            ++shown;
            EXPECT_EQ(child->describePicture(), c.picture);
            EXPECT_FLOAT_EQ(child->getScaleX(), 2) << c.picture;
        }
        EXPECT_EQ(shown, 1) << c.picture;
        // Ends the touch that the pressed case opened; the disabled case has none open.
        up(100, 100);
    }
    EXPECT_TRUE(Log::recent().empty());
}

TEST_F(ButtonTest, FramePictureFromTheSpriteFrameCache) {
    Log::clearRecent();
    Button* b = Button::create("no_frame.png", "", "", TextureResType::Plist);
    EXPECT_EQ(b->describePicture(), "");
    EXPECT_TRUE(Log::contains("no sprite frame 'no_frame.png'"));
}

TEST_F(ButtonTest, ListenerMayRemoveTheButton) {
    button->addTouchEventListener([this](Ref*, E type) {
        if (type == E::Ended) button->removeFromParent();
    });
    tap(100, 100);
    // Read before another frame runs. After the frame the test no longer uses the pointer and just
    // taps the same spot, which must not reach a removed button.
    EXPECT_EQ(button->getParent(), nullptr);
    uitest::runFrames(1);
    tap(100, 100);
}

}  // namespace
