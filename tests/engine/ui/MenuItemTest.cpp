/*
 * Exercises the kinds of menu item: sprite, image, font, label and toggle. Most tests drive an
 * item directly through selected, setEnabled or activate and then look at which child is visible,
 * its text or its size; one goes through a Menu with real touches. Creation failures are checked
 * by a null result together with the log. The font name and size for new font items are static
 * state, which the fixture saves and restores around each test.
 */
#include <gtest/gtest.h>

#include "engine/render/Label.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

class MenuItemTest : public uitest::UiTest {
  protected:
    void TearDown() override {
        // The font settings are shared by all font items, so a value left here would leak into
        // later tests.
        MenuItemFont::setFontName(savedFont);
        MenuItemFont::setFontSize(savedSize);
        UiTest::TearDown();
    }
    // The member initialisers run when the fixture is constructed, before the test body can change
    // the fonts.
    std::string savedFont = MenuItemFont::fontName();
    int savedSize = MenuItemFont::fontSize();
};

TEST_F(MenuItemTest, PictureStemDropsFolderAndExtension) {
    struct Case {
        const char* picture;
        const char* stem;
    };
    // Only a dot after the last slash starts an extension: "a.b/c" gives "c", not "a". A name
    // without a dot and an empty name come back unchanged.
    for (const Case& c :
         {Case{"chuzheng.png", "chuzheng"}, Case{"hub/main_jiyi1.png", "main_jiyi1"},
          Case{"a.b/c", "c"}, Case{"noext", "noext"}, Case{"", ""}}) {
        EXPECT_EQ(pictureStem(c.picture), c.stem) << c.picture;
    }
}

TEST_F(MenuItemTest, SpriteItemShowsTheImageOfItsState) {
    Sprite* n = Sprite::create("btn_n.png");
    Sprite* s = Sprite::create("btn_p.png");
    Sprite* d = Sprite::create("btn_d.png");
    MenuItemSprite* item = MenuItemSprite::create(n, s, d);
    ASSERT_NE(item, nullptr);
    // The item takes its name from the stem of the normal picture.
    EXPECT_EQ(item->getName(), "btn_n");
    EXPECT_EQ(item->getContentSize(), Size(40, 20));
    // The item is still at (0, 0) and the rectangle is centred on its position, so a 40 x 20 item
    // starts at (-20, -10).
    EXPECT_EQ(item->rect(), Rect(-20, -10, 40, 20));

    struct Case {
        bool enabled, selected;
        Node* shown;
    };
    // The same item goes through all three states in turn, so each step must also hide the image
    // shown by the step before.
    for (const Case& c : {Case{true, false, n}, Case{true, true, s}, Case{false, false, d}}) {
        item->setEnabled(c.enabled);
        c.selected ? item->selected() : item->unselected();
        EXPECT_TRUE(c.shown->isVisible());
        for (Node* other : {static_cast<Node*>(n), static_cast<Node*>(s), static_cast<Node*>(d)}) {
            if (other != c.shown) {
                EXPECT_FALSE(other->isVisible());
            }
        }
        EXPECT_EQ(item->describePicture(), static_cast<Sprite*>(c.shown)->describePicture());
    }
}

TEST_F(MenuItemTest, SpriteItemWithoutOptionalImagesFallsBackToNormal) {
    Sprite* n = Sprite::create("btn_n.png");
    MenuItemSprite* item = MenuItemSprite::create(n, nullptr);
    item->selected();
    // With neither a selected nor a disabled image, the normal one has to stay visible or the item
    // would vanish.
    EXPECT_TRUE(n->isVisible());
    item->setEnabled(false);
    EXPECT_TRUE(n->isVisible());
    // The normal image is the one that is required; a selected image alone does not make an item.
    EXPECT_EQ(MenuItemSprite::create(nullptr, n), nullptr);
}

TEST_F(MenuItemTest, ImageItemNeedsItsNormalPicture) {
    MenuItemImage* ok = MenuItemImage::create("btn_n.png", "btn_p.png", "btn_d.png");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getName(), "btn_n");
    EXPECT_EQ(Log::recent().size(), 0u);

    EXPECT_EQ(MenuItemImage::create("missing.png", "btn_p.png"), nullptr);
    EXPECT_TRUE(Log::contains("missing.png"));

    // The log still holds the missing.png failure, which would spoil the count below.
    Log::clearRecent();
    MenuItemImage* partial = MenuItemImage::create("btn_n.png", "gone.png", [](Ref*) {});
    ASSERT_NE(partial, nullptr);
    // A missing pressed picture costs one log entry and leaves that image null, but the item is
    // still made.
    EXPECT_EQ(partial->getSelectedImage(), nullptr);
    EXPECT_EQ(Log::recent().size(), 1u);
    EXPECT_TRUE(Log::contains("gone.png"));
}

TEST_F(MenuItemTest, ImageItemFiresThroughAMenu) {
    int fired = 0;
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    MenuItemImage* item = MenuItemImage::create("btn_n.png", "btn_p.png", [&](Ref*) { ++fired; });
    item->setPosition(100, 100);
    menu->addChild(item);
    scene->addChild(menu);
    // The item covers x 80..120 and y 90..110, so (115, 105) hits it while the later tap at x 125
    // misses, and fired stays at 1.
    down(115, 105);
    EXPECT_EQ(item->describePicture(), "btn_p.png");
    up(115, 105);
    EXPECT_EQ(item->describePicture(), "btn_n.png");
    tap(125, 100);
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuItemTest, FontItemsUseTheFontSetBeforeTheyAreCreated) {
    MenuItemFont::setFontName("黑体");
    MenuItemFont::setFontSize(18);
    // An item takes the static font as it is at creation; the changes that follow reach b but not
    // a.
    MenuItemFont* a = MenuItemFont::create("开始");
    MenuItemFont::setFontName("Marker");
    MenuItemFont::setFontSize(30);
    MenuItemFont* b = MenuItemFont::create("退出", [](Ref*) {});

    EXPECT_EQ(MenuItemFont::fontName(), "Marker");
    EXPECT_EQ(MenuItemFont::fontSize(), 30);
    auto* la = static_cast<Label*>(a->getLabel());
    auto* lb = static_cast<Label*>(b->getLabel());
    EXPECT_EQ(la->getFontName(), "黑体");
    EXPECT_EQ(la->getFontSize(), 18);
    EXPECT_EQ(lb->getFontName(), "Marker");
    EXPECT_EQ(lb->getFontSize(), 30);
    EXPECT_EQ(a->fontNameObj(), "黑体");
    EXPECT_EQ(a->getString(), "开始");
    EXPECT_EQ(a->getName(), "开始");

    // Changes this item's own label and leaves the static size for later items at 30.
    a->setFontSizeObj(24);
    EXPECT_EQ(la->getFontSize(), 24);
    EXPECT_EQ(MenuItemFont::fontSize(), 30);
}

TEST_F(MenuItemTest, LabelItemTakesNewTextAndSizeAndGreysWhenDisabled) {
    LabelAtlas* digits = LabelAtlas::create("12", "digits.png", 8, 12, '0');
    ASSERT_NE(digits, nullptr);
    MenuItemLabel* item = MenuItemLabel::create(digits);
    // Each character is 8 wide, so "12" measures 16 and "1234" measures 32; the item must follow
    // its label's size.
    EXPECT_EQ(item->getContentSize(), Size(16, 12));
    item->setString("1234");
    EXPECT_EQ(item->getString(), "1234");
    EXPECT_EQ(item->getContentSize(), Size(32, 12));

    item->selected();
    EXPECT_GT(item->getScale(), 1.0f);
    item->unselected();
    EXPECT_EQ(item->getScale(), 1.0f);

    item->setEnabled(false);
    EXPECT_EQ(digits->getColor(), item->getDisabledColor());
    item->setEnabled(true);
    EXPECT_EQ(digits->getColor(), (Color3B{255, 255, 255}));

    Node* plain = Node::create();
    // A plain Node has no text to set, so setString only logs a message.
    MenuItemLabel* odd = MenuItemLabel::create(plain);
    odd->setString("x");
    EXPECT_TRUE(Log::contains("takes no text"));
}

TEST_F(MenuItemTest, ToggleCyclesOnActivateAndReportsTheNewIndex) {
    std::vector<unsigned> seen;
    // Declared before the item is made because the callback captures it by reference and reads it
    // when fired, by which time it is assigned.
    MenuItemToggle* t = nullptr;
    MenuItemFont* on = MenuItemFont::create("开");
    MenuItemFont* off = MenuItemFont::create("关");
    MenuItem* third = MenuItem::create();
    t = MenuItemToggle::createWithCallback([&](Ref*) { seen.push_back(t->getSelectedIndex()); }, on,
                                           off, third);
    ASSERT_EQ(t->getSubItems().size(), 3u);
    EXPECT_EQ(t->selectedItem(), on);
    EXPECT_EQ(on->getParent(), t);
    EXPECT_EQ(t->getName(), "开");

    // Four activations over three items wrap once, from 0 through 1, 2, 0 to 1. The callback runs
    // after the switch, so it sees the new index.
    for (int i = 0; i < 4; ++i) t->activate();
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 2, 0, 1}));
    EXPECT_EQ(off->getParent(), t);
    // Only the selected sub-item is a child of the toggle; the others are detached.
    EXPECT_EQ(on->getParent(), nullptr);

    // An index past the last sub-item is ignored, and the selection stays at 1.
    t->setSelectedIndex(7);
    EXPECT_EQ(t->getSelectedIndex(), 1u);
    t->setSelectedIndex(0);
    EXPECT_EQ(t->describeText(), "开");

    t->setEnabled(false);
    t->activate();
    EXPECT_EQ(t->getSelectedIndex(), 0u);
    // Disabling reaches the sub-items that are not shown as well, so none comes back enabled after
    // a switch.
    EXPECT_FALSE(off->isEnabled());
}

}  // namespace
