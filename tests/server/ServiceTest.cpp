// What every request goes through: the envelope, the port, the key and the role, the rate
// limit, and one transaction that only a success commits.
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <map>
#include <mutex>

#include "Config.h"
#include "Log.h"
#include "ServerHarness.h"
#include "Service.h"
#include "Sessions.h"
#include "db/Migrations.h"
#include "db/SqliteDatabase.h"
#include "protocol/Envelope.h"

using namespace server_test;

// Each body goes to the game port raw, so it is the envelope reader that has to turn it away. All
// but the last case are small and get 400 for their shape; the last is over 70000 bytes and gets
// 413 for its length alone.
TEST(Envelope, BodiesThatAreNotTheEnvelopeGet400AndOneLogLine) {
    ServerHarness h;
    ASSERT_TRUE(h.started());
    // Signed in ahead of the loop because the large request at the end needs a live key, and
    // because the sign-in's own log lines must not fall into a count.
    std::string key = h.signIn("desktop-amy");
    struct Case {
        const char* why;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"empty", "", 400},
        {"not JSON", "hello", 400},
        {"an object", R"({"id":"2000"})", 400},
        {"an empty array", "[]", 400},
        {"two objects", R"([{"id":"2000"},{"id":"2000"}])", 400},
        {"a number in the array", "[1]", 400},
        {"a number member", R"([{"id":2000}])", 400},
        {"a null member", R"([{"id":"2000","p1":null}])", 400},
        {"an array member", R"([{"id":"2000","p1":["a"]}])", 400},
        {"no id", R"([{"p1":"x"}])", 400},
        {"a repeated member", R"([{"id":"2000","id":"2001"}])", 400},
        {"trailing bytes", R"([{"id":"2000"}]x)", 400},
        {"over the size limit", "[{\"id\":\"2000\",\"p1\":\"" + std::string(70000, 'a') + "\"}]",
         413},
    };
    for (const Case& c : cases) {
        // Cleared for each body, so the count below belongs to that body alone.
        server::log::clear();
        Answer a = postTo(h.gamePort(), c.body);
        EXPECT_EQ(a.status, c.status) << c.why;
        EXPECT_EQ(server::log::lineCount(), 1u) << c.why;
        EXPECT_TRUE(server::log::contains("bad request from 127.0.0.1")) << c.why;
    }
    // Several of the bodies carry code 2000; no role exists afterwards, so none of them had an
    // effect.
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM roles"), 0);
    // A body just under the limit is read (and refused as a request).
    std::string filler(60000, 'a');
    // The reply repeats the request's id, which it can do only after the envelope was parsed. With
    // 60000 bytes read here and 70000 refused above, the limit lies between the two.
    EXPECT_EQ(h.game({{"id", "2000"}, {"key", key}, {"p1", filler}, {"p2", "1.2"}}).body,
              R"({"id":"2000","p1":"0"})");
}

// Unlike a malformed body, a well-formed envelope with a code the port does not serve gets status
// 200 and an ordinary refusal: its own id and p1 "0". An empty id is treated the same way.
TEST(Envelope, UnknownCodesAndCodesOfTheOtherPortAreRefused) {
    ServerHarness h;
    ASSERT_TRUE(h.started());
    std::string key = h.signIn("desktop-amy");
    struct Case {
        bool loginPort;
        Members members;
        const char* body;
    };
    // The 1004 and 2000 cases carry the members their own port would want, so the port is the only
    // reason left for refusing them.
    const Case cases[] = {
        {false, {{"id", "9999"}, {"key", key}}, R"({"id":"9999","p1":"0"})"},
        {true, {{"id", "9999"}}, R"({"id":"9999","p1":"0"})"},
        {false, {{"id", "1004"}, {"p1", h.token("desktop-amy")}}, R"({"id":"1004","p1":"0"})"},
        {true,
         {{"id", "2000"}, {"key", key}, {"p1", "desktop-amy"}, {"p2", "1.2"}},
         R"({"id":"2000","p1":"0"})"},
        {false, {{"id", ""}, {"key", key}}, R"({"id":"","p1":"0"})"},
    };
    for (const Case& c : cases) {
        server::log::clear();
        Members m = c.members;
        m["tt"] = "1";
        Answer a = postTo(c.loginPort ? h.loginPort() : h.gamePort(), writeEnvelope(m));
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.body, c.body);
        EXPECT_EQ(server::log::lineCount(), 1u);
        EXPECT_TRUE(server::log::contains("no such request on this port"));
    }
    // The one session is that of the sign-in at the top. The 1004 sent to the game port with a
    // fresh token opened no second one.
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM sessions"), 1);
}

// Takes two real players' keys apart and puts the pieces together wrongly, one fault to a case.
// Every case must get the same reply, so a caller can't tell from it whether the key or the role
// was at fault; only the log gives more.
TEST(Access, EveryGameRequestNeedsALiveKeyAndItsOwnRole) {
    ServerHarness h;
    ASSERT_TRUE(h.started());
    ServerHarness::Player amy = h.newPlayer("desktop-amy");
    ServerHarness::Player bo = h.newPlayer("desktop-bo");
    const std::string amyRole = std::to_string(amy.roleId);
    const std::string boRole = std::to_string(bo.roleId);
    // A key is its session's number, a dot and its random part.
    const size_t amyDot = amy.key.find('.');
    // Without a dot, amyDot + 1 would wrap to 0 and amyRandom would quietly be the whole key, so
    // the test stops here instead.
    ASSERT_NE(amyDot, std::string::npos);
    const std::string amyNumber = amy.key.substr(0, amyDot);
    const std::string amyRandom = amy.key.substr(amyDot + 1);
    const std::string boNumber = bo.key.substr(0, bo.key.find('.'));
    struct Case {
        const char* why;
        Members members;
    };
    // The padded and signed numbers would come out as Amy's own session if they were merely
    // converted to an integer. They are refused, so a key has to match as text, to the character;
    // the padded role id is held to the same rule.
    const Case cases[] = {
        {"no key", {{"p1", amyRole}}},
        {"an empty key", {{"key", ""}, {"p1", amyRole}}},
        {"an unknown key", {{"key", amy.key + "A"}, {"p1", amyRole}}},
        {"another random part",
         {{"key", amyNumber + "." + server::newSessionKey()}, {"p1", amyRole}}},
        {"a number with no session", {{"key", "999." + amyRandom}, {"p1", amyRole}}},
        {"another session's number", {{"key", boNumber + "." + amyRandom}, {"p1", amyRole}}},
        {"a padded number", {{"key", "0" + amy.key}, {"p1", amyRole}}},
        {"a signed number", {{"key", "+" + amy.key}, {"p1", amyRole}}},
        {"a negative number", {{"key", "-1." + amyRandom}, {"p1", amyRole}}},
        {"a number out of range", {{"key", "99999999999999999999." + amyRandom}, {"p1", amyRole}}},
        {"no number", {{"key", "." + amyRandom}, {"p1", amyRole}}},
        {"the random part alone", {{"key", amyRandom}, {"p1", amyRole}}},
        {"another account's key", {{"key", bo.key}, {"p1", amyRole}}},
        {"another account's role", {{"key", amy.key}, {"p1", boRole}}},
        {"no role", {{"key", amy.key}}},
        {"a padded role id", {{"key", amy.key}, {"p1", "0" + amyRole}}},
        {"a role id with a tail", {{"key", amy.key}, {"p1", amyRole + "x"}}},
        {"a role that does not exist", {{"key", amy.key}, {"p1", "999999"}}},
    };
    for (const Case& c : cases) {
        server::log::clear();
        Members m = c.members;
        // 3000 with p2 "2001" is a purchase that succeeds when the key and the role are right, as
        // AKeyTimesOutWhenIdle shows, so each refusal here comes from the access check.
        m["id"] = "3000";
        m["p2"] = "2001";
        EXPECT_EQ(h.game(m).body, R"({"id":"3000","p1":"0"})") << c.why;
        EXPECT_EQ(server::log::lineCount(), 1u) << c.why;
        EXPECT_TRUE(server::log::contains("refused 3000 from 127.0.0.1")) << c.why;
        // A refusal is logged with the code and the address, but a live key must not end up in the
        // log, even when it was part of the request.
        EXPECT_FALSE(server::log::contains(amy.key)) << c.why;
        EXPECT_FALSE(server::log::contains(bo.key)) << c.why;
    }
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM purchases"), 0);
    // The two new roles still hold 40 fruit between them: no refused purchase took its price.
    EXPECT_EQ(h.queryInt("SELECT SUM(fruit) FROM roles"), 40);

    // 2000 and 2001 name the account rather than a role; another account's key is refused too.
    EXPECT_EQ(h.game({{"id", "2000"}, {"key", bo.key}, {"p1", "desktop-amy"}, {"p2", "1.2"}}).body,
              R"({"id":"2000","p1":"0"})");
    // The same request with no key at all, to show that naming the account in p1 does not stand in
    // for one.
    EXPECT_EQ(h.game({{"id", "2000"}, {"p1", "desktop-amy"}, {"p2", "1.2"}}).body,
              R"({"id":"2000","p1":"0"})");
}

// The clock is moved by hand. The uses at 1799 s and 3598 s each come 1 s before the key would
// end; the one at 5398 s comes exactly 1800 s after the last use and is refused, so the limit
// itself already counts as timed out.
TEST(Access, AKeyTimesOutWhenIdle) {
    ServerHarness h;
    ASSERT_TRUE(h.started());
    ServerHarness::Player amy = h.newPlayer("desktop-amy");
    Members buy{
        {"id", "3000"}, {"key", amy.key}, {"p1", std::to_string(amy.roleId)}, {"p2", "2001"}};
    h.advance(1799);
    EXPECT_EQ(h.game(buy)["p1"], "1");  // a use restarts the idle time
    h.advance(1799);
    EXPECT_EQ(h.game(buy)["p1"], "1");
    h.advance(1800);
    server::log::clear();
    EXPECT_EQ(h.game(buy).body, R"({"id":"3000","p1":"0"})");
    EXPECT_TRUE(server::log::contains("the key is unknown or timed out"));
    // The two purchases made while the key was live, and nothing from the refused one.
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM purchases"), 2);
    // The next sign-in sweeps it.
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM sessions WHERE key_hash = ?",
                         {server::sha256Hex(amy.key)}),
              1);
    // Bo's sign-in removes Amy's row: the sweep covers every account's timed-out sessions. Until
    // then the row stays in the table, though its key is already refused.
    ASSERT_FALSE(h.signIn("desktop-bo").empty());
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM sessions WHERE key_hash = ?",
                         {server::sha256Hex(amy.key)}),
              0);
}

// At 2 tokens a second one token takes 500 ms. The burst of 3 is spent at once, 499 ms is still
// too early, and 1 ms more pays for exactly one request. The refusals in between cost nothing, or
// the token would come later.
TEST(RateLimit, AClientOverItsBurstGets429UntilTokensReturn) {
    server::ServiceLimits limits;
    limits.ratePerSecond = 2;
    limits.burst = 3;
    ServerHarness h(limits);
    ASSERT_TRUE(h.started());
    // An unknown code will do: it is answered with 200 and still uses up a token, so the status
    // alone tells a limited request from an admitted one.
    const std::string body = writeEnvelope({{"id", "9999"}, {"tt", "1"}});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(postTo(h.gamePort(), body).status, 200) << i;
    server::log::clear();
    EXPECT_EQ(postTo(h.gamePort(), body).status, 429);
    EXPECT_EQ(postTo(h.loginPort(), body).status, 429);  // one bucket per client, both ports
    // Two requests were turned away but only the first is logged, so a flood can't fill the log.
    EXPECT_EQ(server::log::lineCount(), 1u);
    EXPECT_TRUE(server::log::contains("rate limit reached by 127.0.0.1"));
    h.advanceMs(499);
    EXPECT_EQ(postTo(h.gamePort(), body).status, 429);
    h.advanceMs(1);
    EXPECT_EQ(postTo(h.gamePort(), body).status, 200);
    EXPECT_EQ(postTo(h.gamePort(), body).status, 429);
}

TEST(RateLimit, AFloodLogsOnceWhenItStartsAndOnceWhenItStops) {
    server::ServiceLimits limits;
    limits.ratePerSecond = 10;
    limits.burst = 5;
    ServerHarness h(limits);
    ASSERT_TRUE(h.started());
    const std::string body = writeEnvelope({{"id", "9999"}, {"tt", "1"}});
    server::log::clear();
    // Spends the whole burst, so that from here on only newly earned tokens let a request in.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(postTo(h.gamePort(), body).status, 200);
    // At twice its rate for four seconds: half its requests get through, as each token is
    // earned, and the log says so once.
    int refused = 0;
    for (int i = 0; i < 40; ++i) {
        // 100 ms at 10 a second earns one token: the first post of each round takes it and the
        // second finds none.
        h.advanceMs(100);
        EXPECT_EQ(postTo(h.gamePort(), body).status, 200) << i;
        refused += postTo(h.gamePort(), body).status == 429;
    }
    EXPECT_EQ(refused, 40);
    // 5 burst requests and 40 paid for by earned tokens each log their unknown code, which makes
    // 45. The 40 turned away add a single line between them, and the requests admitted in the
    // middle of the flood do not count as its end.
    EXPECT_EQ(server::log::lineCount(), 46u);  // 45 refused codes and the limit
    EXPECT_TRUE(server::log::contains("rate limit reached by 127.0.0.1"));
    server::log::clear();
    // 500 ms at 10 a second gives 5 tokens, the full burst.
    h.advanceMs(500);  // quiet long enough to refill the whole burst
    EXPECT_EQ(postTo(h.gamePort(), body).status, 200);
    EXPECT_TRUE(server::log::contains("rate limit lifted for 127.0.0.1 (40 requests turned away)"));
    // The lifted line and the line for the unknown code of the request that brought it out.
    EXPECT_EQ(server::log::lineCount(), 2u);
}

// Both players and all the sign-ins come from one address, so only separate buckets can explain
// the counts: 3 for each key and 3 for the address, each followed by a 429.
TEST(RateLimit, GameRequestsCountPerKeyAndSignInsPerAddress) {
    server::ServiceLimits limits;
    limits.ratePerSecond = 1;
    limits.burst = 3;
    ServerHarness h(limits);
    ASSERT_TRUE(h.started());
    ServerHarness::Player amy = h.newPlayer("desktop-amy");
    ServerHarness::Player bo = h.newPlayer("desktop-bo");
    // Setting up the players used up tokens. Ten seconds at 1 a second is more than the 3 a bucket
    // holds, so each starts full whatever was spent.
    h.advance(10);  // every bucket full again
    auto play = [&](const ServerHarness::Player& p) {
        return h
            .game(
                {{"id", "3000"}, {"key", p.key}, {"p1", std::to_string(p.roleId)}, {"p2", "2001"}})
            .status;
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(play(amy), 200) << i;
    EXPECT_EQ(play(amy), 429);
    // Another player behind the same address keeps a budget of its own.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(play(bo), 200) << i;
    EXPECT_EQ(play(bo), 429);
    // Sign-ins share their address's.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(h.signIn("desktop-cy" + std::to_string(i)).empty());
    // The fourth sign-in, for a name not used before, is refused, so the count is not kept per
    // account. The six purchases had taken nothing from the address's bucket, or the three
    // sign-ins above would have failed.
    EXPECT_EQ(h.login({{"id", "1004"}, {"p1", h.token("desktop-dee")}, {"tt", "1"}}).status, 429);
}

namespace {

// A service with test handlers on the login port (no key needed) over a migrated store.
class TransactionTest : public ::testing::Test {
  protected:
    // Opens the store, then registers codes "1" to "5", which write the same kind of row and
    // differ only in how they end, and "6", which reads. A test can then tell from the accounts
    // table which endings were committed.
    void SetUp() override {
        server::log::setQuiet(true);
        std::string error;
        db = server::SqliteDatabase::open(dir.path() + "/t.db", error);
        ASSERT_TRUE(db && server::migrate(*db)) << error;
        auto add = [this](const char* code, std::function<Json::Value(server::RequestContext&)> f) {
            router.add(code, f, server::Access::Login);
        };
        // Runs first in each writing handler, so the ones that fail have a change that must be
        // undone. The name comes from p1, which lets a test trace a row back to its request.
        auto write = [](server::RequestContext& ctx) {
            ctx.tx.exec("INSERT INTO accounts (name, created_at) VALUES (?, 0)",
                        {ctx.member("p1")});
        };
        // The handlers hold write by value because the router keeps them after SetUp has returned
        // and its locals are gone.
        add("1", [write](server::RequestContext& ctx) {
            write(ctx);
            return server::ok(ctx.code(), {{"p2", "done"}});
        });
        // A refusal can carry members of its own; the service must pass p2 on and still drop the
        // row.
        add("2", [write](server::RequestContext& ctx) {
            write(ctx);
            return ctx.refuse("the test says no", {{"p2", "7"}});
        });
        // p2 is a JSON number here, while replies may hold only strings. The handler itself
        // reports success, so the service has to check the reply before it commits.
        add("3", [write](server::RequestContext& ctx) {
            write(ctx);
            Json::Value r = server::ok(ctx.code());
            r["p2"] = 5;
            return r;
        });
        // The return type is spelled out because a body that only throws would be deduced as
        // returning void.
        add("4", [write](server::RequestContext& ctx) -> Json::Value {
            write(ctx);
            throw std::runtime_error("boom");
        });
        // The second statement names a table that does not exist. It does not throw: the handler
        // goes on to return ok, and the failure comes out at the commit, which is why the expected
        // log says "did not commit" and not "the handler failed".
        add("5", [write](server::RequestContext& ctx) {
            write(ctx);
            ctx.tx.exec("INSERT INTO nowhere VALUES (1)");
            return server::ok(ctx.code());
        });
        // A read: the number of accounts.
        router.add(
            "6",
            [](server::RequestContext& ctx) {
                // The count is returned as text because a reply's members must be strings.
                return server::ok(
                    ctx.code(),
                    {{"p2", ctx.tx.queryOne("SELECT COUNT(*) FROM accounts")->getText(size_t{0})}});
            },
            server::Access::Login, true);
        service = std::make_unique<server::Service>(*db, config, router, server::ServiceLimits{});
    }
    // A request to the login port; its reply is kept under `name`.
    void send(const char* code, const std::string& name) {
        // The callback may run on another thread after send has returned, hence the copy of name
        // and the lock around replies.
        service->handle(server::Port::Login, writeEnvelope({{"id", code}, {"p1", name}}), "t", 0,
                        [this, name](server::HttpReply r) {
                            std::lock_guard<std::mutex> guard(lock);
                            replies[name] = r.body;
                            answered.notify_all();
                        });
    }
    // Gives up after 20 s, so a lost reply fails the test and does not hang it. It counts distinct
    // names: two requests sent under one name would leave one entry, and the wait would never be
    // met.
    bool waitForReplies(size_t count) {
        std::unique_lock<std::mutex> guard(lock);
        return answered.wait_for(guard, std::chrono::seconds(20),
                                 [&] { return replies.size() == count; });
    }
    // Guards replies, which the callback fills while the test waits on answered.
    std::mutex lock;
    std::condition_variable answered;
    std::map<std::string, std::string> replies;

    // Reads in a transaction of its own that is dropped without a commit, so it sees only what the
    // service has committed.
    int64_t accounts() {
        auto tx = db->begin();
        return tx->queryOne("SELECT COUNT(*) FROM accounts")->getInt(size_t{0});
    }

    // The order matters, as members are destroyed from the last up: the service goes first, while
    // the database, router and reply map it works with still exist, and the database closes before
    // its directory goes.
    TempDir dir;
    std::unique_ptr<server::SqliteDatabase> db;
    server::Config config;
    server::Router router;
    std::unique_ptr<server::Service> service;
};

}  // namespace

// The count is 1 in every row: "1" adds name0 and keeps it, and each later code writes a row that
// must be gone by the time the next transaction looks.
TEST_F(TransactionTest, OnlyASuccessfulReplyCommits) {
    struct Case {
        const char* code;
        const char* body;
        const char* log;
        int64_t accountsAfter;
    };
    const Case cases[] = {
        {"1", R"({"id":"1","p1":"1","p2":"done"})", "", 1},
        {"2", R"({"id":"2","p1":"0","p2":"7"})", "refused 2 from t: the test says no", 1},
        {"3", R"({"id":"3","p1":"0"})", "not all strings", 1},
        {"4", R"({"id":"4","p1":"0"})", "the handler failed: boom", 1},
        {"5", R"({"id":"5","p1":"0"})", "did not commit", 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        server::log::clear();
        std::string body = writeEnvelope({{"id", c.code}, {"p1", "name" + std::to_string(n++)}});
        // Without a callback, handle returns the reply itself, so the commit or rollback is
        // settled before accounts() looks.
        server::HttpReply r = service->handle(server::Port::Login, body, "t", 0);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, c.body) << c.code;
        if (*c.log) {
            EXPECT_TRUE(server::log::contains(c.log)) << c.code;
        }
        EXPECT_EQ(accounts(), c.accountsAfter) << c.code;
    }
}

// Mixes every kind of failure in with successes in one batch. Each request must get the answer it
// would get alone, and a failed statement or a throw must not take its neighbours' rows along.
TEST_F(TransactionTest, RequestsSharingOneCommitKeepOrDropTheirOwnChangesOnly) {
    // While a transaction of the test holds the store, the writer waits with its first request
    // and the rest queue up behind it: they all go into the next commit together.
    std::unique_ptr<server::Transaction> hold = db->begin();
    send("1", "first");
    const char* codes[] = {"1", "2", "4", "1", "5", "1", "3", "1"};
    for (int i = 0; i < 8; ++i) send(codes[i], "n" + std::to_string(i));
    // Ends the test's transaction and so lets the waiting writer start.
    hold.reset();
    // "first" and n0 to n7. Once all nine are in, no callback is left to write to replies, so the
    // loop below reads it without the lock.
    ASSERT_TRUE(waitForReplies(9));
    for (int i = 0; i < 8; ++i) {
        bool kept = std::string(codes[i]) == "1";
        EXPECT_EQ(replies["n" + std::to_string(i)].find(R"("p1":"1")") != std::string::npos, kept)
            << i;
    }
    auto tx = db->begin();
    std::vector<server::Row> names = tx->query("SELECT name FROM accounts ORDER BY name");
    std::vector<std::string> kept;
    for (const server::Row& row : names) kept.push_back(row.getText(size_t{0}));
    // Code "1" stands at positions 0, 3, 5 and 7; n1, n2, n4 and n6 were refused and left no row.
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "n0", "n3", "n5", "n7"}));
}

// A read that sees a commit whose sync is still under way is answered only after that sync.
TEST_F(TransactionTest, AReadShowingACommitIsAnsweredOnlyOnceTheCommitIsOnDisk) {
    // syncing tells the test that the commit has reached its sync; open is what the test uses to
    // let that sync finish.
    std::promise<void> syncing, open;
    std::shared_future<void> gate = open.get_future().share();
    // Only the first sync is held. Later ones must pass straight through, and a second set_value
    // on the same promise would throw.
    bool first = true;
    db->beforeEachSync([&] {
        if (first) {
            first = false;
            syncing.set_value();
            gate.wait();
        }
        return true;
    });
    send("1", "kim");
    // From here the first commit is held inside its sync, so the read sent next arrives while that
    // commit is not yet on disk.
    ASSERT_EQ(syncing.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    send("6", "count");
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_TRUE(replies.empty());
    }
    open.set_value();
    ASSERT_TRUE(waitForReplies(2));
    EXPECT_NE(replies["kim"].find(R"("p1":"1")"), std::string::npos);
    // A count of 1 means the read did see kim's row, so its answer depended on that commit.
    EXPECT_NE(replies["count"].find(R"("p2":"1")"), std::string::npos) << replies["count"];
}
