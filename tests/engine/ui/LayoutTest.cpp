/*
 * Draws a Layout through a SoftwareRenderer and reads pixels back to check what ends up on top.
 * Each test builds its nodes under the scene, runs one frame and then samples colours; a property
 * change shows only after another frame. The fixture hands its renderer to the director for the
 * length of a test.
 */
#include <gtest/gtest.h>

#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;

namespace {

class LayoutTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        uitest::director()->setRenderer(&renderer);
    }
    void TearDown() override {
        // The renderer dies with the fixture, so the director must let go of it first.
        uitest::director()->setRenderer(nullptr);
        UiTest::TearDown();
    }
    // The colour at design point (x, y).
    Color4B at(int x, int y) const { return renderer.pixel(x, 479 - y); }
    SoftwareRenderer renderer;
};

bool rgb(Color4B c, uint8_t r, uint8_t g, uint8_t b) {
    return c.r == r && c.g == g && c.b == b;
}

TEST_F(LayoutTest, DrawsColourThenPictureThenChildren) {
    Layout* panel = Layout::create();
    panel->setSize({100, 100});
    panel->setPosition(10, 10);
    panel->setBackGroundColor({255, 0, 0});
    scene->addChild(panel);
    uitest::runFrames(1);
    EXPECT_TRUE(rgb(at(50, 50), 255, 0, 0));
    EXPECT_TRUE(rgb(at(5, 5), 0, 0, 0));

    // panel.png is blue; stretched over the whole panel it hides the colour.
    panel->setBackGroundImage("panel.png");
    ImageView* child = ImageView::create("GameResHD/all_1/beside.png");
    // Relative to the panel at (10, 10), this centres the child on (70, 70); (20, 20) still shows
    // the panel's picture.
    child->setPosition(60, 60);
    panel->addChild(child);
    uitest::runFrames(1);
    EXPECT_TRUE(rgb(at(20, 20), 40, 40, 200));
    EXPECT_TRUE(rgb(at(70, 70), 0, 150, 150));
}

TEST_F(LayoutTest, ClippingCutsChildrenAtTheEdge) {
    Layout* panel = Layout::create();
    panel->setSize({50, 50});
    ImageView* child = ImageView::create("GameResHD/all_1/beside.png");  // 30 x 30
    // Centred on the panel's right edge, the child spans x 35..65: 45 lies inside the panel, 60
    // beyond it.
    child->setPosition(50, 25);
    panel->addChild(child);
    scene->addChild(panel);
    uitest::runFrames(1);
    EXPECT_TRUE(rgb(at(60, 25), 0, 150, 150));
    panel->setClippingEnabled(true);
    uitest::runFrames(1);
    EXPECT_TRUE(rgb(at(45, 25), 0, 150, 150));
    EXPECT_TRUE(rgb(at(60, 25), 0, 0, 0));
}

}  // namespace
