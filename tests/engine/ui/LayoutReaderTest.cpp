/*
 * Loads layouts from JSON files and inline strings through LayoutReader, then checks the widget
 * tree and the log lines that come out. LayoutReaderTest loads one large layout for each test and
 * looks widgets up in it by name or tag, while LayoutReaderErrorTest starts without a layout and
 * feeds in damaged or specially scaled ones. The log is part of the result: many tests count its
 * lines exactly, so it is cleared just before the load being measured. The last two tests change
 * the design resolution first, because the reader scales a file by comparing its design size with
 * the screen's.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/UIHelper.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr const char* kAll = "GameResHD/all_1/all_1.json";

class LayoutReaderTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Texture2D* tex = TextureCache::getInstance()->addImage("panel.png");
        ASSERT_NE(tex, nullptr);
        // The layout names this frame for its "framed" image, so it must be in the cache before
        // the file is loaded. Its 8 x 8 rectangle is the size checked later.
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(tex, {0, 0, 8, 8}),
                                                        "test_frame.png");
        // Drops whatever the set-up logged, so that a test counting lines sees those of the load
        // alone.
        Log::clearRecent();
        root = LayoutReader::widgetFromFile(kAll);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use root
        // without checking it.
        ASSERT_NE(root, nullptr);
    }
    template <typename T>
    T* find(const char* name) {
        // Returns null both for a name that is not in the tree, which is reported here, and for a
        // widget that is not a T, which is not. The report does not stop the test, so T must match
        // the type in the layout.
        Widget* w = helper::seekWidgetByName(root, name);
        EXPECT_NE(w, nullptr) << name;
        return dynamic_cast<T*>(w);
    }
    Widget* root = nullptr;
};

TEST_F(LayoutReaderTest, BuildsEveryWidgetType) {
    struct Case {
        const char* name;
        const char* type;
    };
    for (const Case& c :
         {Case{"all_root", "Layout"}, Case{"go", "Button"}, Case{"pic", "ImageView"},
          Case{"label", "Text"}, Case{"score", "TextBMFont"}, Case{"bar", "LoadingBar"},
          Case{"nick", "TextField"}, Case{"list", "ScrollView"}, Case{"pages", "PageView"},
          Case{"hidden_panel", "Layout"}}) {
        Widget* w = helper::seekWidgetByName(root, c.name);
        ASSERT_NE(w, nullptr) << c.name;
        // Compares the exact type name; a dynamic_cast would also accept a derived class.
        EXPECT_EQ(w->typeName(), c.type) << c.name;
    }
    // This widget lies in the scroll view's inner container, so the search by tag has to descend
    // into it. The next line shows that the search includes the widget it starts from.
    EXPECT_EQ(helper::seekWidgetByTag(root, 181)->getName(), "in_list");
    EXPECT_EQ(helper::seekWidgetByTag(root, 1), root);
}

TEST_F(LayoutReaderTest, ReadsCommonProperties) {
    auto* l = dynamic_cast<Layout*>(root);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getSize(), Size(320, 480));
    EXPECT_EQ(l->getBackGroundColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(l->getBackGroundColorOpacity(), 200);

    auto* framed = find<ImageView>("framed");
    EXPECT_EQ(framed->getTag(), 13);
    EXPECT_EQ(framed->getPosition(), Vec2(100, 40));
    EXPECT_EQ(framed->getScaleX(), 2);
    EXPECT_EQ(framed->getScaleY(), 0.5f);
    EXPECT_EQ(framed->getRotation(), 90);
    EXPECT_EQ(framed->describePicture(), "test_frame.png");
    // The size stays that of the 8 x 8 frame: the scales of 2 and 0.5 are kept apart from it.
    EXPECT_EQ(framed->getSize(), Size(8, 8));

    auto* pic = find<ImageView>("pic");
    EXPECT_EQ(pic->getAnchorPoint(), Vec2(0, 0));
    EXPECT_TRUE(pic->isTouchEnabled());
    // Not among the resources: found beside the layout file.
    EXPECT_EQ(pic->describePicture(), "GameResHD/all_1/beside.png");
    EXPECT_EQ(pic->getSize(), Size(30, 30));

    Widget* hidden = find<Layout>("hidden_panel");
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(static_cast<Layout*>(hidden)->isClippingEnabled());
    EXPECT_EQ(hidden->describePicture(), "panel.png");
    Widget* deep = find<Button>("deep");
    EXPECT_EQ(deep->getOpacity(), 128);
    EXPECT_EQ(deep->getLocalZOrder(), 3);
}

TEST_F(LayoutReaderTest, ReadsTypeProperties) {
    auto* go = find<Button>("go");
    EXPECT_EQ(go->getTitleText(), "开始");
    EXPECT_EQ(go->describePicture(), "btn_n.png");
    EXPECT_EQ(go->getSize(), Size(40, 20));
    EXPECT_TRUE(go->isEnabled());
    auto* off = find<Button>("off");
    EXPECT_FALSE(off->isEnabled());
    // Being disabled in the file is enough to show the disabled picture; no touch or later call is
    // needed.
    EXPECT_EQ(off->describePicture(), "btn_d.png");

    auto* label = find<Text>("label");
    EXPECT_EQ(label->getString(), "你好");
    EXPECT_EQ(label->getFontSize(), 16);
    EXPECT_EQ(label->getColor(), (Color3B{0, 255, 0}));

    auto* score = find<TextBMFont>("score");
    EXPECT_EQ(score->getString(), "0123");
    // Four digits share a width of 32, 8 on average, so the widget takes its size from its text.
    EXPECT_EQ(score->getSize(), Size(32, 12));
    EXPECT_EQ(score->describePicture(), "digits.png");

    auto* bar = find<LoadingBar>("bar");
    EXPECT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(bar->getDirection(), LoadingBarDir::Right);

    auto* nick = find<TextField>("nick");
    EXPECT_EQ(nick->getPlaceHolder(), "名字");
    EXPECT_TRUE(nick->isMaxLengthEnabled());
    EXPECT_EQ(nick->getMaxLength(), 10);
    EXPECT_EQ(nick->getSize(), Size(120, 24));

    auto* list = find<ScrollView>("list");
    EXPECT_EQ(list->getDirection(), ScrollViewDir::Vertical);
    EXPECT_EQ(list->getInnerContainerSize(), Size(100, 200));
    EXPECT_EQ(list->getInnerContainer()->getPosition(), Vec2(0, 0));
    // Children listed under the scroll view are attached to its inner container, not to the view
    // itself, so that they move with the scrolled content.
    EXPECT_EQ(find<Button>("in_list")->getParent(), list->getInnerContainer());

    auto* pages = find<PageView>("pages");
    // Fatal, because the lines below fetch pages 0 and 2.
    ASSERT_EQ(pages->getPageCount(), 3u);
    EXPECT_EQ(pages->getPage(0)->getName(), "page1");
    EXPECT_EQ(find<ImageView>("page3_image")->getParent(), pages->getPage(2));
}

TEST_F(LayoutReaderTest, UnknownTypesAndMissingPicturesAreLoggedNotFatal) {
    EXPECT_EQ(helper::seekWidgetByName(root, "mystery"), nullptr);
    EXPECT_TRUE(Log::contains("unknown widget type 'Sparkle'"));
    Widget* deep = find<Button>("deep");
    EXPECT_EQ(deep->describePicture(), "");
    EXPECT_TRUE(Log::contains("no_such.png"));
    // One line for the unknown type and one for the missing picture. An exact count also proves
    // that the rest of the layout loads silently. The unknown widget is left out of the tree,
    // while the button with the missing picture stays, showing none.
    EXPECT_EQ(Log::recent().size(), 2u);
}

TEST_F(LayoutReaderTest, LoadedButtonsWorkThroughATouchGroup) {
    TouchGroup* group = TouchGroup::create();
    group->addWidget(root);
    scene->addChild(group);
    uitest::Events e;
    e.listen(group->getWidgetByName("go"));
    tap(160, 400);
    // The listener is on "go" alone, so one Began and Ended pair means that this tap did not reach
    // it.
    tap(60, 400);  // the disabled one beside it
    EXPECT_EQ(e.seen, (std::vector<TouchEventType>{TouchEventType::Began, TouchEventType::Ended}));
}

// Adds nothing to the base fixture, so its tests begin without the big layout and without the two
// lines that loading it logs.
class LayoutReaderErrorTest : public uitest::UiTest {};

TEST_F(LayoutReaderErrorTest, BadFilesGiveNothingAndOneLine) {
    struct Case {
        const char* file;
        const char* logged;
    };
    // One file for each stage that can fail: reading it, parsing it and finding the root. Each
    // stage must stop the load, or a second line would follow and break the count of 1.
    for (const Case& c : {Case{"GameResHD/none_1/none_1.json", "cannot read layout"},
                          Case{"GameResHD/all_1/broken.json", "is not valid JSON"},
                          Case{"GameResHD/all_1/noroot.json", "no \"root\""}}) {
        Log::clearRecent();
        EXPECT_EQ(LayoutReader::widgetFromFile(c.file), nullptr) << c.file;
        EXPECT_EQ(Log::recent().size(), 1u) << c.file;
        EXPECT_TRUE(Log::contains(c.logged)) << c.file;
        EXPECT_TRUE(Log::contains(c.file)) << c.file;
    }
}

TEST_F(LayoutReaderErrorTest, MalformedPropertiesAreLoggedAndIgnored) {
    Widget* w = LayoutReader::widgetFromString(
        R"({"root": {"type": "Button", "name": "b", "position": [1], "normal": 5,
                     "children": {"type": "Text"}}})",
        "inline.json");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getPosition(), Vec2(0, 0));
    EXPECT_EQ(w->getChildrenCount(), 0u);
    // One line each for the one-element position, the picture given as a number and the children
    // given as an object. The button itself survives all three.
    EXPECT_EQ(Log::recent().size(), 3u);
    EXPECT_TRUE(Log::contains("'position' must be [number, number]"));
    EXPECT_TRUE(Log::contains("'children' must be an array"));

    Log::clearRecent();
    // An unknown child is merely left out of its parent, but an unknown root leaves no widget to
    // return, so the result is null.
    EXPECT_EQ(LayoutReader::widgetFromString(R"({"root": {"type": "Nope"}})", "x.json"), nullptr);
    EXPECT_EQ(Log::recent().size(), 1u);
}

// Properties of the wrong type or range: each is ignored with one line and the widget keeps
// its default, instead of jsoncpp's conversion throwing out of the reader.
TEST_F(LayoutReaderErrorTest, WrongTypesAndRangesAreIgnoredWithOneLine) {
    // The property is a raw JSON fragment, a quoted name with its value, that is pasted into the
    // root object. keptDefault tells whether the widget still has the value it would have without
    // that property.
    struct Case {
        const char* property;
        const char* logged;
        std::function<bool(Widget*)> keptDefault;
    };
    // Covers wrong types as well as numbers that do not fit: 3000000000 is above the largest
    // 32-bit int, 2147483647, and 1e300 is beyond the range of a float. The last two cases check
    // just the log line, so their keptDefault returns true.
    const Case cases[] = {
        {R"("tag": "ten")", "'tag' must be a whole number",
         [](Widget* w) { return w->getTag() == -1; }},
        {R"("tag": 3000000000)", "'tag' must be a whole number",
         [](Widget* w) { return w->getTag() == -1; }},
        {R"("tag": 1.5)", "'tag' must be a whole number",
         [](Widget* w) { return w->getTag() == -1; }},
        {R"("opacity": 1e10)", "'opacity' must be a whole number from 0 to 255",
         [](Widget* w) { return w->getOpacity() == 255; }},
        {R"("opacity": -1)", "'opacity' must be a whole number from 0 to 255",
         [](Widget* w) { return w->getOpacity() == 255; }},
        {R"("z": [1])", "'z' must be a whole number",
         [](Widget* w) { return w->getLocalZOrder() == 0; }},
        {R"("visible": "no")", "'visible' must be true or false",
         [](Widget* w) { return w->isVisible(); }},
        {R"("rotation": {})", "'rotation' must be a number",
         [](Widget* w) { return w->getRotation() == 0; }},
        {R"("position": [1e300, 0])", "'position' must be [number, number]",
         [](Widget* w) { return w->getPosition() == Vec2(0, 0); }},
        {R"("name": [])", "'name' must be a text", [](Widget* w) { return w->getName().empty(); }},
        {R"("text": 7)", "'text' must be a text",
         [](Widget* w) { return static_cast<Text*>(w)->getString().empty(); }},
        {R"("fontSize": 1e9)", "'fontSize' must be a", [](Widget*) { return true; }},
        {R"("color": [1e10, 0, 0])", "'color' must be [r, g, b]", [](Widget*) { return true; }},
    };
    for (const Case& c : cases) {
        Log::clearRecent();
        // The first case becomes {"root": {"type": "Text", "tag": "ten"}}. The root has to be a
        // Text because the "text" case casts the widget to Text without a check.
        std::string json = std::string(R"({"root": {"type": "Text", )") + c.property + "}}";
        Widget* w = LayoutReader::widgetFromString(json, "inline.json");
        ASSERT_NE(w, nullptr) << c.property;
        EXPECT_EQ(Log::recent().size(), 1u) << c.property;
        EXPECT_TRUE(Log::contains(c.logged)) << c.property;
        EXPECT_TRUE(c.keptDefault(w)) << c.property;
    }
}

TEST_F(LayoutReaderErrorTest, DeepNestingGivesNothingOrStopsWithOneLine) {
    // Wraps one plain widget in depth parents, so nested(1) is a root with a single child. Each
    // parent opens an object and an array, so the JSON is about twice as deep as the widget tree.
    auto nested = [](int depth) {
        std::string json = R"({"root": )";
        for (int i = 0; i < depth; ++i) json += R"({"type": "Widget", "children": [)";
        json += R"({"type": "Widget"})";
        for (int i = 0; i < depth; ++i) json += "]}";
        return json + "}";
    };
    Log::clearRecent();
    // 5000 parents mean over 10000 open brackets, which the parser itself refuses, so this is
    // logged as invalid JSON and no tree is built.
    EXPECT_EQ(LayoutReader::widgetFromString(nested(5000), "deep.json"), nullptr);
    EXPECT_EQ(Log::recent().size(), 1u);
    EXPECT_TRUE(Log::contains("is not valid JSON"));

    Log::clearRecent();
    // 90 parents get through the parser and meet the reader's own limit instead. The reader keeps
    // what it has built above the limit and logs once.
    Widget* w = LayoutReader::widgetFromString(nested(90), "deep.json");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Log::recent().size(), 1u);
    EXPECT_TRUE(Log::contains("nested deeper than"));
    int depth = 0;
    // Follows the first child down until a node has none. The full chain would count 90 steps, so
    // a result of at most 65 shows that it was cut.
    for (Node* n = w; !n->getChildren().empty(); n = n->getChildren().front()) ++depth;
    EXPECT_LE(depth, 65);
}

}  // namespace

TEST_F(LayoutReaderErrorTest, AFileForHalfTheDesignAreaIsScaledUpButNotItsPictures) {
    // The large tablet lays the 320x480 design out at 640x960 points.
    uitest::director()->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    const char* json = R"({"designSize": [320, 480], "root": {"type": "Layout", "size": [320, 480],
        "children": [
          {"type": "ImageView", "name": "pic", "position": [10, 20], "image": "panel.png"},
          {"type": "Text", "name": "label", "position": [100, 50], "fontSize": 14, "text": "a"},
          {"type": "Button", "name": "sized", "position": [160, 110], "size": [200, 60]}]}})";
    struct Case {
        const char* designSize;
        float unit;
    };
    // The factor is the screen's design height over the file's: 960 / 480 = 2 and 960 / 960 = 1. A
    // zero size gives no usable ratio and leaves the file unscaled.
    for (const Case& c : {Case{"[320, 480]", 2}, Case{"[640, 960]", 1}, Case{"[0, 0]", 1}}) {
        SCOPED_TRACE(c.designSize);
        std::string text = json;
        // find stops at the first match, the designSize value, so the root's own size, written
        // with the same 10 characters, stays 320 x 480 in each case.
        text.replace(text.find("[320, 480]"), 10, c.designSize);
        Widget* root = LayoutReader::widgetFromString(text, "half.json");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getSize(), Size(320 * c.unit, 480 * c.unit));
        Widget* pic = helper::seekWidgetByName(root, "pic");
        EXPECT_EQ(pic->getPosition(), Vec2(10 * c.unit, 20 * c.unit));
        // The picture keeps its own 16 x 16 whatever the factor; positions, font sizes and
        // explicit sizes are what scale.
        EXPECT_EQ(pic->getContentSize(), Size(16, 16));
        auto* label = static_cast<Text*>(helper::seekWidgetByName(root, "label"));
        EXPECT_FLOAT_EQ(label->getFontSize(), 14 * c.unit);
        EXPECT_EQ(helper::seekWidgetByName(root, "sized")->getSize(),
                  Size(200 * c.unit, 60 * c.unit));
    }
}

// A damaged design size would multiply every size by the screen's height: the file is laid out
// unscaled (one line), and no font grows past the cap however the layout is scaled.
TEST_F(LayoutReaderErrorTest, ADesignSizeFarBelowTheScreenAndTheFontCapAreBounded) {
    uitest::director()->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    struct Case {
        const char* designSize;
        int fontSize;
        float font;  // as laid out
        bool logged;
    };
    // With a height of 960 the ratios are 960, 320, 4 and 2. The first two are rejected with a
    // line and the font stays as written; the third gives 14 * 4 = 56; the last would give 400 * 2
    // = 800 and is capped at 512.
    const Case cases[] = {
        {"[320, 1]", 14, 14, true},
        {"[320, 3]", 512, 512, true},
        {"[320, 240]", 14, 14 * 4, false},
        {"[320, 480]", 400, 512, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.designSize);
        Log::clearRecent();
        std::string text = std::string(R"({"designSize": )") + c.designSize +
                           R"(, "root": {"type": "Layout", "size": [320, 480], "children": [
              {"type": "Text", "name": "label", "fontSize": )" +
                           std::to_string(c.fontSize) + R"(, "text": "a"}]}})";
        Widget* root = LayoutReader::widgetFromString(text, "tiny.json");
        ASSERT_NE(root, nullptr);
        auto* label = static_cast<Text*>(helper::seekWidgetByName(root, "label"));
        EXPECT_FLOAT_EQ(label->getFontSize(), c.font);
        // Compared with the flag rather than just expected, so an accepted ratio that logs the
        // warning fails too.
        EXPECT_EQ(Log::contains("tiny.json: a designSize height of"), c.logged);
    }
}
