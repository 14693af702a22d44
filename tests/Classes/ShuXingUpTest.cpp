/*
 * Checks the box that shows a raised attribute: the old number gives way to the new one, an arrow
 * plays, and the flag that called for the box is cleared afterwards. What it shows comes from two
 * places, the play state for the type and old value and the role for the new value, so both must
 * be filled before the box is created. Time is moved by hand, which lets the tests look just
 * before and just after each change.
 */
#include <gtest/gtest.h>

#include "adventure/ShuXingUp.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Widget.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

// Puts the box on a host screen that counts presses, so a touch that slips through shows up there.
class ShuXingUpTest : public ScreenTestEnv {
  protected:
    // The box over a host screen, as a result box adds it once the server raised `type`.
    ShuXingUp* openBox(int type, int before) {
        PlayState* play = GameData::SharedGameData()->play;
        // Set before create(), which reads them to choose the picture and the first number.
        play->attrType = type;
        play->attrBefore = before;
        play->attrRaised = 1;
        HostScreen* host = openHost();
        host_ = host;
        ShuXingUp* box = ShuXingUp::create();
        if (box) host->addChild(box, 1001);
        step();
        return box;
    }
    std::string value(ShuXingUp* box) {
        // Gives "(none)" when the label is missing, so that a failure tells a missing label from a
        // wrong number.
        auto* label = dynamic_cast<Label*>(box->getChildByTag(ShuXingUp::kValueTag));
        return label ? label->getString() : "(none)";
    }
    // Set by openBox() and null until then; the scene holds the host, not this pointer.
    HostScreen* host_ = nullptr;
};

TEST_F(ShuXingUpTest, TheOldValueFadesIntoTheNewOneBesideTheAttributesPicture) {
    struct Case {
        int type;
        const char* picture;
        const char* after;
        const char* gain;  // how much it rose, shown over the new value; "" for none
    };
    // The old value is 12 throughout. The gain is the new value less 12, so 21 gives "+9" and 55
    // gives "+43", while 3 and 4 lie below 12 and show no gain.
    const Case cases[] = {
        {1, "ShuXingUp_1/shuxing_fanying.png", "21", "+9"},
        {2, "ShuXingUp_1/shuxing_jiyi.png", "14", "+2"},
        {3, "ShuXingUp_1/shuxing_wenyi.png", "3", ""},
        {4, "ShuXingUp_1/shuxing_jiaoliu.png", "4", ""},
        {5, "ShuXingUp_1/shuxing_shizi.png", "55", "+43"},
        // Another type keeps the layout's picture and the old number.
        {7, "ShuXingUp_1/shuxing_fanying.png", "12", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Each case gets a fresh environment. The calls stay paired, since the framework's own
        // SetUp comes before the loop and its TearDown after it. The role is fetched afterwards,
        // as an older pointer may no longer hold.
        TearDown();
        SetUp();
        RoleData* role = GameData::SharedGameData()->role;
        role->shuli = 21;
        role->jiyi = 14;
        role->wenyi = 3;
        role->jiaoliu = 4;
        role->shiziliang = 55;
        ShuXingUp* box = openBox(c.type, 12);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->widget("shuxing")->describePicture(), c.picture);
        EXPECT_EQ(value(box), "12");
        // The number changes between 1.4 s and 1.6 s, so it is read on both sides of that moment.
        advance(1.4);
        EXPECT_EQ(value(box), "12");
        advance(0.2);
        EXPECT_EQ(value(box), c.after);
        advance(1.5);
        EXPECT_EQ(box->getChildByTag(ShuXingUp::kValueTag)->getOpacity(), 255);
        auto* gain = dynamic_cast<Label*>(box->getChildByName(ShuXingUp::kGainName));
        // A missing gain label counts as no gain, which is what the cases without one expect.
        EXPECT_EQ(gain ? gain->getString() : "", c.gain);
        if (gain) {
            EXPECT_EQ(gain->getOpacity(), 255);
        }
    }
}

TEST_F(ShuXingUpTest, TheFlagIsClearedASecondAfterTheArrowsThreeSeconds) {
    ShuXingUp* box = openBox(2, 12);
    ASSERT_NE(box->getChildByTag(ShuXingUp::kArrowTag), nullptr);
    // Looks at 2.95 s and 3.05 s, on either side of the arrow's end.
    advance(2.95);
    EXPECT_NE(box->getChildByTag(ShuXingUp::kArrowTag), nullptr);
    advance(0.1);
    EXPECT_EQ(box->getChildByTag(ShuXingUp::kArrowTag), nullptr);
    EXPECT_EQ(GameData::SharedGameData()->play->attrRaised, 1);
    // At 4.05 s in all the flag is down; at 3.05 s it was still up.
    advance(1.0);
    EXPECT_EQ(GameData::SharedGameData()->play->attrRaised, 0);
}

TEST_F(ShuXingUpTest, ClosingEarlyLeavesTheFlagAndTouchesNeverReachTheScreenBelow) {
    ShuXingUp* box = openBox(2, 12);
    tap(5, 5);
    tap(160, 60);
    EXPECT_EQ(host_->presses, 0);
    advance(1.0);
    // Closed after about one second, well before the flag would be cleared.
    tapNode(box->widget("guanbi"));
    EXPECT_EQ(host_->getChildrenCount(), 1u);
    // The clearing goes with the box: once it is closed, even a long wait leaves the flag at 1.
    advance(5);
    EXPECT_EQ(GameData::SharedGameData()->play->attrRaised, 1);
    // The same point as before now reaches the host, so it was the box that held the touch back.
    tap(160, 60);
    EXPECT_EQ(host_->presses, 1);
}

TEST_F(ShuXingUpTest, TheShareButtonAndTheMonkeyHandTheLearnedCountToTheJavaSide) {
    GameData::SharedGameData()->role->shiziliang = 37;
    ShuXingUp* box = openBox(5, 30);
    EXPECT_EQ(calls("getVersion"), 1);
    tapNode(box->widget("fenxiang"));
    // The tap alone shares nothing; the count goes out once the parental gate has been held.
    EXPECT_EQ(calls("shiziliang"), 0);
    holdParentalGate();
    Node* monkey = box->getChildByTag(ShuXingUp::kMonkeyTag);
    ASSERT_NE(monkey, nullptr);
    // The monkey keeps its design place on the large tablet too.
    EXPECT_EQ(monkey->getPosition(), Vec2(65, 307));
    tap(65, 307);
    holdParentalGate();
    tap(160, 40);  // nowhere: nothing is shared
    // One call from the button and one from the monkey.
    ASSERT_EQ(calls("shiziliang"), 2);
    for (const auto& c : PlatformSide::current()->calls())
        if (c.method == "shiziliang") {
            // The count handed over is the role's present 37, not the old value 30 the box was
            // opened with.
            EXPECT_EQ(c.args, std::vector<int>{37});
        }
    EXPECT_EQ(host_->presses, 0);
}
