/*
 * Exercises the bridge between the game and its platform side in both directions. Functions such
 * as go360Login() go out through the installed PlatformSide, which records them, while Setlogin(),
 * getandroidVersion() and exitApp() bring results back to the running screen, the game data and
 * the director. The fixture installs a side that records and never answers; the desktop tests
 * replace it with one that answers in a later frame. A side must therefore be installed before a
 * call goes out, and calls() reads the record of whichever side is current.
 */
#include <gtest/gtest.h>

#include "GameScene.h"
#include "GameScene/GameData.h"
#include "GameScene/JavaBridge.h"
#include "GameScene/PlatformLoginReceiver.h"
#include "SceneManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/UIHelper.h"
#include "protocol/PlatformToken.h"
#include "support/GameTestEnv.h"

using namespace engine;

namespace {
// Being a PlatformLoginReceiver as well as a screen is what lets Setlogin() deliver to it. It
// notes what arrives and in which visibility state.
struct LoginProbe : GameScene, PlatformLoginReceiver {
    static LoginProbe* create() { return createAutoreleased<LoginProbe>(); }
    std::string typeName() const override { return "LoginProbe"; }
    void gologin(const std::string& text) override {
        received.push_back(text);
        // Taken during delivery, because a check after the call could not tell whether the text
        // came before or after the screen was shown again.
        visibleWhenReceived = isVisible();
    }
    void setVisible(bool v) override {
        GameScene::setVisible(v);
        visibility.push_back(v);
    }
    std::vector<std::string> received;
    std::vector<bool> visibility;
    bool visibleWhenReceived = false;
};

// A screen that is no receiver, for the case where a sign-in result has nowhere to go. Its type
// name turns up in the log message.
struct OtherScreen : GameScene {
    static OtherScreen* create() { return createAutoreleased<OtherScreen>(); }
    std::string typeName() const override { return "OtherScreen"; }
};

// A fixed clock lets the expiry of a sign-in text be tested to the exact unit.
constexpr int64_t kNow = 1'700'000'000;
const std::string kSecret = "test-secret";

DesktopPlatformSide* installDesktop() {
    DesktopPlatformSide::Settings s;
    s.secret = kSecret;
    s.version = "0.1.0-test";
    s.account = "desktop-tester";
    s.now = [] { return kNow; };
    auto side = std::make_unique<DesktopPlatformSide>(std::move(s));
    // The pointer is taken before ownership moves into install(); it stays usable only while this
    // side is the installed one.
    DesktopPlatformSide* raw = side.get();
    PlatformSide::install(std::move(side));
    return raw;
}
}  // namespace

class JavaBridgeTest : public GameTestEnv {
  protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        PlatformSide::install(std::make_unique<ManualPlatformSide>());
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the side goes first, then the environment it worked in.
        PlatformSide::install(nullptr);
        GameTestEnv::TearDown();
    }
    template <typename Screen>
    Screen* show() {
        Screen* s = Screen::create();
        SceneManager::SharedSceneManager()->GoLayer(s, 0);
        return s;
    }
    // Refers to the record inside the current side, so a reference must not be kept across another
    // install().
    const std::vector<PlatformCall>& calls() { return PlatformSide::current()->calls(); }
};

TEST_F(JavaBridgeTest, CheckPointIdsShareChapterAndCheckpoint) {
    struct Case {
        int id, chapter, checkpoint;
    };
    // Ids count from 1001 with ten checkpoints to a chapter. For 1025 the offset is 24: 24 / 10 +
    // 1 gives chapter 3 and 24 % 10 + 1 gives checkpoint 5. 1010 and 1011 sit on either side of a
    // chapter boundary.
    for (Case c : {Case{1001, 1, 1}, Case{1010, 1, 10}, Case{1011, 2, 1}, Case{1025, 3, 5},
                   Case{1030, 3, 10}}) {
        SCOPED_TRACE(c.id);
        GuankaShare s = guankashuFromCheckPoint(c.id);
        EXPECT_EQ(s.chapter, c.chapter);
        EXPECT_EQ(s.checkpoint, c.checkpoint);
    }
}

TEST_F(JavaBridgeTest, CallsOutAreRecordedWithMethodAndArguments) {
    struct Case {
        // A plain function pointer: lambdas without captures convert to it, so calls with fixed
        // arguments fit in the same table as the bare functions.
        void (*call)();
        std::string method;
        std::vector<int> args;
    };
    const Case cases[] = {
        {go360Login, "go360login", {}},
        {quitgame, "quitGame", {}},
        {fenxiang, "fenxiang", {}},
        {[] { shiziliang(42); }, "shiziliang", {42}},
        {[] { guankashu(3, 5); }, "guankashu", {3, 5}},
        {getVersion, "getVersion", {}},
    };
    for (const Case& c : cases) c.call();
    // Must hold before the loop, which indexes both lists by the same position.
    ASSERT_EQ(calls().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].method);
        EXPECT_EQ(calls()[i].method, cases[i].method);
        EXPECT_EQ(calls()[i].args, cases[i].args);
    }
}

TEST_F(JavaBridgeTest, SignatureThatDoesNotFitIsRefusedAndNotRecorded) {
    struct Case {
        std::string signature;
        std::vector<int> args;
    };
    // In order: an argument too few, one too many, one of two, a parameter that is not an int, a
    // return type that is not void, and no signature at all.
    for (const Case& c : {Case{"(I)V", {}}, Case{"()V", {1}}, Case{"(II)V", {1}},
                          Case{"(Ljava/lang/String;)V", {}}, Case{"()I", {}}, Case{"", {}}}) {
        SCOPED_TRACE(c.signature);
        Log::clearRecent();
        EXPECT_FALSE(PlatformSide::current()->callStaticArgs("m", c.signature, c.args));
        EXPECT_TRUE(Log::contains("signature does not fit"));
    }
    EXPECT_TRUE(calls().empty());
}

TEST_F(JavaBridgeTest, SignInResultReachesTheWaitingScreenAfterHidingAndShowingIt) {
    LoginProbe* probe = show<LoginProbe>();
    // Showing the screen may set its visibility too; clearing leaves just the changes made by
    // Setlogin().
    probe->visibility.clear();
    EXPECT_TRUE(Setlogin("小明的登录"));
    ASSERT_EQ(probe->received, std::vector<std::string>{"小明的登录"});
    EXPECT_EQ(probe->visibility, (std::vector<bool>{false, true}));
    EXPECT_TRUE(probe->visibleWhenReceived);
}

TEST_F(JavaBridgeTest, SignInResultIsIgnoredWhenAnotherScreenRuns) {
    show<OtherScreen>();
    EXPECT_FALSE(Setlogin("token"));
    EXPECT_TRUE(Log::contains("sign-in result ignored: OtherScreen"));
    // After the reset no scene runs, which takes the other branch: a refusal with no screen to
    // name.
    Director::getInstance()->reset();
    EXPECT_FALSE(Setlogin("token"));
    EXPECT_TRUE(Log::contains("sign-in result ignored: no screen"));
}

TEST_F(JavaBridgeTest, VersionAndExitEntryPoints) {
    // The empty text comes last, so it has to overwrite the version before it and cannot pass by
    // being skipped.
    for (const std::string text : {"1.2.3", "测试版", ""}) {
        getandroidVersion(text);
        EXPECT_EQ(GameData::SharedGameData()->appVersion, text);
    }
    // This entry point ends the game at once, whereas the desktop quit asks first.
    exitApp();
    EXPECT_TRUE(Director::getInstance()->hasEnded());
}

TEST_F(JavaBridgeTest, DesktopSignInAnswersNextFrameWithAVerifiableText) {
    DesktopPlatformSide* side = installDesktop();
    LoginProbe* probe = show<LoginProbe>();
    go360Login();
    EXPECT_TRUE(probe->received.empty());  // the answer never comes inside the call
    step();
    ASSERT_EQ(probe->received.size(), 1u);
    std::string account;
    EXPECT_TRUE(verifyPlatformToken(probe->received[0], kSecret, kNow, account));
    EXPECT_EQ(account, side->account());
    // The lifetime is an exclusive bound: at exactly kNow plus the lifetime the text is already
    // refused.
    EXPECT_FALSE(verifyPlatformToken(probe->received[0], kSecret,
                                     kNow + DesktopPlatformSide::kSignInLifetime, account));
    // The time is valid here, so the refusal comes from the secret alone.
    EXPECT_FALSE(verifyPlatformToken(probe->received[0], "other", kNow, account));
}

TEST_F(JavaBridgeTest, DesktopSignInWithoutSecretAnswersNothing) {
    // Default settings hold no secret, so the side logs the reason and sends no answer, even with
    // a second of frames to do so.
    PlatformSide::install(std::make_unique<DesktopPlatformSide>(DesktopPlatformSide::Settings{}));
    LoginProbe* probe = show<LoginProbe>();
    go360Login();
    advance(1);
    EXPECT_TRUE(probe->received.empty());
    EXPECT_TRUE(Log::contains("no platform secret"));
}

TEST_F(JavaBridgeTest, DesktopVersionQuitAndShares) {
    installDesktop();
    show<OtherScreen>();
    getVersion();
    // Like the sign-in, the version arrives a frame later and not inside the call.
    EXPECT_TRUE(GameData::SharedGameData()->appVersion.empty());
    step();
    EXPECT_EQ(GameData::SharedGameData()->appVersion, "0.1.0-test");

    fenxiang();
    shiziliang(12);
    guankashu(2, 10);
    EXPECT_TRUE(Log::contains("desktop share: fenxiang"));
    EXPECT_TRUE(Log::contains("desktop share: shiziliang 12"));
    EXPECT_TRUE(Log::contains("desktop share: guankashu 2 10"));
    EXPECT_FALSE(Director::getInstance()->hasEnded());

    // The version request and the three shares are recorded although the desktop side also acts on
    // them.
    EXPECT_EQ(calls().size(), 4u);
}

TEST_F(JavaBridgeTest, DesktopQuitAsksFirstAndEndsOnlyOnQuit) {
    installDesktop();
    show<OtherScreen>();
    Scene* scene = Director::getInstance()->getRunningScene();
    // Searched anew on each use, since the box goes away once answered; null means that no
    // question is open.
    auto question = [&] { return scene->getChildByName("messagebox_question"); };
    // A failed ASSERT in here leaves just the lambda, and the test carries on with its next line.
    auto press = [&](const char* name) {
        Node* box = question();
        ASSERT_NE(box, nullptr);
        Node* button = ui::helper::seekWidgetByName(box, name);
        ASSERT_NE(button, nullptr) << name;
        // tap() takes world points, so the button's own centre is converted first.
        Vec2 p = button->convertToWorldSpace(
            {button->getContentSize().width / 2, button->getContentSize().height / 2});
        tap(p.x, p.y);
        step();
    };
    quitgame();
    quitgame();  // a second Escape while the question is open asks nothing more
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown()[0].text, "要退出游戏吗？");
    // Both calls are recorded even though one box was shown: the repeat is dropped when asking,
    // not when recording.
    EXPECT_EQ(calls().size(), 2u);
    press("messagebox_no");
    EXPECT_EQ(question(), nullptr);
    EXPECT_FALSE(Director::getInstance()->hasEnded());
    // Asks again after a No, so the earlier question must not block later ones.
    quitgame();
    press("messagebox_yes");
    EXPECT_TRUE(Director::getInstance()->hasEnded());
}

TEST_F(JavaBridgeTest, DesktopAccountNameIsAValidSignInAccount) {
    std::string name = DesktopPlatformSide::desktopAccountName();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(name.rfind("desktop-", 0), 0u);
    EXPECT_TRUE(isPlatformAccountName(name)) << name;
    EXPECT_EQ(DesktopPlatformSide::desktopAccountName(), name);
    struct Case {
        const char* name;
        const char* account;
    };
    // A space becomes an underscore, while letters, digits, underscores and hyphens stay. The
    // 26-letter name is cut to 23, which with the 8 characters of the prefix makes 31.
    for (const Case& c : {Case{"lele", "desktop-lele"}, Case{"Ann Lee", "desktop-Ann_Lee"},
                          Case{"a_b-C9", "desktop-a_b-C9"},
                          Case{"abcdefghijklmnopqrstuvwxyz", "desktop-abcdefghijklmnopqrstuvw"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopPlatformSide::accountFor(c.name), c.account);
        EXPECT_TRUE(isPlatformAccountName(DesktopPlatformSide::accountFor(c.name)));
    }
}

TEST_F(JavaBridgeTest, ManualSideAnswersNothing) {
    LoginProbe* probe = show<LoginProbe>();
    go360Login();
    getVersion();
    quitgame();
    // A second of frames gives a late answer time to show up before its absence is checked.
    advance(1);
    EXPECT_TRUE(probe->received.empty());
    EXPECT_TRUE(GameData::SharedGameData()->appVersion.empty());
    EXPECT_FALSE(Director::getInstance()->hasEnded());
    EXPECT_EQ(calls().size(), 3u);
}

TEST_F(JavaBridgeTest, WithoutAJavaVmThereIsNoJniSide) {
    // The test process runs no Java VM, and the factory reports that with null instead of handing
    // out a side.
    EXPECT_EQ(makeJniPlatformSide(), nullptr);
}
