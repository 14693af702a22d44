/*
 * Runs game requests against a fake transport, from sending through the waiting overlay to the
 * reply handler. A probe screen counts presses, touches, timer ticks and replies, so a test can
 * see what still reaches the screen while a request is out. The usual order is to show the probe,
 * send, let the fake answer, and run one frame, because the reply is delivered in a frame and not
 * inside the answering call. The later tests cover where the login server address and the
 * time-outs come from.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "GameScene.h"
#include "GameScene/GameHttp.h"
#include "account/LoadingScene.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"
#include "support/GameTestEnv.h"

using namespace engine;

namespace {
// A screen with a button and a timer, answering its requests the way every screen does.
class Probe : public GameScene {
  public:
    static Probe* create() { return createAutoreleased<Probe>(); }
    bool init() override {
        if (!GameScene::init()) return false;
        auto* group = ui::TouchGroup::create();
        addChild(group);
        auto* button = ui::Widget::create();
        button->setName("go");
        button->setTouchEnabled(true);
        button->setSize({100, 60});
        button->setPosition({110, 210});
        // Counts just the end of a touch, so one full tap is one press. In these tests a tap at
        // (160, 240) hits the button and one at (20, 20) misses it.
        button->addTouchEventListener([this](Ref*, ui::TouchEventType t) {
            if (t == ui::TouchEventType::Ended) ++presses;
        });
        group->addWidget(button);
        schedule(
            "tick", [this](float) { ++ticks; }, 0.1f);
        ++alive;
        return true;
    }
    ~Probe() override { --alive; }
    // Reached by touches that the button did not take: of the first two taps in the overlay test,
    // one counts here and the other as a press.
    void touchesBegan(const std::vector<Touch*>&) override { ++touches; }

    void send(const std::string& body) {
        GameHttp::sharedGameHttp()->PostHttp(
            "127.0.0.1", "28005", this, body,
            [this](Node* target, HttpResponse* r) { ResultMessage(target, r); });
    }
    void ResultMessage(Node* target, HttpResponse* response) {
        ++replies;
        ++handled;
        EXPECT_EQ(target, this);
        // began is false when the exchange itself failed. It is true for any body that arrived,
        // even one that is not JSON.
        began = GameHttp::BeginReply(response, reply);
    }

    int presses = 0, ticks = 0, touches = 0, replies = 0;
    bool began = false;
    Json::Value reply;
    static int alive;
    static int handled;  // replies handled by any probe, also one freed since
};
int Probe::alive = 0;
int Probe::handled = 0;

// Looks the overlay up by its tag and gives null when there is none. Another node with the same
// tag is found just as well, so busyOverlays goes by type instead.
Node* overlay() {
    return Director::getInstance()->getRunningScene()->getChildByTag(3000);
}

int busyOverlays() {
    int n = 0;
    for (Node* c : Director::getInstance()->getRunningScene()->getChildren())
        n += dynamic_cast<LoadingScene*>(c) != nullptr;
    return n;
}
}  // namespace

class GameHttpTest : public GameTestEnv {
  protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        auto owned = std::make_unique<FakeTransport>();
        // The raw pointer is taken before ownership moves to the client. It serves the tests until
        // TearDown replaces the transport.
        fake = owned.get();
        HttpClient::getInstance()->setTransport(std::move(owned));
        // Lets a test read history()[0] as its own first request.
        HttpClient::getInstance()->clearHistory();
        // mkdtemp writes the final name into its argument, so this has to be a local array and not
        // a string literal.
        char dir[] = "/tmp/sprout-gamehttp-XXXXXX";
        writable = mkdtemp(dir);
        FileUtils::getInstance()->setWritablePath(writable);
        GameHttp::sharedGameHttp()->setLoginServerOverride("");
    }
    void TearDown() override {
        HttpClient::getInstance()->setTransport(nullptr);
        step();
        GameTestEnv::TearDown();
        // rmdir removes only an empty directory, so the settings file goes first.
        std::remove((writable + "/server.cfg").c_str());
        rmdir(writable.c_str());
    }
    Probe* showProbe() {
        Scene* scene = Scene::create();
        Probe* probe = Probe::create();
        scene->addChild(probe);
        Director::getInstance()->runWithScene(scene);
        return probe;
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next read.
    void writeSettings(const std::string& text) { std::ofstream(writable + "/server.cfg") << text; }

    FakeTransport* fake = nullptr;
    std::string writable;
};

TEST_F(GameHttpTest, OverlayTakesTouchesWhileTheScreenRunsOnUntilTheReply) {
    Probe* probe = showProbe();
    tap(160, 240);
    tap(20, 20);
    EXPECT_EQ(probe->presses, 1);
    EXPECT_EQ(probe->touches, 1);
    // A dialog had held the clock: the overlay lets it run during the request.
    Director::getInstance()->pause();
    probe->send("[{\"id\":\"2110\"}]\n");

    Node* busy = overlay();
    ASSERT_NE(dynamic_cast<LoadingScene*>(busy), nullptr);
    EXPECT_EQ(busy->getLocalZOrder(), 20);
    EXPECT_FALSE(Director::getInstance()->isPaused());
    ASSERT_EQ(fake->sent().size(), 1u);
    EXPECT_EQ(fake->sent()[0].url, "127.0.0.1:28005");
    EXPECT_EQ(fake->sent()[0].body, "[{\"id\":\"2110\"}]\n");

    // Taps may already have moved the clock, so ticks are counted from here. Five rounds of 0.2 s
    // at one tick per 0.1 s give the 10 expected below: the timer runs on while taps are held off.
    int ticks = probe->ticks;
    for (int i = 0; i < 5; ++i) {
        tap(160, 240);
        tap(20, 20);
        advance(0.2);
    }
    EXPECT_EQ(probe->presses, 1);
    EXPECT_EQ(probe->touches, 1);
    EXPECT_EQ(probe->ticks - ticks, 10);

    fake->replyOldest("{\"id\":\"2110\",\"p1\":\"1\"}");
    // Answering only queues the reply; the handler runs in the next frame.
    EXPECT_EQ(probe->replies, 0);
    step();
    EXPECT_EQ(probe->replies, 1);
    EXPECT_TRUE(probe->began);
    EXPECT_EQ(GameHttp::ReplyCode(probe->reply), 1);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(HttpClient::getInstance()->history()[0].open);
    tap(160, 240);
    EXPECT_EQ(probe->presses, 2);
    // One more second shows that the same reply is not delivered twice.
    advance(1);
    EXPECT_EQ(probe->replies, 1);
}

TEST_F(GameHttpTest, RepliesReadAsTextWhateverTheirType) {
    struct Case {
        const char* body;
        int code;
        const char* p2;
    };
    // The code is p1 read as a number: "01" gives 1, while "x1", true, an array or null give 0.
    // ReplyText turns plain values into text, so -3 reads "-3" and false "false", but objects,
    // arrays and null read as empty.
    const Case cases[] = {
        {"{\"id\":\"2110\",\"p1\":\"1\",\"p2\":\"ok\"}", 1, "ok"},
        {"{\"p1\":\"01\"}", 1, ""},
        {"{\"id\":\"2110\",\"p1\":\"0\"}", 0, ""},
        {"{\"id\":\"2110\"}", 0, ""},
        {"{\"p1\":\"x1\"}", 0, ""},
        {"not json at all", 0, ""},
        {"{\"p1\":\"1\"} trailing", 0, ""},
        {"[{\"p1\":\"1\"}]", 0, ""},
        {"", 0, ""},
        {"{\"p1\":1,\"p2\":12}", 1, "12"},
        {"{\"p1\":\"1\",\"p2\":-3}", 1, "-3"},
        {"{\"p1\":true,\"p2\":false}", 0, "false"},
        {"{\"p1\":\"1\",\"p2\":{\"a\":\"b\"}}", 1, ""},
        {"{\"p1\":[1],\"p2\":[\"x\"]}", 0, ""},
        {"{\"p1\":null,\"p2\":null}", 0, ""},
    };
    Probe* probe = showProbe();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        probe->send("[{}]\n");
        fake->replyOldest(c.body);
        step();
        EXPECT_TRUE(probe->began);
        // Also for a body that is an array or no JSON, so handlers can look up fields without
        // checking the type first.
        EXPECT_TRUE(probe->reply.isObject());
        EXPECT_EQ(GameHttp::ReplyCode(probe->reply), c.code);
        EXPECT_EQ(GameHttp::ReplyText(probe->reply, "p2"), c.p2);
        EXPECT_EQ(overlay(), nullptr);
    }
    EXPECT_EQ(probe->replies, static_cast<int>(std::size(cases)));
    // A value that is no object at all also reads as empty text.
    EXPECT_EQ(GameHttp::ReplyText(Json::Value("text"), "p1"), "");
}

TEST_F(GameHttpTest, FailedExchangesEndTheRequestQuietly) {
    Probe* probe = showProbe();
    probe->send("[{}]\n");
    // The body claims success, but the status decides: with 500 the reply does not begin, whatever
    // p1 says.
    fake->replyOldestStatus(500, "{\"p1\":\"1\"}");
    step();
    EXPECT_EQ(probe->replies, 1);
    EXPECT_FALSE(probe->began);
    EXPECT_TRUE(Log::contains("response failed: HTTP status 500"));
    EXPECT_EQ(overlay(), nullptr);

    probe->send("[{}]\n");
    fake->failOldest("Connection refused");
    step();
    EXPECT_EQ(probe->replies, 2);
    EXPECT_FALSE(probe->began);
    EXPECT_TRUE(Log::contains("response failed: Connection refused"));
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(GameHttp::BeginReply(nullptr, probe->reply));
}

TEST_F(GameHttpTest, ReplyForAReplacedScreenIsDropped) {
    // The counter is static so that it outlives a freed probe. It also carries over from earlier
    // tests, hence the reset.
    Probe::handled = 0;
    Probe* first = showProbe();
    first->send("[{\"id\":\"2100\"}]\n");
    Scene* next = Scene::create();
    Probe* second = Probe::create();
    next->addChild(second);
    Director::getInstance()->replaceScene(next);
    step();
    ASSERT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_EQ(Probe::alive, 2) << "the first screen is kept for its reply";
    second->send("[{\"id\":\"2110\"}]\n");
    ASSERT_NE(overlay(), nullptr);

    // The oldest request is the first screen's, so this answer belongs to the screen that was
    // replaced. Its handler must not run, and the overlay of the second screen must stay.
    fake->replyOldest("{\"p1\":\"1\"}");
    step();
    EXPECT_EQ(Probe::handled, 0);
    EXPECT_EQ(Probe::alive, 1) << "the first screen goes with its reply";
    EXPECT_TRUE(Log::contains("dropped"));
    EXPECT_NE(overlay(), nullptr) << "the second screen's own request is still out";

    fake->replyOldest("{\"p1\":\"1\"}");
    step();
    EXPECT_EQ(second->replies, 1);
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(GameHttpTest, EachOutcomeRunsExactlyOneHandlerAfterTheOverlayAndTheClock) {
    struct Case {
        const char* name;
        std::function<bool(FakeTransport&)> answer;
        const char* ran;  // the one handler expected, with what it read
    };
    const Case cases[] = {
        {"accepted", [](FakeTransport& f) { return f.replyOldest(R"({"p1":"1","p2":"x"})"); },
         "ok x"},
        {"refused", [](FakeTransport& f) { return f.replyOldest(R"({"p1":"0","p2":"2009"})"); },
         "refused 2009"},
        {"not json", [](FakeTransport& f) { return f.replyOldest("<html>"); }, "refused "},
        {"status 502", [](FakeTransport& f) { return f.replyOldestStatus(502, "{}"); },
         "failed status"},
        {"no connection", [](FakeTransport& f) { return f.failOldest("Connection refused"); },
         "failed transport"},
        {"time-out", [](FakeTransport& f) { return f.timeOutOldest(); }, "failed timed out"},
    };
    Probe* probe = showProbe();
    // Another node with the overlay's tag (another request's overlay) must stay.
    Node* other = Node::create();
    // It shares both tag and order with the real overlay, so removing an overlay by its tag could
    // take the wrong node. The overlay() check after the reply expects exactly this node.
    Director::getInstance()->getRunningScene()->addChild(other, 20, GameHttp::kBusyOverlayTag);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> ran;
        // Every handler looks at what the player would see when it runs.
        auto seen = [&ran](const std::string& what) {
            // The suffixes turn a wrong order into a wrong text: a handler run before the overlay
            // is gone would give "ok x under its overlay" and fail the comparison.
            ran.push_back(what + (busyOverlays() ? " under its overlay" : "") +
                          (Director::getInstance()->isPaused() ? " paused" : ""));
        };
        GameHttp::sharedGameHttp()->PostLogin(
            probe, "[{}]\n",
            {.ok = [&](const GameReply& r) { seen("ok " + r.text("p2")); },
             .refused = [&](const GameReply& r) { seen("refused " + r.text("p2")); },
             .failed = [&](RequestFailure f) { seen(std::string("failed ") + failureName(f)); }});
        ASSERT_EQ(busyOverlays(), 1);
        // Sending lets the clock run, so the pause has to come after it. A handler that still sees
        // a paused clock adds " paused".
        Director::getInstance()->pause();  // a dialog holds the clock meanwhile
        ASSERT_TRUE(c.answer(*fake));
        step();
        // The list has one entry, so a second handler or none fails. A body that is not JSON
        // counts as refused with empty p2, not as failed.
        EXPECT_EQ(ran, std::vector<std::string>{c.ran});
        EXPECT_EQ(busyOverlays(), 0);
        EXPECT_EQ(overlay(), other);
        // Gives a late second call, such as a time-out after the answer, the time to show up.
        advance(0.5);
        EXPECT_EQ(ran.size(), 1u);
    }
}

TEST_F(GameHttpTest, LoginServerFromCommandLineThenSettingsFileThenDefault) {
    GameHttp* http = GameHttp::sharedGameHttp();
    EXPECT_EQ(http->loginServerAddress(), "127.0.0.1:28004");

    writeSettings("# local test server\nloginServerAddress = localhost:9001\n");
    EXPECT_EQ(http->loginServerAddress(), "localhost:9001");

    // The override wins over the file, and the file over the default. A malformed override is
    // refused and leaves the earlier one in force; an empty one removes it.
    EXPECT_TRUE(http->setLoginServerOverride("127.0.0.1:9002"));
    EXPECT_EQ(http->loginServerAddress(), "127.0.0.1:9002");
    EXPECT_FALSE(http->setLoginServerOverride("127.0.0.1"));
    EXPECT_EQ(http->loginServerAddress(), "127.0.0.1:9002");

    http->setLoginServerOverride("");
    // An unusable address in the file is logged and the default is used, rather than the last good
    // address.
    writeSettings("loginServerAddress=no port here\n");
    EXPECT_EQ(http->loginServerAddress(), "127.0.0.1:28004");
    EXPECT_TRUE(Log::contains("is not HOST:PORT"));

    writeSettings("loginServerAddress=127.0.0.1:9003\n");
    Probe* probe = showProbe();
    // Without host and port the request goes to the login server. The file was rewritten just
    // before, so its address is read anew.
    GameHttp::sharedGameHttp()->PostHttp(probe, "[{\"id\":\"1004\"}]\n", nullptr);
    ASSERT_EQ(fake->sent().size(), 1u);
    EXPECT_EQ(fake->sent()[0].url, "127.0.0.1:9003");
}

TEST_F(GameHttpTest, AddressesAndTimeOutSettings) {
    // The host must not be empty or hold a space or slash, and the port is made of digits and lies
    // between 1 and 65535. Both ends of the range are tried.
    const std::pair<const char*, bool> addresses[] = {
        {"127.0.0.1:28004", true},
        {"game-1.example:80", true},
        {"h:65535", true},
        {"h:0", false},
        {"h:65536", false},
        {":80", false},
        {"h:", false},
        {"h:8x", false},
        {"a b:80", false},
        {"h/x:80", false},
    };
    for (const auto& [address, ok] : addresses)
        EXPECT_EQ(GameHttp::isServerAddress(address), ok) << address;

    HttpClient* client = HttpClient::getInstance();
    // Known values first: afterwards 2 shows that the good setting was applied, and 15 that "abc"
    // left the old one alone.
    client->setTimeouts(5, 15);
    writeSettings("connectTimeout=2\ntotalTimeout=abc\n");
    GameHttp::sharedGameHttp()->applySettings();
    EXPECT_EQ(client->getConnectTimeout(), 2);
    EXPECT_EQ(client->getTotalTimeout(), 15);
    EXPECT_TRUE(Log::contains("totalTimeout \"abc\""));
    // The client is shared, so the values go back for later tests.
    client->setTimeouts(5, 15);
}
