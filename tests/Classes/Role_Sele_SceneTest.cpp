/*
 * Drives the role creation screen as a player would and checks its layout, the request it sends
 * and what each kind of reply does. Tests open the screen through the scene manager, tap at design
 * points and type through the keyboard of the nickname box. Pressing create copies the typed name
 * into the shared role, sends request 2001 and raises the overlay until the reply arrives. A
 * successful reply fills the role and leads to the hub; a refusal or a transport failure leaves
 * the player on this screen, able to try again.
 */
#include <gtest/gtest.h>

#include "account/Role_Sele_Scene.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UIHelper.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

namespace {
// The design points of the three buttons.
const Vec2 kBoy(100, 145), kGirl(220, 145), kCreate(160, 42);

// The role list of a girl called 小红 at level 2.
const char* kRoleList = "57,小红,0,5,10,40,10,2,1,2,3,4,5,6,7,30,1001,pt1001,";

// Builds the complete expected body, including its final newline. 57 and SERVERKEY are the role id
// and key the screen is expected to send, and T stands where the time stamp was.
std::string body2001(const std::string& nick, const std::string& sex) {
    return "[{\"id\":\"2001\",\"key\":\"SERVERKEY\",\"p1\":\"57\",\"p2\":\"" + nick +
           "\",\"p3\":\"" + sex + "\",\"tt\":\"T\"}]\n";
}
}  // namespace

// The helpers rely on the base environment for the taps, the clock and the recorded network
// traffic. open has to come first, as the others act on the screen being shown.
class Role_Sele_SceneTest : public ScreenTestEnv {
  protected:
    Role_Sele_Scene* open() {
        SceneManager::SharedSceneManager()->Go(Screen::RoleSele);
        step();
        // The scene's first child is the screen itself. If another screen came up the cast gives
        // nullptr, which several tests check before going on.
        return dynamic_cast<Role_Sele_Scene*>(scene()->getChildren().front());
    }
    void press(const Vec2& p) { tap(p.x, p.y); }
    // Types into the nickname box as a player would: a tap opens the keyboard first.
    void type(Role_Sele_Scene* screen, const std::string& text) {
        tapNode(screen->nicknameBox());
        // A failed ASSERT leaves only this helper, which is why it returns void; the calling test
        // carries on with nothing typed.
        ASSERT_TRUE(screen->nicknameBox()->isAttachedWithIME());
        screen->nicknameBox()->insertText(text);
    }
    // The picture name tells both who is shown and which frame: names starting with 111 belong to
    // the boy, with 222 to the girl, and the last digits count the frames.
    std::string figureFrame(Role_Sele_Scene* screen) { return screen->figure()->describePicture(); }
};

TEST_F(Role_Sele_SceneTest, BuildsTheBoxTheFigureAndTheButtons) {
    Role_Sele_Scene* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GameData::SharedGameData()->sceneId, 21);
    EXPECT_EQ(screen->sex(), 1);
    // Fetching the box by its tag and comparing it with nicknameBox() checks that both lead to the
    // same node; the figure is checked the same way with tag 10.
    auto* box = dynamic_cast<ui::TextField*>(screen->getChildByTag(505));
    ASSERT_EQ(box, screen->nicknameBox());
    EXPECT_EQ(box->getLocalZOrder(), 100);
    EXPECT_EQ(box->getPosition(), Vec2(135, 86));
    EXPECT_EQ(box->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(box->describePicture(), "name_bj.png");
    EXPECT_EQ(box->getText(), "");
    // An empty box says what goes in it, in grey.
    EXPECT_EQ(box->getPlaceHolder(), "输入名字");
    ASSERT_EQ(screen->getChildByTag(10), screen->figure());
    EXPECT_EQ(screen->figure()->getPosition(), Vec2(162, 270));
    // The boy plays once, 13 frames of 0.05 s, and stays on his last one.
    advance(0.06);
    // At 0.06 s the second frame is up, since it covers 0.05 to 0.10 s.
    EXPECT_EQ(figureFrame(screen), "1110002.png");
    // The whole run takes 13 x 0.05 = 0.65 s, so another second goes well past its end and would
    // show any repeat.
    advance(1.0);
    EXPECT_EQ(figureFrame(screen), "1110013.png");
    EXPECT_TRUE(Log::contains("enter Role_Sele_Scene"));
}

TEST_F(Role_Sele_SceneTest, TheLargeTabletDoublesThePositions) {
    // Device kind and design size must be set before the screen opens, because it places its nodes
    // while it is being built.
    Device::setKind(DeviceKind::LargeTablet);
    Director::getInstance()->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    Role_Sele_Scene* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->nicknameBox()->getPosition(), Vec2(270, 172));
    EXPECT_EQ(screen->figure()->getPosition(), Vec2(324, 540));
    // The buttons' touch areas must move with their pictures: the boy at 100, 145 is now pressed
    // at 200, 290, and create at 320, 84.
    press({200, 290});
    EXPECT_EQ(screen->sex(), 1);
    press({440, 290});
    EXPECT_EQ(screen->sex(), 0);
    press({320, 84});
    EXPECT_EQ(net->sent().size(), 1u);
}

TEST_F(Role_Sele_SceneTest, CreateSendsTheTypedNicknameAndTheChosenSex) {
    struct Case {
        std::vector<Vec2> presses;
        const char* sex;
        int roleSex;  // RoleData.sex after the presses (untouched: -1)
    };
    const Case cases[] = {
        {{}, "1", -1},
        {{kGirl}, "0", 0},
        {{kGirl, kBoy}, "1", 1},
        {{kBoy, kGirl}, "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sex + std::to_string(c.presses.size()));
        // Each case needs a new environment, or the requests of the case before would still be
        // counted. The framework has already called SetUp once and will call TearDown at the end,
        // so this order keeps the calls paired.
        TearDown();
        SetUp();
        // -1 is neither sex, so it shows whether a button wrote to the role. With no press the
        // role keeps -1, yet the request carries the screen's own default, 1.
        GameData::SharedGameData()->role->sex = -1;
        Role_Sele_Scene* screen = open();
        ASSERT_NE(screen, nullptr);
        for (const Vec2& p : c.presses) press(p);
        EXPECT_EQ(GameData::SharedGameData()->role->sex, c.roleSex);
        type(screen, "小明");
        press(kCreate);
        ASSERT_EQ(net->sent().size(), 1u);
        EXPECT_EQ(net->sent()[0].url, "127.0.0.1:28005");
        EXPECT_EQ(sentBody(0), body2001("小明", c.sex));
        // The name is in the role while the reply is still awaited, and the overlay is up for the
        // same time.
        EXPECT_STREQ(GameData::SharedGameData()->role->nickName, "小明");
        EXPECT_TRUE(overlayUp());
    }
}

TEST_F(Role_Sele_SceneTest, GirlThenBoyReplaysTheBoyFromHisFirstFrame) {
    Role_Sele_Scene* screen = open();
    press(kGirl);
    advance(0.3);
    EXPECT_EQ(figureFrame(screen).substr(0, 5), "22200");
    // The scale is spoiled on purpose, so that finding 1.0 after the next press proves the press
    // resets it.
    screen->figure()->setScale(0.5f);
    press(kBoy);
    step();
    EXPECT_EQ(figureFrame(screen), "1110001.png");
    EXPECT_EQ(screen->figure()->getScale(), 1.0f);
    // A single action means the girl's animation was stopped; left running, it would go on
    // changing frames beside the boy's.
    EXPECT_EQ(screen->figure()->getNumberOfRunningActions(), 1u);
    advance(1.0);
    EXPECT_EQ(figureFrame(screen), "1110013.png");
}

TEST_F(Role_Sele_SceneTest, NicknameBoxKeepsTenCharactersAndClosesItsKeyboardElsewhere) {
    Role_Sele_Scene* screen = open();
    ui::TextField* box = screen->nicknameBox();
    EXPECT_FALSE(box->isAttachedWithIME());
    // Twelve characters are typed and ten stay.
    type(screen, "一二三四五六七八九十百千");
    EXPECT_EQ(box->getText(), "一二三四五六七八九十");
    // One deletion removes a whole three-byte character and leaves nine. Of "ab" only the a then
    // fits, so the limit counts characters and not bytes.
    box->deleteBackward();
    box->insertText("ab");
    EXPECT_EQ(box->getText(), "一二三四五六七八九a");
    // A tap outside the box and the buttons closes the keyboard; a button leaves it open.
    press(kGirl);
    EXPECT_TRUE(box->isAttachedWithIME());
    tap(300, 400);
    EXPECT_FALSE(box->isAttachedWithIME());
    // Ten three-byte characters fit the 32-byte nickname field whole.
    press(kCreate);
    EXPECT_STREQ(GameData::SharedGameData()->role->nickName, "一二三四五六七八九a");
}

// The box is a pill: its placeholder, and the longest name, sit clear of both rounded ends.
TEST_F(Role_Sele_SceneTest, TheNicknameKeepsClearOfTheBoxsRoundedEnds) {
    Role_Sele_Scene* screen = open();
    ui::TextField* box = screen->nicknameBox();
    Label* text = nullptr;
    // The label is looked up before anything is typed and used again afterwards. This holds only
    // as long as the box shows the placeholder and the typed name through the same Label.
    for (Node* c : box->getChildren())
        if (auto* l = dynamic_cast<Label*>(c)) text = l;
    ASSERT_NE(text, nullptr);
    const Size size = box->getContentSize();
    // The clearance asked for at each end is 30 percent of the box's height.
    const float clear = size.height * 0.3f;
    // Subtracting the anchor's share of the width gives the left edge for any anchor. It is a
    // function because typing changes the width, so the edge has to be computed again.
    auto left = [text] {
        return text->getPositionX() - text->getAnchorPoint().x * text->getContentSize().width;
    };
    EXPECT_GE(left(), clear);
    type(screen, "一二三四五六七八九十");
    EXPECT_GE(left(), clear);
    EXPECT_LE(left() + text->getContentSize().width, size.width - clear);
}

TEST_F(Role_Sele_SceneTest, AnEmptyNicknameIsSent) {
    // An old name is already in the role. The empty box must overwrite it and be sent as an empty
    // p2, with no fallback to the old name.
    copyFixed(GameData::SharedGameData()->role->nickName, "account-name");
    open();
    press(kCreate);
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_EQ(sentBody(0), body2001("", "1"));
    EXPECT_STREQ(GameData::SharedGameData()->role->nickName, "");
}

TEST_F(Role_Sele_SceneTest, SuccessReadsTheRoleListAndOpensTheHub) {
    RoleData* role = GameData::SharedGameData()->role;
    // Differs from the list's level, 2, so copying the level into this field would be noticed.
    role->previousLevel = 7;
    Role_Sele_Scene* screen = open();
    type(screen, "小明");
    press(kCreate);
    // p1 of 1 reports success and p3 carries the role list.
    answer(std::string(R"({"id":"2001","p1":"1","p3":")") + kRoleList + "\"}");
    EXPECT_FALSE(overlayUp());
    // The server's nickname replaces the typed one; the previous level is left alone.
    EXPECT_STREQ(role->nickName, "小红");
    EXPECT_EQ(role->sex, 0);
    EXPECT_EQ(role->level, 2);
    EXPECT_EQ(role->previousLevel, 7);
    EXPECT_EQ(role->fruit, 30);
    EXPECT_STREQ(role->puzzleProgress, "pt1001");
    // The scene id changes as soon as the reply is handled, but the hub becomes the running screen
    // only with the next step.
    EXPECT_EQ(GameData::SharedGameData()->sceneId, 2);
    step();
    EXPECT_EQ(screenName(), "MenuScene");
    EXPECT_TRUE(MessageBox::shown().empty());
}

TEST_F(Role_Sele_SceneTest, RefusalShowsItsMessageAndFailureNothing) {
    struct Case {
        const char* reply;  // nullptr: the transport fails
        bool message;
    };
    // A p1 of 0 and a reply that is not JSON are treated alike and show the message. A transport
    // failure only takes the overlay down.
    const Case cases[] = {
        {R"({"id":"2001","p1":"0","p3":"57,x,1,"})", true},
        {"not json", true},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply : "transport failure");
        TearDown();
        SetUp();
        Role_Sele_Scene* screen = open();
        type(screen, "小明");
        press(kCreate);
        if (c.reply) {
            answer(c.reply);
        } else {
            // failOldest fails the request still waiting, and the step after it lets the screen
            // react.
            ASSERT_TRUE(net->failOldest());
            step();
        }
        EXPECT_FALSE(overlayUp());
        ASSERT_EQ(MessageBox::shown().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(MessageBox::shown()[0].title, "提示");
            EXPECT_EQ(MessageBox::shown()[0].text, "信息错误");
        }
        EXPECT_EQ(screenName(), "Role_Sele_Scene");
        EXPECT_EQ(GameData::SharedGameData()->sceneId, 21);
        EXPECT_EQ(GameData::SharedGameData()->role->roleId, 57);
        // Once the message is closed the screen works again.
        for (Node* n : std::vector<Node*>(scene()->getChildren()))
            if (n->typeName() == "MessageBox")
                tapNode(ui::helper::seekWidgetByName(n, "messagebox_ok"));
        // A second request in the list shows that neither the overlay nor the closed message still
        // blocks the button.
        press(kCreate);
        EXPECT_EQ(net->sent().size(), 2u);
    }
}

TEST_F(Role_Sele_SceneTest, BackKeyAsksTheJavaSideToQuit) {
    open();
    Director::getInstance()->getKeyDispatcher()->dispatchBack();
    // One press of the back key must lead to exactly one call.
    EXPECT_EQ(calls("quitGame"), 1);
}

// The boy or girl chosen stands a little larger in a golden halo, the other faded back: the
// boy from the start, then whichever was pressed last.
TEST_F(Role_Sele_SceneTest, TheChosenBoyOrGirlShowsItIsChosen) {
    Role_Sele_Scene* screen = open();
    ASSERT_NE(screen, nullptr);
    // Sums up the state of both buttons as text, so a failed comparison prints what was on screen.
    // The boy is the node nan, the girl nv. A missing button gives "no buttons" before any pointer
    // is used.
    auto chosen = [&]() {
        Node* boyHalo = named("chosen_nan", screen);
        Node* girlHalo = named("chosen_nv", screen);
        Node* boy = named("nan", screen);
        Node* girl = named("nv", screen);
        if (!boy || !girl) return std::string("no buttons");
        std::string look = boyHalo ? "boy halo" : girlHalo ? "girl halo" : "no halo";
        // Both signs are required together: the chosen one larger and the other more transparent.
        // If only one of them holds, the words are missing and the comparison fails.
        if (boy->getScale() > girl->getScale() && girl->getOpacity() < boy->getOpacity())
            look += ", boy stands out";
        if (girl->getScale() > boy->getScale() && boy->getOpacity() < girl->getOpacity())
            look += ", girl stands out";
        return look;
    };
    // No button has been pressed yet, so this is the look the screen opens with.
    EXPECT_EQ(chosen(), "boy halo, boy stands out");
    tapNode(named("nv", screen));
    EXPECT_EQ(chosen(), "girl halo, girl stands out");
    EXPECT_EQ(screen->sex(), 0);
    tapNode(named("nan", screen));
    EXPECT_EQ(chosen(), "boy halo, boy stands out");
}
