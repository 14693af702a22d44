/*
 * Checks the hub screen: its scrolling map and the buttons on it, the moving decorations, the
 * level gates, the airship's flight, the back key and the review badge. Tests set the shared
 * GameData first, since the hub's look is compared with it as soon as it has opened. They then
 * open the hub through openHub, send touches by tapNode or drag, and move the clock with step and
 * advance. Expected positions are worked out from the map's width and from the time passed,
 * including the one frame that openHub runs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "account/yanbaoScene.h"
#include "engine/core/Actions.h"
#include "engine/platform/Log.h"
#include "engine/platform/Voices.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/Widget.h"
#include "hub/MainMenuScene.h"
#include "hub/MenuScene.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

namespace {
// A row of the map with no button on it.
constexpr float kFreeY = 20;
}  // namespace

class MenuSceneTest : public ScreenTestEnv {
  protected:
    // The step runs one frame before the hub is returned, and timing tests have to count it. The
    // result is null when the scene's first child is not a MenuScene.
    MenuScene* openHub() {
        SceneManager::SharedSceneManager()->Go(Screen::Menu);
        step();
        return dynamic_cast<MenuScene*>(scene()->getChildren().front());
    }
    MenuItem* item(MenuScene* hub, const std::string& name) {
        return dynamic_cast<MenuItem*>(hub->menu()->getChildByName(name));
    }
    // Counts over the whole request list as it stands, not since the last tap, so a test that
    // expects 1 needs a list without earlier effects of that name.
    int effects(const std::string& file) const {
        int n = 0;
        for (const auto& r : AudioEngine::getInstance()->requests())
            n += r.kind == "effect" && r.name == file;
        return n;
    }
    // The reminder is looked for among the hub's direct children; null means that no mode has been
    // entered.
    yanbaoScene* reminder(MenuScene* hub) {
        for (Node* c : hub->getChildren())
            if (auto* y = dynamic_cast<yanbaoScene*>(c)) return y;
        return nullptr;
    }
    // One finger down at x, moved to each of `xs` in turn, then lifted.
    void drag(float x, std::initializer_list<float> xs, float y = kFreeY) {
        auto* td = Director::getInstance()->getTouchDispatcher();
        // Touches go straight to the dispatcher as {id, {x, y}}; the id stays 0, so the moves
        // belong to the same finger.
        td->touchesBegan({{0, {x, y}}});
        for (float to : xs) {
            td->touchesMoved({{0, {to, y}}});
            step();
            // Keeping the last position makes the finger lift where it stopped, so the lift adds
            // no movement of its own.
            x = to;
        }
        td->touchesEnded({{0, {x, y}}});
    }
};

TEST_F(MenuSceneTest, BuildsTheMapTheStatusBarAndTheMusic) {
    MenuScene* hub = openHub();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(screenName(), "MenuScene");
    EXPECT_EQ(GameData::SharedGameData()->sceneId, 2);
    Sprite* map = hub->map();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(hub->getChildByTag(MenuScene::kMapTag), map);
    EXPECT_EQ(map->describePicture(), "menunj.png");
    EXPECT_EQ(map->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(map->getPosition(), Vec2(0, 0));
    // The lock furthest right lies beyond the window: the map is wider than it.
    EXPECT_GT(map->getContentSize().width, 562);

    Node* bar = hub->getChildByTag(MainMenuScene::kTag);
    ASSERT_NE(dynamic_cast<MainMenuScene*>(bar), nullptr);
    EXPECT_EQ(bar->getLocalZOrder(), 2);

    // Effects still playing from the last screen are paused before the music starts.
    std::string calls;
    // Only these two kinds are joined, so the string proves both their order and that each
    // happened once.
    for (const auto& r : audio->records())
        if (r.kind == "pause-effects" || r.kind == "music") calls += r.kind + " ";
    EXPECT_EQ(calls, "pause-effects music ");
    const auto& asked = AudioEngine::getInstance()->requests();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().kind, "music");
    EXPECT_EQ(asked.back().name, "bg.ogg");
    EXPECT_TRUE(asked.back().loop);
    EXPECT_FALSE(asked.back().path.empty());

    // Three locks without an action, and the five buttons by the stems of their pictures.
    int locks = 0;
    for (Node* c : hub->menu()->getChildren()) locks += c->getName() == "suo";
    EXPECT_EQ(locks, 3);
    for (const char* name : {"main_fanying", "jingji", "main_jiyi", "main_shijie", "chuzheng"})
        EXPECT_NE(item(hub, name), nullptr) << name;
}

TEST_F(MenuSceneTest, TheCloudCrossesTheMapInThirtySecondsAndStartsAgain) {
    MenuScene* hub = openHub();
    Sprite* cloud = hub->cloud();
    ASSERT_NE(cloud, nullptr);
    EXPECT_TRUE(cloud->isFlipX());
    EXPECT_FLOAT_EQ(cloud->getScale(), 2);
    EXPECT_EQ(cloud->getAnchorPoint(), Vec2(1, 0.5f));
    const Vec2 start(0, 480 - 200);
    // The cloud is anchored at its right edge and drawn at double size. At x = 0 it lies wholly
    // left of the map's start; after this distance its left edge is at 640, two window widths on.
    float travel = 2 * 320 + cloud->getContentSize().width * 2;
    // Thirty seconds at 60 frames each make 1800 steps, and openHub has run one of them.
    EXPECT_NEAR(cloud->getPositionX(), travel / 30 / 60, 0.01);  // one frame on its way
    EXPECT_FLOAT_EQ(cloud->getPositionY(), start.y);
    advance(15);
    EXPECT_NEAR(cloud->getPositionX(), travel / 2, 1);
    EXPECT_FLOAT_EQ(cloud->getPositionY(), start.y);
    advance(15);
    EXPECT_NEAR(cloud->getPositionX(), 0, 1);
    // Three seconds into the second crossing is a tenth of the way, which shows that the movement
    // repeats.
    advance(3);
    EXPECT_NEAR(cloud->getPositionX(), travel / 10, 1);
}

TEST_F(MenuSceneTest, TheDecorationPlaysOnceThenRestsFiveSeconds) {
    MenuScene* hub = openHub();
    Sprite* deco = hub->decoration();
    ASSERT_NE(deco, nullptr);
    EXPECT_FLOAT_EQ(deco->getScale(), 1.5f);
    EXPECT_EQ(deco->getPosition(), Vec2(320, 200));
    // Frames 54400 from 00 (when there is one) to the last, then 01 again; 0.2 s each.
    auto has = [](int n) {
        char name[32];
        snprintf(name, sizeof name, "54400%02d.png", n);
        return SpriteFrameCache::getInstance()->spriteFrameByName(name) != nullptr;
    };
    // The last frame is found by counting up from 01 to the first gap.
    int last = 1;
    while (has(last + 1)) ++last;
    ASSERT_GE(last, 2);
    // Frames 01 to last, the closing 01, and 00 if present. With last = 9 and no 00 that is 10
    // frames, or 2 s.
    int count = last + (has(0) ? 2 : 1);
    // Reading 0.1 s into a 0.2 s frame keeps clear of the moment the picture changes.
    advance(0.1);
    const std::string first = deco->describePicture();
    advance(0.2);
    const std::string second = deco->describePicture();
    EXPECT_NE(first, second);
    // 0.3 s have passed already, so this runs to the end of the animation and then halfway into
    // the rest of 5 s.
    advance(0.2 * count - 0.3 + 2.5);
    EXPECT_EQ(deco->describePicture(), "5440001.png");  // resting on its first picture
    // The other half of the rest, then 0.1 s into the first frame again.
    advance(2.5 + 0.1);
    EXPECT_EQ(deco->describePicture(), first);  // and playing again
    advance(0.2);
    EXPECT_EQ(deco->describePicture(), second);
}

TEST_F(MenuSceneTest, LevelGatesOpenOnlyTheModesTheRoleHasReached) {
    struct Case {
        const char* button;
        const char* disabledPicture;
        bool open;
        int mode;
        const char* leadsTo;  // the next screen, or the closed mode's reason
    };
    const Case cases[] = {
        {"main_jiyi", "main_jiyi1.png", true, yanbaoScene::kMemoryList, "KuangChangListjy"},
        {"main_fanying", "main_fanying1.png", false, 0, "10级开放"},
        {"jingji", "jingji1.png", false, 0, "15级开放"},
        {"main_shijie", "main_shijie1.png", false, 0, "20级开放"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A fresh environment for each case lets the checks below expect exactly one sound and one
        // message box.
        TearDown();
        SetUp();
        *GameData::SharedGameData()->gates = LevelGates{5, 10, 20, 15};
        // Level 9 passes the gate of 5 and falls short of 10, 15 and 20, so one mode is open and
        // the nearest closed one is a single level away.
        GameData::SharedGameData()->role->level = 9;
        MenuScene* hub = openHub();
        auto* button = dynamic_cast<MenuItemSprite*>(item(hub, c.button));
        ASSERT_NE(button, nullptr);
        // A closed mode still answers a tap: it carries a badge with the level that opens it
        // and says so in a message box (which speaks it).
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->describePicture(),
                  c.open ? std::string(c.button) + ".png" : c.disabledPicture);
        Node* badge = button->getChildByName("lock");
        // The badge must be there exactly when the mode is closed, so an open button carrying one
        // fails too.
        EXPECT_EQ(badge != nullptr, !c.open);
        tapNode(button);
        step();
        yanbaoScene* y = reminder(hub);
        EXPECT_EQ(effects("chumo.ogg"), 1);
        if (!c.open) {
            EXPECT_EQ(y, nullptr);
            ASSERT_NE(badge, nullptr);
            auto* text = dynamic_cast<Label*>(badge->getChildByName("lock_badge"));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->getString(), c.leadsTo);
            ASSERT_EQ(MessageBox::shown().size(), 1u);
            EXPECT_EQ(MessageBox::shown()[0].text, c.leadsTo);
            EXPECT_NE(Voices::fileForText(c.leadsTo), "") << "the reason is spoken";
            continue;
        }
        ASSERT_NE(y, nullptr);
        EXPECT_EQ(y->gettype(), c.mode);
        EXPECT_EQ(y->getLocalZOrder(), MenuScene::kReminderZ);
        // The next screen comes only after the reminder's walk; the extra 0.1 s keeps the check
        // off the exact end.
        advance(yanbaoScene::kWalkTime + 0.1);
        EXPECT_EQ(screenName(), c.leadsTo);
    }
}

TEST_F(MenuSceneTest, EachOpenModeLeadsThroughTheReminderWithItsMode) {
    struct Case {
        const char* button;
        int mode;
    };
    const Case cases[] = {
        {"main_fanying", yanbaoScene::kReactionList},
        {"jingji", yanbaoScene::kDuelList},
        {"main_jiyi", yanbaoScene::kMemoryList},
        {"main_shijie", yanbaoScene::kWorld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        TearDown();
        SetUp();
        GameData::SharedGameData()->role->level = 20;  // past every gate of "SmallGame.xml"
        MenuScene* hub = openHub();
        tapNode(item(hub, c.button));
        step();
        // This test stops at the reminder and its mode; it does not wait for the screen that
        // follows.
        ASSERT_NE(reminder(hub), nullptr);
        EXPECT_EQ(reminder(hub)->gettype(), c.mode);
    }
}

TEST_F(MenuSceneTest, TheAirshipBobsThenFliesOnceToTheChapterMap) {
    MenuScene* hub = openHub();
    // Held: the hub leaves the screen when the flight ends.
    RefPtr<MenuItem> ship(hub->airship());
    ASSERT_NE(ship.get(), nullptr);
    const Vec2 home(180, 110);
    // Together with the frame already run this makes half a second, the top of the bob at 112.
    // Another half second brings the ship back to 110.
    advance(0.5 - 1.0 / 60);  // the hub has run one frame already
    EXPECT_NEAR(ship->getPositionY(), home.y + 2, 0.01);
    advance(0.5);
    EXPECT_NEAR(ship->getPositionY(), home.y, 0.01);

    tapNode(ship.get());
    // The first press disables the ship at once, which is why the second tap adds no sound and no
    // second flight.
    EXPECT_FALSE(ship->isEnabled());
    tapNode(ship.get());  // a second press starts nothing
    EXPECT_EQ(effects("chumo.ogg"), 1);
    // The flight first lifts the ship by 20, to 130. In the next 2 s it moves 100 right and 120
    // down, to (280, 10), growing to 1.4.
    advance(1.5);
    EXPECT_NEAR(ship->getPositionY(), home.y + 20, 0.01);
    EXPECT_FALSE(Log::contains("BigCheckPoints"));
    advance(2);
    EXPECT_NEAR(ship->getPositionX(), home.x + 100, 0.01);
    EXPECT_NEAR(ship->getPositionY(), home.y + 20 - 120, 0.01);
    EXPECT_FLOAT_EQ(ship->getScale(), 1.4f);
    // The wait runs well past the arrival, so a second opening of the chapter map would show up in
    // the log count.
    advance(4);
    int opened = 0;
    for (const auto& l : Log::recent())
        opened += l.find("enter BigCheckPoints") != std::string::npos;
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(screenName(), "BigCheckPoints");
    // 20 up and 120 down leave the ship 100 below home; a bob still running would shift it from
    // there.
    EXPECT_EQ(ship->getPosition(), home + Vec2(100, -100));  // no bobbing after the flight
}

TEST_F(MenuSceneTest, OneFingerScrollsTheMapWithinItsEdges) {
    MenuScene* hub = openHub();
    Sprite* map = hub->map();
    // At this x the map's right edge meets the window's. A map 800 wide would stop at 320 - 800 =
    // -480.
    const float leftmost = 320 - map->getContentSize().width;
    // The first drag goes to -100, so the map needs more room than that or the edge would cut the
    // drag short.
    ASSERT_LT(leftmost, -100);

    // Two moves of 50 to the left add up to -100; the next drag gives 50 back.
    drag(250, {200, 150});
    EXPECT_FLOAT_EQ(map->getPositionX(), -100);
    drag(100, {150});
    EXPECT_FLOAT_EQ(map->getPositionX(), -50);
    // The finger travels twice the map's whole range, so the map must stop at its left limit.
    drag(300, {300 + 2 * leftmost});
    EXPECT_FLOAT_EQ(map->getPositionX(), leftmost);
    drag(10, {110});
    EXPECT_FLOAT_EQ(map->getPositionX(), leftmost + 100);
    // Unchecked, this drag would carry the map from leftmost + 100 to 300; it must stop at 0.
    drag(10, {-leftmost + 10 + 200});
    EXPECT_FLOAT_EQ(map->getPositionX(), 0);

    // Steps of a point or less add up until they pass one point.
    drag(100, {99.5f, 99.0f, 98.5f});
    // At 0.5 and at 1 nothing moves; at 1.5 the whole gathered distance is applied, not just the
    // part above 1.
    EXPECT_FLOAT_EQ(map->getPositionX(), -1.5f);
    drag(100, {100.5f, 101});
    EXPECT_FLOAT_EQ(map->getPositionX(), -1.5f);  // a gain of 1 is not more than 1
}

TEST_F(MenuSceneTest, TwoFingersDoNotScroll) {
    MenuScene* hub = openHub();
    auto* td = Director::getInstance()->getTouchDispatcher();
    td->touchesBegan({{0, {250, kFreeY}}, {1, {200, kFreeY}}});
    // A move that reports one finger still must not scroll while the other one is down.
    td->touchesMoved({{0, {150, kFreeY}}});
    td->touchesMoved({{0, {100, kFreeY}}, {1, {50, kFreeY}}});
    td->touchesEnded({{0, {100, kFreeY}}, {1, {50, kFreeY}}});
    EXPECT_FLOAT_EQ(hub->map()->getPositionX(), 0);
    // A second finger joining a drag stops it until it lifts.
    td->touchesBegan({{0, {250, kFreeY}}});
    td->touchesMoved({{0, {240, kFreeY}}});
    td->touchesBegan({{1, {200, kFreeY}}});
    td->touchesMoved({{0, {200, kFreeY}}});
    // Only the move from 250 to 240 counted; the one to 200 came with two fingers down.
    EXPECT_FLOAT_EQ(hub->map()->getPositionX(), -10);
    td->touchesEnded({{1, {200, kFreeY}}});
    td->touchesMoved({{0, {190, kFreeY}}});
    // The last move counts from 200, not from 240: the finger is followed while scrolling is
    // paused, so the map goes on by 10 instead of jumping by 50.
    EXPECT_FLOAT_EQ(hub->map()->getPositionX(), -20);
    td->touchesEnded({{0, {190, kFreeY}}});
}

TEST_F(MenuSceneTest, AMapAsWideAsTheWindowCannotScroll) {
    // The same picture cut to the window's width; the hub keeps it, as the sheet is loaded.
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("menumain.plist"));
    // The sheet is loaded first so that the full frame can be measured; the cut one then takes its
    // name before the hub asks for it.
    SpriteFrame* full = frames->spriteFrameByName("menunj.png");
    ASSERT_NE(full, nullptr);
    Rect cut = full->getRectInPixels();
    cut.size.width = 640;  // 320 points at the content scale of 2
    frames->addSpriteFrame(SpriteFrame::create(full->getTexture(), cut), "menunj.png");

    MenuScene* hub = openHub();
    ASSERT_FLOAT_EQ(hub->map()->getContentSize().width, 320);
    // With a width of 320 the left limit is 320 - 320 = 0, the same as the right one, so drags
    // either way leave the map in place.
    drag(250, {200, 100});
    EXPECT_FLOAT_EQ(hub->map()->getPositionX(), 0);
    drag(50, {200, 300});
    EXPECT_FLOAT_EQ(hub->map()->getPositionX(), 0);
}

TEST_F(MenuSceneTest, TheBackKeyAsksTheJavaSideToQuit) {
    openHub();
    Director::getInstance()->getKeyDispatcher()->dispatchBack();
    EXPECT_EQ(calls("quitGame"), 1);
    // Quitting is left to the Java side, so the hub itself stays on the screen.
    EXPECT_EQ(screenName(), "MenuScene");
}

namespace {

// Two opposite corners are enough for a node that is moved, scaled or mirrored; min and abs put
// them in order when a mirror swaps them. A rotated node would need all four.
Rect boxOf(Node* n) {
    Vec2 a = n->convertToWorldSpace({0, 0});
    Vec2 b = n->convertToWorldSpace({n->getContentSize().width, n->getContentSize().height});
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

}  // namespace

TEST_F(MenuSceneTest, NothingAChildCanPressIsCutOrUnderTheStatusBarWhereverTheMapIs) {
    MenuScene* hub = openHub();
    ASSERT_NE(hub->statusBar(), nullptr);
    std::vector<Rect> bar;
    for (const char* name : {"bar", "role_tou", "Button"})
        if (Node* w = hub->statusBar()->widget(name)) bar.push_back(boxOf(w));
    // A widget that was not found would drop out of the overlap checks unnoticed, so all three are
    // required.
    ASSERT_EQ(bar.size(), 3u);
    const float window = 320;
    const float far = window - hub->map()->getContentSize().width;
    ASSERT_LT(far, 0);
    // The map is placed directly, without touches, and the buttons are measured again at each step
    // of 10 because they move with it.
    for (float x = 0; x >= far; x -= 10) {
        hub->map()->setPositionX(x);
        for (Node* item : hub->menu()->getChildren()) {
            SCOPED_TRACE(item->getName() + " with the map at " + std::to_string(x));
            Rect r = boxOf(item);
            for (const Rect& b : bar) EXPECT_FALSE(r.intersects(b));
            // At either end of the map every button is wholly in view or wholly out of it.
            if (x == 0 || x - 10 < far) {
                // The ends are x = 0 and the last step before the loop stops: with far = -245 that
                // is -240. Between them a button may be partly in view.
                bool inside = r.minX() >= 0 && r.maxX() <= window;
                bool outside = r.maxX() <= 0 || r.minX() >= window;
                EXPECT_TRUE(inside || outside);
            }
        }
    }
}

TEST_F(MenuSceneTest, TheReviewBadgeCountsTodaysReviewsAndSaysWhatItIs) {
    GameData* data = GameData::SharedGameData();
    struct Case {
        int due;
        const char* shown;  // nullptr: no badge
    };
    // None due means no badge, 7 is shown as it is, and 35 is shown as 20, the most the badge
    // displays.
    for (Case c : {Case{0, nullptr}, Case{7, "7"}, Case{35, "20"}}) {
        SCOPED_TRACE(c.due);
        // The count is set before the hub opens, as the badge is checked straight after.
        data->dueReviews = c.due;
        MenuScene* hub = openHub();
        ASSERT_NE(hub, nullptr);
        if (!c.shown) {
            EXPECT_EQ(hub->reviewBadge(), nullptr);
            continue;
        }
        MenuItem* badge = hub->reviewBadge();
        ASSERT_NE(badge, nullptr);
        auto* count = dynamic_cast<Label*>(badge->getChildByName("fuxi_count"));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->getString(), c.shown);
        // A child's finger finds it, clear of the status bar and inside the window.
        Rect r = boxOf(badge);
        // The badge must measure at least 44 points each way.
        EXPECT_GE(r.size.width, 44);
        EXPECT_GE(r.size.height, 44);
        EXPECT_LE(r.maxX(), 320);
        for (const char* name : {"bar", "role_tou", "Button"})
            if (Node* w = hub->statusBar()->widget(name)) {
                EXPECT_FALSE(r.intersects(boxOf(w)));
            }
        AudioEngine::getInstance()->clearRequests();
        tapNode(badge);
        // The expected file is looked up by its id, so the test does not depend on the recording's
        // file name.
        EXPECT_EQ(AudioEngine::getInstance()->currentVoice(),
                  engine::Voices::fileForId("hub.review"));
    }
    // GameData is shared, so the count goes back to 0 once the cases are done.
    data->dueReviews = 0;
}
