/*
 * Checks the built game resources against tables written by hand: widget names, visibility, sizes,
 * room for texts, and sheet frames. The general tests loop over layouts(), and show() loads one
 * file and hangs it on the running scene, so that worldBox() yields screen positions. The fixture
 * uses a 320x480 design area at content scale 2, which is why a picture must have twice as many
 * pixels as its widget has points. The director, the log and the caches are shared singletons, so
 * SetUp prepares them and TearDown clears up after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/UIHelper.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;

namespace {

// One layout file and the names looked up in it. A name in hidden must stand in widgets as well,
// because visibility is checked only while looping over widgets; a name in hidden alone would go
// unchecked.
struct LayoutCase {
    const char* file;
    std::vector<const char*> widgets;
    std::vector<const char*> hidden;  // shown by the screen only when it needs them
};

// The table is built on the first call and shared by reference afterwards, so callers can keep
// references to its entries.
const std::vector<LayoutCase>& layouts() {
    static const std::vector<LayoutCase> cases = {
        {"GameResHD/MainMenu_1/MainMenu_1.json", {"dengji", "kaixinzhi", "role_tou", "Button"}, {}},
        {"GameResHD/hhlldd_1/hhlldd_1.json",
         {"dengji",   "jingyantiao",   "lv02",         "zuonao",     "younao",   "shuli",
          "wenyi",    "jiaoliu",       "jiyi",         "shiziliang", "lumozi",   "lumo",
          "nicheng",  "role_tou",      "shuxingbtn",   "beibaobtn",  "baotubtn", "fenxiang",
          "zhu_back", "shuxing_layer", "beibao_layer", "baotu_layer"},
         {"beibao_layer", "baotu_layer", "fenxiang"}},
        {"GameResHD/Menuback_1/Menuback_1.json", {"back"}, {}},
        {"GameResHD/TipWindows_1/TipWindows_1.json",
         {"bj", "touxiang", "dengji", "jiyi", "fanying", "guanka", "shiziliang", "ok", "close"},
         {"dengji", "jiyi", "fanying", "guanka", "shiziliang"}},
        {"GameResHD/goumai_1/goumai_1.json",
         {"ok", "btclose", "bj_hl", "bj_sj", "bj_kx"},
         {"bj_hl", "bj_sj", "bj_kx"}},
        {"GameResHD/qinzilist_1/qinzilist_1.json", {"back"}, {}},
        {"GameResHD/qinzizb_1/qinzizb_1.json", {"zb_bj", "zhunbei_s", "zhunbei_x"}, {}},
        {"GameResHD/qinzijs_1/qinzijs_1.json",
         {"js_bj", "score1", "score2", "cishu", "chengji", "zuigao", "chongxin", "jixu"},
         {}},
        {"GameResHD/qinzizt_1/qinzizt_1.json",
         {"zt_bj", "back_s", "exit_s", "back_x", "exit_x"},
         {}},
    };
    return cases;
}

// An upright rectangle in world points, with x0 <= x1 and y0 <= y1. The overlap test is strict and
// the inside test is not: boxes spanning x 0 to 10 and 10 to 20 merely touch and don't overlap,
// while a box counts as inside itself.
struct Box {
    float x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
};

// Converts two opposite corners and sorts them again, since a turn can swap which one is lower or
// further left. Two corners are enough for widgets that are upright or turned by a multiple of 90
// degrees; at other angles they don't bound the widget.
Box worldBox(const Widget* w) {
    Vec2 a = w->convertToWorldSpace({0, 0});
    Vec2 b = w->convertToWorldSpace({w->getSize().width, w->getSize().height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Lists the widget itself first, then its descendants depth first. A child that isn't a Widget is
// passed over together with everything below it.
void collect(Widget* w, std::vector<Widget*>& out) {
    out.push_back(w);
    for (Node* child : w->getChildren())
        if (auto* cw = dynamic_cast<Widget*>(child)) collect(cw, out);
}

// The layouts and sheets as the game loads them: from the built resources, pictures at twice
// the point size.
class HubLayoutsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director* d = Director::getInstance();
        d->reset();
        d->setFrameSize({640, 960});
        // The frame and the design area have the same 2:3 shape, so ShowAll scales by exactly 2
        // and leaves no borders.
        d->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
        // Has to be read before the next line overwrites it, or TearDown would put back 2.
        previousScale = d->getContentScaleFactor();
        d->setContentScaleFactor(2);
        FileUtils::getInstance()->setResourceRoot(SPROUT_RESOURCES);
        // Lets tests name pictures and sheets relative to this folder, as in "chuzheng.png". The
        // layout paths carry the folder name themselves.
        FileUtils::getInstance()->setSearchPaths({"GameResHD"});
        Log::clearRecent();
        scene = Scene::create();
        d->runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        // Other suites measure pictures in pixels; the reset leaves the scale alone.
        Director::getInstance()->setContentScaleFactor(previousScale);
        // Clears what was loaded from the game's resources, so that a later suite asking for the
        // same name doesn't get a picture or frame left over from here.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }

    // The layout put on screen, so that positions are world positions.
    Widget* show(const char* file) {
        Widget* root = LayoutReader::widgetFromFile(file);
        // gtest's fatal assertions work only in functions that return void, so a failed load is
        // handed back as null for the caller to assert on.
        if (!root) return nullptr;
        TouchGroup* group = TouchGroup::create();
        group->addWidget(root);
        scene->addChild(group);
        return root;
    }

    Scene* scene = nullptr;
    float previousScale = 1;
};

TEST_F(HubLayoutsTest, EveryLayoutLoadsWithEveryNamedWidget) {
    for (const LayoutCase& c : layouts()) {
        SCOPED_TRACE(c.file);
        // Cleared for each file, so that a logged line is blamed on the layout that caused it.
        Log::clearRecent();
        Widget* root = show(c.file);
        ASSERT_NE(root, nullptr);
        // The message is built only when the check fails, so front() isn't called on an empty
        // list.
        EXPECT_TRUE(Log::recent().empty()) << Log::recent().front();
        EXPECT_EQ(root->getSize(), Size(320, 480));
        for (const char* name : c.widgets) {
            Widget* w = helper::seekWidgetByName(root, name);
            ASSERT_NE(w, nullptr) << name;
            // Wrapping h in a string makes this compare the text; comparing two char pointers
            // would compare addresses.
            bool hidden = std::find_if(c.hidden.begin(), c.hidden.end(), [&](const char* h) {
                              return std::string(h) == name;
                          }) != c.hidden.end();
            EXPECT_EQ(w->isVisible(), !hidden) << name;
        }
    }
}

// Every picture fills its widget at twice its size in points, and lies on the screen.
TEST_F(HubLayoutsTest, PicturesAreDrawnAtTwiceTheirPointSizeOnScreen) {
    const Box screen{0, 0, 320, 480};
    for (const LayoutCase& c : layouts()) {
        SCOPED_TRACE(c.file);
        // Roots from earlier cases stay on the scene, but only widgets under this root are
        // collected, so they don't affect the result.
        Widget* root = show(c.file);
        ASSERT_NE(root, nullptr);
        std::vector<Widget*> all;
        collect(root, all);
        int pictures = 0;
        for (Widget* w : all) {
            std::string picture = w->describePicture();
            // A widget without a picture has nothing to measure. Layouts are skipped too, so a
            // panel's background may differ in size from the panel.
            if (picture.empty() || dynamic_cast<Layout*>(w)) continue;
            SCOPED_TRACE(w->getName() + " " + picture);
            Texture2D* tex = TextureCache::getInstance()->addImage(picture);
            ASSERT_NE(tex, nullptr);
            EXPECT_EQ(tex->getPixelsWide(), 2 * w->getSize().width);
            EXPECT_EQ(tex->getPixelsHigh(), 2 * w->getSize().height);
            EXPECT_TRUE(worldBox(w).inside(screen));
            ++pictures;
        }
        // Guards against a pass in which the loop skipped every widget and so compared nothing.
        EXPECT_GT(pictures, 0);
    }
}

// Buttons that can be on screen together never cover each other: a tap always reaches the
// button under the finger.
TEST_F(HubLayoutsTest, ButtonsShownTogetherDoNotOverlap) {
    for (const LayoutCase& c : layouts()) {
        SCOPED_TRACE(c.file);
        Widget* root = show(c.file);
        ASSERT_NE(root, nullptr);
        std::vector<Widget*> all, touchable;
        collect(root, all);
        // Visibility isn't consulted, so touchable widgets on hidden layers are compared as well.
        // A touchable widget lying within another touchable one would fail too.
        for (Widget* w : all)
            if (w->isTouchEnabled()) touchable.push_back(w);
        // Starting j at i + 1 compares each pair once and keeps a widget from being compared with
        // itself. Buttons that share an edge are accepted.
        for (size_t i = 0; i < touchable.size(); ++i)
            for (size_t j = i + 1; j < touchable.size(); ++j)
                EXPECT_FALSE(worldBox(touchable[i]).overlaps(worldBox(touchable[j])))
                    << touchable[i]->getName() << " and " << touchable[j]->getName();
    }
}

// The widgets the screens fill in keep their longest content inside the room drawn for it.
TEST_F(HubLayoutsTest, TextsHaveRoomForTheirLongestContent) {
    struct Case {
        const char* file;
        const char* widget;
        const char* text;
        // The space allowed for the text, in world points: {92, 436, 120, 472} is 28 wide and 36
        // high.
        Box room;
    };
    const char* bar = "GameResHD/MainMenu_1/MainMenu_1.json";
    const char* panel = "GameResHD/hhlldd_1/hhlldd_1.json";
    for (const Case& c : {
             Case{bar, "dengji", "99", {92, 436, 120, 472}},
             Case{bar, "kaixinzhi", "999/999", {152, 436, 212, 472}},
             Case{panel, "nicheng", "一二三四五六七八九十", {125, 360, 308, 386}},
             Case{panel, "dengji", "99", {168, 334, 308, 356}},
             Case{panel, "jingyantiao", "99999/99999", {168, 308, 308, 332}},
             Case{panel, "zuonao", "99999", {99, 261, 153, 283}},
             Case{panel, "shiziliang", "99999", {99, 126, 153, 148}},
             Case{panel, "lumozi", "99999", {116, 58, 200, 82}},
         }) {
        SCOPED_TRACE(std::string(c.widget) + " " + c.text);
        Widget* root = show(c.file);
        ASSERT_NE(root, nullptr);
        auto* text = dynamic_cast<Text*>(helper::seekWidgetByName(root, c.widget));
        ASSERT_NE(text, nullptr);
        // The string is set before the box is measured, so that the check sees the longest content
        // and not the text stored in the layout.
        text->setString(c.text);
        Box b = worldBox(text);
        EXPECT_TRUE(b.inside(c.room)) << b.x0 << "," << b.y0 << " " << b.x1 << "," << b.y1;
        // Drops this layout before the next case, which may load the same file again. Neither root
        // nor text may be used after this.
        scene->removeAllChildren();
    }
}

// The heads the screens swap in are pictures of the same size as the one in the layout.
TEST_F(HubLayoutsTest, SwappedPicturesMatchTheirWidgets) {
    struct Case {
        const char* file;
        const char* widget;
        std::vector<const char*> pictures;
    };
    // The braced list lives until the loop ends, so the references to its cases stay valid
    // throughout.
    for (const Case& c : {
             Case{"GameResHD/MainMenu_1/MainMenu_1.json",
                  "role_tou",
                  {"MainMenu_1/man.png", "MainMenu_1/woman.png"}},
             Case{"GameResHD/hhlldd_1/hhlldd_1.json",
                  "role_tou",
                  {"hhlldd_1/man130.png", "hhlldd_1/woman130.png"}},
             Case{"GameResHD/TipWindows_1/TipWindows_1.json",
                  "touxiang",
                  {"TipWindows_1/nan.png", "TipWindows_1/nv.png"}},
         }) {
        SCOPED_TRACE(c.file);
        Widget* root = show(c.file);
        ASSERT_NE(root, nullptr);
        auto* image = dynamic_cast<ImageView*>(helper::seekWidgetByName(root, c.widget));
        ASSERT_NE(image, nullptr);
        // Taken before the first swap, so each picture is compared with the layout's own size and
        // not with the picture swapped in before it.
        Size size = image->getSize();
        for (const char* picture : c.pictures) {
            // An empty log after the load is what shows that the picture was found.
            Log::clearRecent();
            image->loadTexture(picture);
            EXPECT_TRUE(Log::recent().empty()) << picture;
            EXPECT_EQ(image->describePicture(), picture);
            EXPECT_EQ(image->getSize(), size) << picture;
        }
    }
}

TEST_F(HubLayoutsTest, StatusBarHeadAndButtonTakeTaps) {
    Widget* root = show("GameResHD/MainMenu_1/MainMenu_1.json");
    ASSERT_NE(root, nullptr);
    for (const char* name : {"role_tou", "Button"}) {
        SCOPED_TRACE(name);
        Widget* w = helper::seekWidgetByName(root, name);
        ASSERT_NE(w, nullptr);
        // A new recorder for each widget, so the second one doesn't start with the first one's
        // events.
        uitest::Events events;
        events.listen(w);
        // The middle of the widget, converted to world points because that is where touches are
        // given.
        Vec2 at = w->convertToWorldSpace({w->getSize().width / 2, w->getSize().height / 2});
        uitest::touches()->touchesBegan({{1, at}});
        // The same touch id and the same point as the press, so the release belongs to it and
        // falls inside the widget.
        uitest::touches()->touchesEnded({{1, at}});
        EXPECT_EQ(events.seen,
                  (std::vector<TouchEventType>{TouchEventType::Began, TouchEventType::Ended}));
    }
}

// The experience bar stands upright and fills from the bottom.
TEST_F(HubLayoutsTest, ExperienceBarIsUpright) {
    Widget* root = show("GameResHD/hhlldd_1/hhlldd_1.json");
    ASSERT_NE(root, nullptr);
    auto* bar = dynamic_cast<LoadingBar*>(helper::seekWidgetByName(root, "lv02"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getRotation(), -90);
    // The two ends of the bar's centre line in its own coordinates. After the -90 turn the bar's x
    // axis points up the screen, so both ends share one world x and the far end is higher.
    Vec2 start = bar->convertToWorldSpace({0, bar->getSize().height / 2});
    Vec2 end = bar->convertToWorldSpace({bar->getSize().width, bar->getSize().height / 2});
    // The tolerance absorbs the rounding that rotation brings in.
    EXPECT_NEAR(start.x, end.x, 0.01);
    EXPECT_LT(start.y, end.y);
}

// Each sheet holds the frames the screens ask for, in points; animations end at their gap.
TEST_F(HubLayoutsTest, SheetsHoldTheirFrames) {
    struct Frames {
        const char* pattern;  // a printf pattern, or a plain name when first == last == -1
        int first, last;
        Size points;
    };
    struct Case {
        const char* sheet;
        std::vector<Frames> frames;
        // Names that border the numbered runs and must not exist: for frames 1 to 13 these are
        // 1110000.png and 1110014.png. A frame added past the end of a run without changing its
        // range here fails the test.
        std::vector<const char*> absent;
    };
    for (const Case& c : {
             Case{"role_create.plist",
                  {{"sel_bj.png", -1, -1, {320, 480}},
                   {"name_bj.png", -1, -1, {140, 26}},
                   {"nan.png", -1, -1, {96, 44}},
                   {"nv.png", -1, -1, {96, 44}},
                   {"create.png", -1, -1, {120, 48}},
                   {"11100%02d.png", 1, 13, {150, 190}},
                   {"22200%02d.png", 1, 14, {150, 190}}},
                  {"1110000.png", "1110014.png", "2220000.png", "2220015.png"}},
             Case{"yanbao.plist",
                  {{"shilibaohu.png", -1, -1, {320, 480}}, {"pangxie00%02d.png", 1, 8, {60, 50}}},
                  {"pangxie0009.png"}},
             Case{"menumain.plist",
                  {{"menunj.png", -1, -1, {640, 480}},
                   {"menu_yun.png", -1, -1, {80, 52}},
                   {"54400%02d.png", 0, 7, {60, 60}}},
                  {"5440008.png"}},
         }) {
        SCOPED_TRACE(c.sheet);
        Log::clearRecent();
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(c.sheet));
        EXPECT_TRUE(Log::recent().empty()) << Log::recent().front();
        for (const Frames& f : c.frames) {
            // Both bounds are included, so 1 to 13 tries thirteen names. For a plain name, -1 and
            // -1 both become 0 and the loop runs once.
            for (int i = std::max(f.first, 0); i <= std::max(f.last, 0); ++i) {
                char name[40];
                // A plain name goes through "%s" and is never read as a format. A pattern takes
                // the number in two digits: "11100%02d.png" with 1 gives "1110001.png".
                if (f.first < 0)
                    std::snprintf(name, sizeof name, "%s", f.pattern);
                else
                    std::snprintf(name, sizeof name, f.pattern, i);
                SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
                ASSERT_NE(frame, nullptr) << name;
                EXPECT_EQ(frame->getOriginalSize(), f.points) << name;
            }
        }
        // The cache still holds the frames of sheets loaded in earlier cases, so these names must
        // be missing from those sheets as well.
        for (const char* name : c.absent)
            EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), nullptr) << name;
    }
}

// The hub's menu items are picture files: each mode in its open and closed look, the airship
// and the lock, all of one size per kind.
TEST_F(HubLayoutsTest, HubButtonPicturesExist) {
    struct Case {
        const char* file;
        Size points;
    };
    for (const Case& c : {Case{"main_fanying.png", {66, 56}}, Case{"main_fanying1.png", {66, 56}},
                          Case{"jingji.png", {66, 56}}, Case{"jingji1.png", {66, 56}},
                          Case{"main_jiyi.png", {66, 56}}, Case{"main_jiyi1.png", {66, 56}},
                          Case{"main_shijie.png", {66, 56}}, Case{"main_shijie1.png", {66, 56}},
                          Case{"chuzheng.png", {100, 64}}, Case{"suo.png", {48, 52}}}) {
        SCOPED_TRACE(c.file);
        Texture2D* tex = TextureCache::getInstance()->addImage(c.file);
        ASSERT_NE(tex, nullptr);
        // A size of 66x56 points asks for a file of 132x112 pixels.
        EXPECT_EQ(tex->getPixelsWide(), 2 * c.points.width);
        EXPECT_EQ(tex->getPixelsHigh(), 2 * c.points.height);
    }
}

}  // namespace
