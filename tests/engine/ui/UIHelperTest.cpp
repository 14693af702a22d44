/*
 * Checks that widget searches by name or tag start with the root itself, go depth first, and
 * return null for no match or a null root.
 */
#include <gtest/gtest.h>

#include "engine/ui/Layout.h"
#include "engine/ui/UIHelper.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;

namespace {

class UIHelperTest : public uitest::UiTest {};

TEST_F(UIHelperTest, SeeksDepthFirstThroughAnyNodes) {
    Layout* root = Layout::create();
    root->setName("root");
    root->setTag(1);
    Layout* first = Layout::create();
    first->setName("panel");
    // A plain node between two widgets must not stop the search. The twin below it is three levels
    // down and still found before the one directly under the root, which a level-by-level search
    // would return first.
    Node* plain = Node::create();
    Widget* deep = Widget::create();
    deep->setName("twin");
    deep->setTag(7);
    Widget* later = Widget::create();
    later->setName("twin");
    later->setTag(7);
    // Its name matches, but it is no widget, so the search must pass it over.
    Node* notWidget = Node::create();
    notWidget->setName("plain");
    root->addChild(first);
    first->addChild(plain);
    plain->addChild(deep);
    root->addChild(later);
    root->addChild(notWidget);

    EXPECT_EQ(helper::seekWidgetByName(root, "root"), root);
    EXPECT_EQ(helper::seekWidgetByName(root, "twin"), deep);
    EXPECT_EQ(helper::seekWidgetByTag(root, 7), deep);
    EXPECT_EQ(helper::seekWidgetByTag(root, 1), root);
    EXPECT_EQ(helper::seekWidgetByName(root, "plain"), nullptr);
    EXPECT_EQ(helper::seekWidgetByName(root, "missing"), nullptr);
    EXPECT_EQ(helper::seekWidgetByTag(root, 99), nullptr);
    EXPECT_EQ(helper::seekWidgetByName(nullptr, "root"), nullptr);
}

}  // namespace
