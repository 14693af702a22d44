/*
 * Drives the small screen toolkit inside a running test scene: a layout is loaded under a node,
 * its widgets are looked up and tapped, and the host screen beneath counts the touches that get
 * past it. Failed lookups are checked through two channels, a recording callback and the recent
 * log. Further tests ask which screen counts as shown while one replaces another, and build the
 * registered boxes one by one. The last test needs no scene: it compares the box registry with the
 * command table in the driver's guide.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"
#include "kit/BoxRegistry.h"
#include "kit/ScreenLayout.h"
#include "kit/ShownScreen.h"
#include "kit/Tags.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

namespace {
const char* const kTipLayout = "GameResHD/TipWindows_1/TipWindows_1.json";
}

class ScreenKitTest : public ScreenTestEnv {
  protected:
    // Records instead of failing: these tests connect missing widgets on purpose.
    void recordMissing() {
        missing_.clear();
        // The callback captures the fixture, so it must not be called once the fixture is
        // destroyed. A record is the file and the name joined by a space, the form the tests
        // compare against.
        kit::ScreenLayout::setMissingWidgetCheck(
            [this](const std::string& file, const std::string& name) {
                missing_.push_back(file + " " + name);
            });
    }
    std::vector<std::string> missing_;
};

TEST_F(ScreenKitTest, AModalLayoutTakesTouchesAheadOfMenusAndFindsItsWidgets) {
    HostScreen* host = openHost();
    Node* box = Node::create();
    host->addChild(box, 10);
    kit::ScreenLayout layout;
    ASSERT_TRUE(layout.load(box, kTipLayout));
    ASSERT_NE(layout.group(), nullptr);
    EXPECT_EQ(layout.group()->getParent(), box);
    EXPECT_EQ(layout.group()->getTouchPriority(), kit::kAheadOfMenus);
    EXPECT_TRUE(layout.group()->isClaimsEveryTouch());
    EXPECT_EQ(layout.widget("ok"), layout.widgetAs<ui::Widget>("ok"));
    EXPECT_EQ(layout.widget("no such widget"), nullptr);

    int presses = 0;
    // Installed before the first connect, so the empty list after connecting "ok" shows that a
    // widget the layout has records nothing.
    recordMissing();
    EXPECT_TRUE(layout.onRelease("ok", [&presses](Ref*) { ++presses; }));
    EXPECT_TRUE(missing_.empty());
    Log::clearRecent();
    EXPECT_FALSE(layout.onRelease("no such widget", [](Ref*) {}));
    // A connected widget the layout lacks is said once, naming the file, and checked.
    EXPECT_EQ(missing_, std::vector<std::string>{std::string(kTipLayout) + " no such widget"});
    ASSERT_EQ(Log::recent().size(), 1u);
    EXPECT_EQ(Log::recent()[0], std::string("ScreenLayout: ") + kTipLayout +
                                    " has no widget 'no such widget' that its screen connects");
    tapNode(layout.widget("ok"));
    EXPECT_EQ(presses, 1);
    tap(5, 5);  // off the box's buttons: claimed, and nothing below reacts
    EXPECT_EQ(host->presses, 0);
    // The list mixes a present and an absent name: the absent one must not keep "ok" from being
    // hidden.
    layout.show({"ok", "no such widget"}, false);
    EXPECT_FALSE(layout.widget("ok")->isVisible());
}

TEST_F(ScreenKitTest, ASharedLayoutLetsOtherTouchesThrough) {
    HostScreen* host = openHost();
    Node* bar = Node::create();
    host->addChild(bar, 10);
    kit::ScreenLayout layout;
    ASSERT_TRUE(layout.load(bar, kTipLayout, kit::ScreenLayout::Touches::Shared));
    EXPECT_FALSE(layout.group()->isClaimsEveryTouch());
    // The same tap leaves the count at 0 under a modal layout; here it reaches the host and counts
    // 1.
    tap(5, 5);
    EXPECT_EQ(host->presses, 1);
}

TEST_F(ScreenKitTest, AMissingLayoutAddsNothingAndFindsNothing) {
    HostScreen* host = openHost();
    // Counted before the load, so a group left behind by the failed load would show up as an extra
    // child.
    size_t children = host->getChildrenCount();
    kit::ScreenLayout layout;
    EXPECT_FALSE(layout.load(host, "GameResHD/none/none.json"));
    EXPECT_EQ(host->getChildrenCount(), children);
    EXPECT_EQ(layout.widget("ok"), nullptr);
    recordMissing();
    EXPECT_FALSE(layout.onRelease("ok", [](Ref*) {}));
    EXPECT_EQ(missing_.size(), 1u);
    // There is no result to check: the call has to return normally although no widget was loaded.
    layout.setText("ok", "x");
    EXPECT_TRUE(Log::contains("none.json"));
}

TEST_F(ScreenKitTest, TheShownScreenIsTheIncomingOneDuringATransition) {
    EXPECT_EQ(kit::shownScreen(), nullptr);
    HostScreen* first = openHost();
    EXPECT_EQ(kit::shownScreen(), first);
    EXPECT_TRUE(kit::isShown(first));
    HostScreen* second = HostScreen::create();
    SceneManager::SharedSceneManager()->GoLayer(second, 25);
    // One step must start the transition without ending it. The assertion after it guards this,
    // since outside a transition the checks would say nothing about the incoming screen.
    step();
    ASSERT_NE(dynamic_cast<TransitionScene*>(scene()), nullptr);
    EXPECT_EQ(kit::shownScreen(), second);
    EXPECT_TRUE(kit::isShown(second));
    EXPECT_FALSE(kit::isShown(first));
    EXPECT_FALSE(kit::isShown(nullptr));
}

TEST_F(ScreenKitTest, EveryRegisteredBoxBuildsUnderItsName) {
    // An empty registry would let the loop pass without testing a box.
    ASSERT_FALSE(kit::boxRegistry().empty());
    for (const kit::BoxEntry& entry : kit::boxRegistry()) {
        SCOPED_TRACE(entry.name);
        HostScreen* host = openHost();
        // Addresses are compared, so findBox must return the registry's own entry and not a copy;
        // the loop takes entries by reference for the same reason.
        EXPECT_EQ(kit::findBox(entry.name), &entry);
        Node* box = entry.build(1);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->typeName(), entry.name);
        host->addChild(box, entry.z);
        step();
        EXPECT_FALSE(Director::getInstance()->isPaused()) << "a box runs once it is added";
    }
    EXPECT_EQ(kit::findBox("NoSuchBox"), nullptr);
}

// The driver's guide lists the boxes `open` knows: every registered box, and no screen or box
// class that is not registered.
TEST(DriverGuide, OpenNamesEveryRegisteredBox) {
    namespace fs = std::filesystem;
    std::ifstream in(std::string(SPROUT_SOURCE) + "/docs/driver.md");
    ASSERT_TRUE(in) << "docs/driver.md";
    std::string row;
    // Keeps the table row that starts with the open command; if several lines matched, the last
    // would win.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("| `open BOX", 0) == 0) row = line;
    ASSERT_FALSE(row.empty()) << "no row for `open BOX` in docs/driver.md";
    std::set<std::string> named;
    // Matches a lone identifier between backquotes. The command itself holds a space, so it is not
    // taken for a box name.
    const std::regex quoted("`([A-Za-z_][A-Za-z_0-9]*)`");
    for (std::sregex_iterator m(row.begin(), row.end(), quoted), end; m != end; ++m)
        named.insert((*m)[1]);
    std::set<std::string> classes;  // every class with a header of its name under Classes/
    for (const auto& f : fs::recursive_directory_iterator(std::string(SPROUT_SOURCE) + "/Classes"))
        if (f.path().extension() == ".h") classes.insert(f.path().stem().string());
    std::set<std::string> registered;
    for (const kit::BoxEntry& entry : kit::boxRegistry()) {
        registered.insert(entry.name);
        EXPECT_TRUE(named.count(entry.name)) << entry.name << " is registered but not in the guide";
    }
    // The reverse direction: a quoted word counts as a box name if a header under Classes/ bears
    // it, so other quoted words in the row are skipped.
    for (const std::string& name : named) {
        if (classes.count(name)) {
            EXPECT_TRUE(registered.count(name)) << name << " is in the guide but not registered";
        }
    }
}
