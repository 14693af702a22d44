/*
 * Plays the sign-in screen from the tap on its button to the intro, with a fake transport and a
 * hand-driven platform side in place of the real ones. The path is fixed: open() shows the screen,
 * tapGo() asks the platform to sign in, Setlogin() hands its text back, and about a second later
 * request 1004 goes to the login server. Its reply names the game server and the session key, with
 * which request 2000 goes out after another pause. Tests move time on with advance() or step() and
 * feed replies with answer(), oldest request first. Results are read from the shared GameData.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "GameScene/FixedText.h"
#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/JavaBridge.h"
#include "SceneManager.h"
#include "account/GameLogins.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/net/Http.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/UIHelper.h"
#include "support/GameTestEnv.h"

using namespace engine;

namespace {
// mkdtemp writes the chosen name into the array it is given, so the template has to be a local
// array and not a literal, and the result is copied into a string before the array goes. The
// trailing slash matters: tests append file names to the path directly.
std::string tempDir() {
    char tmpl[] = "/tmp/sprout-login-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? std::string(d) + "/" : "/tmp/";
}

// A std::string keeps zero bytes, so comparing the result checks the length of a file as well as
// its content.
std::string fileBytes(const std::string& path) {
    std::string out;
    FileUtils::readWholeFile(path, out);
    return out;
}

// The role list of a boy called 小明 at level 3 with 120 fruit.
const char* kRoleList = "57,小明,1,10,8,50,10,3,1,2,3,4,5,6,7,120,1012,pt1001,";
}  // namespace

// Gives each test its own writable directory, transport and platform side, so that saved accounts,
// sent requests and platform calls are counted from nothing.
class GameLoginsTest : public GameTestEnv {
  protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        dir = tempDir();
        FileUtils::getInstance()->setWritablePath(dir);
        auto fake = std::make_unique<FakeTransport>();
        // The HttpClient takes ownership in the next step; the plain pointer is taken first
        // because the unique_ptr is empty after the move. It may be used until TearDown puts
        // another transport in place.
        net = fake.get();
        HttpClient::getInstance()->setTransport(std::move(fake));
        PlatformSide::install(std::make_unique<ManualPlatformSide>());
        GameHttp::sharedGameHttp()->setLoginServerOverride("127.0.0.1:28004");
    }
    void TearDown() override {
        HttpClient::getInstance()->setTransport(std::make_unique<FakeTransport>());
        GameTestEnv::TearDown();
    }
    // The step lets the scene change take effect before the running scene is asked for its
    // children. The result is null when the first child is not a GameLogins, so callers check it
    // before using it.
    GameLogins* open() {
        SceneManager::SharedSceneManager()->Go(Screen::Login360);
        step();
        auto* screen = dynamic_cast<GameLogins*>(
            Director::getInstance()->getRunningScene()->getChildren().front());
        return screen;
    }
    void tapGo() { tap(160, 110); }
    int calls(const std::string& method) const {
        int n = 0;
        for (const auto& c : PlatformSide::current()->calls())
            if (c.method == method) ++n;
        return n;
    }
    // Tells whether the overlay exists, not whether it can be seen. It hangs on the running scene,
    // not on the sign-in screen.
    bool overlayUp() const {
        return Director::getInstance()->getRunningScene()->getChildByTag(3000) != nullptr;
    }
    // Answers the oldest request and lets the reply reach the screen.
    void answer(const std::string& body) {
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // its next line.
        ASSERT_TRUE(net->replyOldest(body));
        step();
    }
    // The body of request `i` with its time stamp replaced by T.
    std::string sentBody(size_t i) const {
        std::string b = net->sent().at(i).body;
        size_t at = b.find("\"tt\":\"");
        // The search text is six characters long, so at + 6 is the first character of the value.
        // For "tt":"123" the closing quote is three characters further on, and those three become
        // T.
        if (at != std::string::npos) {
            size_t end = b.find('"', at + 6);
            b.replace(at + 6, end - at - 6, "T");
        }
        return b;
    }
    // Signs in up to the reply of 2000.
    void signInTo2000(GameLogins* screen) {
        tapGo();
        Setlogin("platform-text");
        // The request goes out between 0.95 and 1.05 seconds after the text arrives, so 1.05 is
        // enough to have it waiting for its answer. The same holds for 2000 below; callers must
        // still answer or fail that one.
        advance(1.05);
        answer(R"({"id":"1004","p1":"1","p3":"127.0.0.1","p4":"28005","p5":"KEY123","p6":"acct"})");
        advance(1.05);
    }

    std::string dir;
    FakeTransport* net = nullptr;
};

// The second tap comes while the first sign-in is still under way, so it must not reach the
// platform again.
TEST_F(GameLoginsTest, ButtonStartsThePlatformSignInOnce) {
    GameLogins* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(calls("getVersion"), 1);
    tapGo();
    tapGo();
    EXPECT_EQ(calls("go360login"), 1);
    EXPECT_TRUE(screen->pressed());
}

TEST_F(GameLoginsTest, WholeSignInReachesTheIntro) {
    GameLogins* screen = open();
    ASSERT_NE(screen, nullptr);
    tapGo();
    ASSERT_TRUE(Setlogin("platform-text"));
    // 0.95 and then 0.1 seconds bracket the pause: nothing may be sent before it is over, and the
    // request must be there just after.
    advance(0.95);
    EXPECT_TRUE(net->sent().empty());
    advance(0.1);
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_EQ(net->sent()[0].url, "127.0.0.1:28004");
    EXPECT_EQ(sentBody(0), "[{\"id\":\"1004\",\"p1\":\"platform-text\",\"tt\":\"T\"}]\n");
    EXPECT_TRUE(overlayUp());

    answer(R"({"id":"1004","p1":"1","p3":"127.0.0.1","p4":"28005","p5":"KEY123","p6":"acct"})");
    EXPECT_FALSE(overlayUp());
    GameData* data = GameData::SharedGameData();
    EXPECT_STREQ(data->account->gameServerHost, "127.0.0.1");
    EXPECT_STREQ(data->account->gameServerPort, "28005");
    EXPECT_STREQ(data->account->serverKey, "KEY123");
    // The key from p5 is kept twice, with the account and with the role. The nickname is p6 for
    // now; the role list of the second reply replaces it.
    EXPECT_STREQ(data->role->sessionKey, "KEY123");
    EXPECT_STREQ(data->role->nickName, "acct");
    // The save: "Login.dat" of 64 zero bytes and nothing else.
    EXPECT_EQ(fileBytes(dir + "Login.dat"), std::string(64, '\0'));
    // The name in p6 does not become the user name, so the saved file names no account.
    EXPECT_STREQ(data->account->userName, "");
    EXPECT_STREQ(data->account->password, "");
    EXPECT_EQ(data->account->rememberPassword, 0);

    advance(0.95);
    EXPECT_EQ(net->sent().size(), 1u);
    advance(0.1);
    ASSERT_EQ(net->sent().size(), 2u);
    // The address is p3 and p4 of the first reply joined by a colon, no longer the override from
    // SetUp.
    EXPECT_EQ(net->sent()[1].url, "127.0.0.1:28005");
    EXPECT_EQ(
        sentBody(1),
        "[{\"id\":\"2000\",\"key\":\"KEY123\",\"p1\":\"acct\",\"p2\":\"1.2\",\"tt\":\"T\"}]\n");

    // The id in p2 ends up as both role id and account id. The rest comes from the comma-separated
    // list: fruit is its sixteenth field, 120, and the checkpoint its seventeenth, 1012.
    answer(std::string(R"({"id":"2000","p1":"1","p2":"57","p3":")") + kRoleList + "\"}");
    EXPECT_EQ(data->role->roleId, 57);
    EXPECT_EQ(data->account->accountId, 57);
    EXPECT_STREQ(data->role->nickName, "小明");
    EXPECT_EQ(data->role->level, 3);
    EXPECT_EQ(data->role->previousLevel, 3);
    EXPECT_EQ(data->role->fruit, 120);
    EXPECT_EQ(data->role->checkPointId, 1012);
    advance(0.95);
    EXPECT_EQ(screen->getChildByTag(-1) == nullptr, true);
    // The intro is added as a child of the sign-in screen instead of replacing the scene, so it is
    // looked for among the children, just before and just after the pause.
    bool introBefore = false;
    for (Node* c : screen->getChildren()) introBefore |= c->typeName() == "shuoming";
    EXPECT_FALSE(introBefore);
    advance(0.1);
    Node* intro = nullptr;
    for (Node* c : screen->getChildren())
        if (c->typeName() == "shuoming") intro = c;
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->getLocalZOrder(), 4000);
    EXPECT_TRUE(MessageBox::shown().empty());
}

TEST_F(GameLoginsTest, RefusalsShowTheirMessages) {
    struct Case {
        // Chooses which request the reply answers: 1004 when true, 2000 when false.
        bool atLogin;
        const char* reply;
        const char* message;
    };
    // A reply to 1004 that cannot be parsed counts as a refusal, with the same message as p1 "0".
    // At 2000 the code in p2 picks the message: 2009 asks for a newer game, while 1 reports a
    // failed connection.
    const Case cases[] = {
        {true, R"({"id":"1004","p1":"0"})", "用户名或密码错误"},
        {true, "not json", "用户名或密码错误"},
        {false, R"({"id":"2000","p1":"0","p2":"2009"})", "游戏版本过低，请重新下载"},
        {false, R"({"id":"2000","p1":"0","p2":"1"})", "游戏服务器连接失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // The test framework has already run SetUp once, so each case tears down first and sets up
        // again. That leaves one SetUp for the final TearDown, and each case starts without the
        // previous one's message box.
        TearDown();
        SetUp();
        GameLogins* screen = open();
        ASSERT_NE(screen, nullptr);
        if (c.atLogin) {
            tapGo();
            Setlogin("platform-text");
            advance(1.05);
        } else {
            signInTo2000(screen);
        }
        answer(c.reply);
        ASSERT_EQ(MessageBox::shown().size(), 1u);
        EXPECT_EQ(MessageBox::shown()[0].title, "提示");
        EXPECT_EQ(MessageBox::shown()[0].text, c.message);
        EXPECT_FALSE(overlayUp());
        EXPECT_EQ(screenName(), "GameLogins");
    }
}

// Unlike a refusal, an exchange that fails in transport opens no message box; the player just gets
// the screen back.
TEST_F(GameLoginsTest, TransportFailureShowsNothingAndDropsTheOverlay) {
    open();
    tapGo();
    Setlogin("platform-text");
    advance(1.05);
    ASSERT_TRUE(overlayUp());
    ASSERT_TRUE(net->failOldest());
    step();
    EXPECT_FALSE(overlayUp());
    EXPECT_TRUE(MessageBox::shown().empty());
    EXPECT_EQ(screenName(), "GameLogins");
}

TEST_F(GameLoginsTest, NoRoleOpensRoleCreation) {
    GameLogins* screen = open();
    signInTo2000(screen);
    // A p3 of "0" in place of the list means there is no role yet. The id in p2 is still stored,
    // and scene 21 is the role creation.
    answer(R"({"id":"2000","p1":"1","p2":"57","p3":"0"})");
    EXPECT_EQ(GameData::SharedGameData()->sceneId, 21);
    EXPECT_EQ(GameData::SharedGameData()->role->roleId, 57);
}

TEST_F(GameLoginsTest, SetloginIsIgnoredOnAnotherScreen) {
    SceneManager::SharedSceneManager()->Go(Screen::Logo);
    step();
    EXPECT_FALSE(Setlogin("platform-text"));
    // Waits longer than the pause before a request, so that one merely scheduled would show up
    // too.
    advance(1.1);
    EXPECT_TRUE(net->sent().empty());
}

TEST_F(GameLoginsTest, AnOldAccountFileNamedByLoginDatIsRead) {
    // Login.dat holds a file name padded with zeros to 64 bytes, and the account is read from the
    // file of that name beside it. Both files must be written before the screen opens.
    std::string name(64, '\0');
    name.replace(0, 4, "kiki");
    std::ofstream(dir + "Login.dat", std::ios::binary) << name;
    std::string account(280, '\0');
    account[32] = 1;
    account.replace(33, 4, "kiki");
    account.replace(136, 12, "game.example");
    // The chapter tips take one byte each from offset 248, so 250 is entry 2.
    account[248] = 1;
    account[250] = 1;
    std::ofstream(dir + "kiki", std::ios::binary) << account;
    open();
    GameData* data = GameData::SharedGameData();
    EXPECT_STREQ(data->lastUserName, "kiki");
    EXPECT_STREQ(data->account->userName, "kiki");
    EXPECT_STREQ(data->account->gameServerHost, "game.example");
    EXPECT_EQ(data->account->chapterTipShown[0], 1);
    EXPECT_EQ(data->account->chapterTipShown[2], 1);
}

TEST_F(GameLoginsTest, TheButtonStaysDownWithASpinnerFromTheTapToTheReply) {
    GameLogins* screen = open();
    ASSERT_NE(screen, nullptr);
    auto* go = dynamic_cast<ui::Button*>(ui::helper::seekWidgetByName(screen, "go"));
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(go->isHeldDown());
    tapGo();
    // Looks both nodes up anew on each call, because the overlay comes and goes between the
    // exchanges while the spinner has to stay.
    auto working = [&] {
        Node* spinner = go->getChildByName("spinner");
        Node* overlay = Director::getInstance()->getRunningScene()->getChildByTag(3000);
        // No second, flashing sign of work: the overlay still guards touches, unseen.
        return go->isHeldDown() && spinner && spinner->isVisible() &&
               (!overlay || !overlay->isVisible());
    };
    EXPECT_TRUE(working());
    Setlogin("platform-text");
    // Through both exchanges and the pauses between them, frame by frame.
    for (int i = 0; i < 63; ++i, step()) ASSERT_TRUE(working()) << "frame " << i;
    ASSERT_TRUE(overlayUp());
    answer(R"({"id":"1004","p1":"1","p3":"127.0.0.1","p4":"28005","p5":"KEY123","p6":"acct"})");
    for (int i = 0; i < 63; ++i, step()) ASSERT_TRUE(working()) << "frame " << i;
    ASSERT_TRUE(overlayUp());
    ASSERT_TRUE(net->failOldest());
    step();
    EXPECT_FALSE(go->isHeldDown());
    EXPECT_EQ(go->getChildByName("spinner"), nullptr);
}

TEST_F(GameLoginsTest, AfterAFailedSignInTheButtonStartsANewOne) {
    enum Step { kAt1004, kAt2000 };
    struct Case {
        Step step;
        const char* reply;  // nullptr: the exchange fails
        bool timeOut;
    };
    const Case cases[] = {
        {kAt1004, nullptr, false},
        {kAt1004, nullptr, true},
        {kAt1004, R"({"id":"1004","p1":"0"})", false},
        {kAt2000, R"({"id":"2000","p1":"0","p2":"2009"})", false},
        {kAt2000, R"({"id":"2000","p1":"0","p2":"1"})", false},
        {kAt2000, nullptr, false},
    };
    for (const Case& c : cases) {
        // Names the failing case by its step and its reply or kind of failure, since several cases
        // have no reply text.
        SCOPED_TRACE(std::string(c.step == kAt1004 ? "1004 " : "2000 ") +
                     (c.reply     ? c.reply
                      : c.timeOut ? "timed out"
                                  : "transport failure"));
        TearDown();
        SetUp();
        GameLogins* screen = open();
        ASSERT_NE(screen, nullptr);
        if (c.step == kAt1004) {
            tapGo();
            Setlogin("platform-text");
            advance(1.05);
        } else {
            signInTo2000(screen);
        }
        ASSERT_TRUE(overlayUp());
        if (c.reply) {
            answer(c.reply);
        } else {
            ASSERT_TRUE(c.timeOut ? net->timeOutOldest() : net->failOldest());
            step();
        }
        EXPECT_FALSE(screen->pressed());
        // The message box, when there is one, is closed as a child would close it.
        for (Node* n :
             std::vector<Node*>(Director::getInstance()->getRunningScene()->getChildren()))
            if (n->typeName() == "MessageBox") {
                // The loop walks a copy of the child list, because closing the box can change the
                // list itself.
                Node* ok = ui::helper::seekWidgetByName(n, "messagebox_ok");
                ASSERT_NE(ok, nullptr);
                Vec2 at = ok->convertToWorldSpace(
                    {ok->getContentSize().width / 2, ok->getContentSize().height / 2});
                tap(at.x, at.y);
            }
        // Answered requests stay in the list, so this is 1 or 2 depending on the step that failed,
        // and also the index of the next request.
        size_t sent = net->sent().size();
        tapGo();
        EXPECT_EQ(calls("go360login"), 2);
        EXPECT_TRUE(screen->pressed());
        tapGo();
        EXPECT_EQ(calls("go360login"), 2) << "while the new sign-in is under way";
        ASSERT_TRUE(Setlogin("platform-text"));
        advance(1.05);
        ASSERT_EQ(net->sent().size(), sent + 1);
        // A new sign-in starts again from 1004, even when the last one got as far as 2000.
        EXPECT_EQ(sentBody(sent), "[{\"id\":\"1004\",\"p1\":\"platform-text\",\"tt\":\"T\"}]\n");
    }
}

TEST_F(GameLoginsTest, TheLogNeverShowsTheSessionKey) {
    GameLogins* screen = open();
    signInTo2000(screen);
    // The extra field puts the key into the reply body, so a log that wrote bodies out in full
    // would show it. Finding "response 200" proves that replies are logged at all; without it the
    // second check could pass on an empty log.
    answer(std::string(R"({"id":"2000","p1":"1","p2":"57","p3":")") + kRoleList +
           R"(","echo":"KEY123"})");
    EXPECT_TRUE(Log::contains("response 200"));
    EXPECT_FALSE(Log::contains("KEY123"));
}
