// The parent corner over real sockets: pairing with the game's code, the session cookie, every
// refusal (each logged once), the daily limit and quiet hours as the game's starts meet them,
// the page's data, the export and the deletion.
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <set>
#include <string>

#include "Log.h"
#include "Parent.h"
#include "ServerHarness.h"
#include "db/Database.h"
#include "protocol/Contract.h"

using namespace server_test;

namespace {

// One response, flattened so a test can read it after the client is gone. A status of 0 means no
// response arrived, which no status expected in these tests matches.
struct Web {
    int status = 0;
    std::string body;
    httplib::Headers headers;
    Json::Value json;

    // Header names match without regard to case, and a missing header reads as an empty string.
    // For a header sent several times this gives just one of its values, so Set-Cookie has its own
    // readers below.
    std::string header(const char* name) const {
        auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
    // The value a Set-Cookie of `name` gives, or nothing.
    std::optional<std::string> cookie(const std::string& name) const {
        // A response may set several cookies, each in its own Set-Cookie header, so all of them
        // have to be walked.
        auto [begin, end] = headers.equal_range("Set-Cookie");
        for (auto it = begin; it != end; ++it) {
            const std::string& line = it->second;
            // The "=" is part of the match because one cookie's name begins another's: without it
            // "sprout_parent" would also match a "sprout_parent_pre=..." line.
            if (line.rfind(name + "=", 0) != 0) continue;
            // For "sprout_parent=abc; Path=/parent" the name has 13 characters, the value starts
            // at 14 and the semicolon is at 17, so 17 - 13 - 1 = 3 characters are taken: "abc".
            // With no semicolon, find gives npos and the huge count takes the rest of the line.
            return line.substr(name.size() + 1, line.find(';') - name.size() - 1);
        }
        return std::nullopt;
    }
    // Gives the whole line, attributes included, for checks on flags such as HttpOnly that
    // cookie() cuts off.
    std::string cookieLine(const std::string& name) const {
        auto [begin, end] = headers.equal_range("Set-Cookie");
        for (auto it = begin; it != end; ++it) {
            if (it->second.rfind(name + "=", 0) == 0) return it->second;
        }
        return "";
    }
};

// A failed request has no response to dereference, so it returns the empty Web with status 0, and
// the test fails on its status check instead of crashing.
Web finish(const httplib::Result& result) {
    Web web;
    if (!result) return web;
    web.status = result->status;
    web.body = result->body;
    web.headers = result->headers;
    // The parse result is dropped because some answers are not JSON, the CSV export among them;
    // tests of those read the body.
    Json::Reader().parse(web.body, web.json);
    return web;
}

// An empty string sends no Cookie header at all, which is how a browser without cookies looks to
// the server.
httplib::Headers withCookie(const std::string& cookie) {
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    return headers;
}

// Each request uses a new client, which keeps no cookies of its own, so the server learns who is
// asking from the cookie argument alone.
Web get(int port, const std::string& path, const std::string& cookie = "") {
    httplib::Client client("127.0.0.1", port);
    return finish(client.Get(path, withCookie(cookie)));
}

Web post(int port, const std::string& path, const httplib::Params& form,
         const std::string& cookie = "", const std::string& origin = "") {
    httplib::Client client("127.0.0.1", port);
    httplib::Headers headers = withCookie(cookie);
    // The header is sent only when a test names an origin; otherwise the request carries none, as
    // in the tests that expect success.
    if (!origin.empty()) headers.emplace("Origin", origin);
    return finish(client.Post(path, headers, form));
}

// A browser of the parent's: its cookies and the token of the page it has open.
struct Browser {
    // Set before pairing and emptied by it. The same value travels twice, as the cookie and as the
    // form's csrf field, and the server refuses a pairing when the two don't agree.
    std::string pre;
    std::string session;
    // The token that changes must carry once paired. It belongs to one session: another session's
    // token is refused even with a valid cookie.
    std::string csrf;
    // Joins what the browser holds: pre "a" and session "b" give "sprout_parent_pre=a;
    // sprout_parent=b". With neither set the result is empty and no header is sent.
    std::string cookies() const {
        std::string out;
        if (!pre.empty()) out += "sprout_parent_pre=" + pre;
        if (!session.empty()) out += (out.empty() ? "" : "; ") + ("sprout_parent=" + session);
        return out;
    }
};

// GoogleTest builds a new fixture object for each test, so each has its own harness. The usual
// order is a player, then open() for the form token and code() for the game's code, then
// pairWith(), which paired() runs in one go.
class Parent : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test's body from running, so without a store the tests
        // are reported as skipped, not failed.
        if (!h.storeAvailable()) GTEST_SKIP() << "no PostgreSQL";
        ASSERT_TRUE(h.started());
        // The tests compare exact log counts, so lines written before this point must not be
        // counted.
        server::log::clear();
    }

    // Asks as the game does, signed in with the player's key: p2 is the code and p3 its lifetime
    // in seconds, ten minutes. Each call replaces the role's earlier code, so a test must use the
    // latest one.
    std::string code(const ServerHarness::Player& p) {
        Answer a = h.game({{"id", "2140"}, {"key", p.key}, {"p1", std::to_string(p.roleId)}});
        EXPECT_EQ(a["p1"], "1") << a.body;
        EXPECT_EQ(a["p3"], "600");
        return a["p2"];
    }
    // Opens the page: not paired, it hands out the pairing form's token.
    Browser open() {
        // An unpaired visit is answered 401, yet its body still carries the pairing token, and the
        // cookie set with it must hold the same value.
        Web page = get(h.loginPort(), "/parent/api/data");
        EXPECT_EQ(page.status, 401);
        Browser b;
        b.pre = page.json["csrf"].asString();
        EXPECT_EQ(page.cookie("sprout_parent_pre").value_or(""), b.pre);
        return b;
    }
    // Posts the code with the form token. On success the browser is moved over to its session;
    // after a refusal it is left as it was, so the same browser can try again.
    Web pairWith(Browser& b, const std::string& code) {
        Web w = post(h.loginPort(), "/parent/pair", {{"code", code}, {"csrf", b.pre}}, b.cookies());
        if (auto s = w.cookie("sprout_parent"); s && w.status == 200) {
            b.session = *s;
            // Cleared before the next request, so that cookies() sends the session alone.
            b.pre.clear();
            // The session's own token comes only with the page's data, so a second request is
            // needed before any change can be posted.
            b.csrf = get(h.loginPort(), "/parent/api/data", b.cookies()).json["csrf"].asString();
        }
        return w;
    }
    // The check on csrf catches a pairing that set a cookie which the data request then did not
    // accept.
    Browser paired(const ServerHarness::Player& p) {
        Browser b = open();
        EXPECT_EQ(pairWith(b, code(p)).status, 200);
        EXPECT_FALSE(b.csrf.empty());
        return b;
    }
    // A role that every drill is open to.
    ServerHarness::Player player(const std::string& account, const std::string& nickname = "小花") {
        ServerHarness::Player p = h.newPlayer(account, nickname);
        h.exec("UPDATE roles SET level = 20 WHERE role_id = ?", {p.roleId});
        return p;
    }
    // Opens a play of the given drill, which request 2111 later settles. When refused, p1 is "0"
    // and p2 gives the reason's number.
    Answer start(const ServerHarness::Player& p, const char* game = "1001") {
        return h.game(
            {{"id", "2110"}, {"key", p.key}, {"p1", std::to_string(p.roleId)}, {"p2", game}});
    }

    ServerHarness h;
};

// Pairs over plain HTTP, then again as if behind TLS, and lastly follows a session to its two
// ends, signing out and running out of time.
TEST_F(Parent, PairingGivesAStrictCookieAndTheChildsPage) {
    ServerHarness::Player p = h.newPlayer("desktop-ma", "乐乐");
    Browser b = open();
    std::string c = code(p);
    ASSERT_EQ(c.size(), 6u);
    Web pairing = pairWith(b, c);
    ASSERT_EQ(pairing.status, 200) << pairing.body;
    std::string line = pairing.cookieLine("sprout_parent");
    // Max-Age is 30 days in seconds: 30 * 86400 = 2592000, the same span after which the server
    // itself refuses the session below.
    for (const char* attribute : {"HttpOnly", "SameSite=Strict", "Path=/parent", "Max-Age=2592000"})
        EXPECT_NE(line.find(attribute), std::string::npos) << line;
    // A browser does not send a Secure cookie back over plain HTTP, so setting the flag here would
    // lose the session at once.
    EXPECT_EQ(line.find("Secure"), std::string::npos) << "no TLS here";

    Web data = get(h.loginPort(), "/parent/api/data", b.cookies());
    ASSERT_EQ(data.status, 200);
    EXPECT_EQ(data.json["child"]["nickname"].asString(), "乐乐");
    EXPECT_EQ(data.json["days"].size(), 14u);
    EXPECT_EQ(data.json["chapters"].size(), 5u);
    EXPECT_EQ(data.json["chapters"][0].size(), 100u);
    std::string csp = data.header("Content-Security-Policy");
    EXPECT_NE(csp.find("default-src 'none'"), std::string::npos);
    EXPECT_NE(csp.find("script-src 'self'"), std::string::npos);
    // The substring covers both 'unsafe-inline' and 'unsafe-eval'.
    EXPECT_EQ(csp.find("unsafe"), std::string::npos);

    // Behind a TLS front the cookie is Secure.
    Browser again = open();
    // Built by hand because post() has no way to add the X-Forwarded-Proto header.
    httplib::Client client("127.0.0.1", h.loginPort());
    httplib::Headers headers = withCookie("sprout_parent_pre=" + again.pre);
    headers.emplace("X-Forwarded-Proto", "https");
    // The first code was spent by the pairing above, so this one needs a new code.
    std::string fresh = code(p);
    httplib::Params form{{"code", fresh}, {"csrf", again.pre}};
    Web tls = finish(client.Post("/parent/pair", headers, form));
    EXPECT_NE(tls.cookieLine("sprout_parent").find("; Secure"), std::string::npos);

    // The session lasts 30 days, and is revocable.
    h.advance(29 * 86400);
    EXPECT_EQ(get(h.loginPort(), "/parent/api/data", b.cookies()).status, 200);
    EXPECT_EQ(post(h.loginPort(), "/parent/signout", {{"csrf", b.csrf}}, b.cookies()).status, 200);
    // The cookie is still within its 30 days, so this refusal shows that the session ended on the
    // server and not just in the browser.
    EXPECT_EQ(get(h.loginPort(), "/parent/api/data", b.cookies()).status, 401);
    EXPECT_EQ(server::log::count("an unknown or revoked session"), 1u);
    p.key = h.signIn(p.account);  // the game's key timed out meanwhile
    Browser late = paired(p);
    // One second past the 30 days. The session still has a record at this point, so the log names
    // it as expired and not as unknown.
    h.advance(30 * 86400 + 1);
    EXPECT_EQ(get(h.loginPort(), "/parent/api/data", late.cookies()).status, 401);
    EXPECT_EQ(server::log::count("an expired session"), 1u);
}

// What spaced review knows shows on the page: a character being forgotten is marked shaky in its
// chapter's grid, and the week's reviews are counted by the day they fall due.
TEST_F(Parent, TheShakyCharactersAndTheWeeksReviewsShow) {
    ServerHarness::Player p = h.newPlayer("desktop-ma", "乐乐");
    const int64_t now = h.nowSeconds();
    // Counted in whole days, so that (today + 3) * 86400 + 600 falls ten minutes into the third
    // day ahead, whatever the time of day now.
    const int64_t today = now / 86400;
    // 一 (id 1): stable for a day, last seen thirty days ago, overdue. 二 (id 2): strong, due in
    // three days.
    h.exec(
        "INSERT INTO character_memory (role_id, char_id, stability, difficulty, last_review, "
        "due, reps, lapses, due_reviewed_day) VALUES (?1, 1, 1.0, 5.0, ?2, ?3, 2, 0, 0), "
        "(?1, 2, 60.0, 5.0, ?4, ?5, 3, 0, 0)",
        {p.roleId, now - 30 * 86400, now - 29 * 86400, now - 86400, (today + 3) * 86400 + 600});
    Browser b = paired(p);
    Web data = get(h.loginPort(), "/parent/api/data", b.cookies());
    ASSERT_EQ(data.status, 200);
    const Json::Value& chapter = data.json["chapters"][0];
    int shaky = 0;
    for (const Json::Value& c : chapter) {
        // The field is present only on characters being forgotten. isMember is asked first because
        // reading an absent field would give 0 and pass for a very low value.
        if (!c.isMember("shaky")) continue;
        ++shaky;
        EXPECT_EQ(c["id"].asInt(), 1);
        EXPECT_LT(c["shaky"].asInt(), 70);
    }
    EXPECT_EQ(shaky, 1);
    const Json::Value& reviews = data.json["reviews"];
    ASSERT_EQ(reviews.size(), 7u);
    for (Json::ArrayIndex i = 0; i < 7; ++i) {
        // Day 0 also takes what is overdue: 一 fell due 29 days ago and counts today. 二 counts on
        // day 3, and the other five days are empty.
        EXPECT_EQ(reviews[i]["count"].asInt(), i == 0 || i == 3 ? 1 : 0) << "day " << i;
    }
    EXPECT_EQ(reviews[0]["date"].asString().size(), 10u);
}

// The codes are tried with a browser whose own form token is good, so each refusal comes from the
// code itself.
TEST_F(Parent, CodesAreGoodOnceAndForTenMinutes) {
    ServerHarness::Player p = h.newPlayer("desktop-once");
    Browser b = open();
    std::string c = code(p);
    ASSERT_EQ(pairWith(b, c).status, 200);
    Browser other = open();
    Web replayed = pairWith(other, c);
    EXPECT_EQ(replayed.status, 400);
    EXPECT_FALSE(replayed.cookie("sprout_parent"));
    EXPECT_EQ(server::log::count("a wrong or used code"), 1u);

    std::string late = code(p);
    // Advancing by exactly the lifetime is already too late: the last good moment lies before it.
    h.advance(protocol::kParentCodeSeconds);
    Web expired = pairWith(other, late);
    EXPECT_EQ(expired.status, 400);
    EXPECT_FALSE(expired.cookie("sprout_parent"));
    EXPECT_EQ(server::log::count("an expired code"), 1u);

    // A new code replaces the one before.
    std::string first = code(p);
    std::string second = code(p);
    // Two codes can come out equal by chance; the first would then still be good and the check
    // would fail for no reason.
    if (first != second) {
        EXPECT_EQ(pairWith(other, first).status, 400);
    }
    // At most three tries have been refused by now, below the five after which the address is shut
    // out, so this result depends on the code alone.
    EXPECT_EQ(pairWith(other, second).status, 200);
}

// The limit counts by address, so the right code is shut out along with the wrong ones until the
// window has passed.
TEST_F(Parent, WrongCodesFromOneAddressAreLimited) {
    ServerHarness::Player p = h.newPlayer("desktop-guess");
    std::string right = code(p);
    Browser b = open();
    for (int i = 0; i < 5; ++i) {
        // "000000" is wrong unless it happens to be the real code, and then "000001" is used.
        std::string wrong = right == "000000" ? "000001" : "000000";
        // The fifth try is not even six digits, and it gets the same 400 as a plain wrong code.
        EXPECT_EQ(pairWith(b, i == 4 ? "12ab56" : wrong).status, 400);
    }
    EXPECT_EQ(pairWith(b, right).status, 429) << "even the right code, for a while";
    EXPECT_EQ(pairWith(b, right).status, 429);
    // Two tries were answered 429 but one line is logged, so repeated tries during the limit don't
    // fill the log.
    EXPECT_EQ(server::log::count("pairing limited for 127.0.0.1"), 1u);
    h.advance(server::ParentCorner::kWrongCodeWindow);
    // A new code keeps the result from depending on whether the first one outlived the window.
    std::string fresh = code(p);
    EXPECT_EQ(pairWith(b, fresh).status, 200);
}

// Sets up several sessions over two accounts and then posts one refused request after another,
// checking for each the status, the logged reason and that no session was given.
TEST_F(Parent, EveryOtherRefusalIsLoggedOnce) {
    ServerHarness::Player ma = h.newPlayer("desktop-ma", "乐乐");
    ServerHarness::Player ba = h.newPlayer("desktop-ba", "果果");
    Browser mine = paired(ma);
    Browser theirs = paired(ba);
    const int port = h.loginPort();
    // Each account's session reaches its own child only; the other's token is refused.
    EXPECT_EQ(get(port, "/parent/api/data", mine.cookies()).json["child"]["nickname"].asString(),
              "乐乐");
    EXPECT_EQ(get(port, "/parent/api/data", theirs.cookies()).json["child"]["nickname"].asString(),
              "果果");

    Browser stale = paired(ma);
    // Kept from before the sign-out, so the table can offer an ended session's token together with
    // a live session's cookie.
    std::string staleToken = stale.csrf;
    post(port, "/parent/signout", {{"csrf", stale.csrf}}, stale.cookies());
    // A second live session of the same child. Pairing again does not end earlier sessions: the
    // table still uses the first browser's cookie and expects its token to be refused, not its
    // session.
    Browser now = paired(ma);

    struct Case {
        const char* what;
        std::string path;
        httplib::Params form;
        std::string cookie;
        int status;
        const char* logged;
        std::string origin;
    };
    // The status tells which check refused: 401 when the session cookie is forged or revoked, 403
    // when the token is missing or wrong or the origin is foreign.
    const Case cases[] = {
        {"another account's token",
         "/parent/delete",
         {{"csrf", theirs.csrf}, {"confirm", "乐乐"}},
         mine.cookies(),
         403,
         "a stale token",
         ""},
        {"no token",
         "/parent/settings",
         {{"minutes", "30"}},
         now.cookies(),
         403,
         "a change without its token",
         ""},
        {"a token of an ended session",
         "/parent/settings",
         {{"minutes", "30"}, {"csrf", staleToken}},
         now.cookies(),
         403,
         "a stale token",
         ""},
        {"a forged cookie",
         "/parent/settings",
         {{"csrf", now.csrf}},
         "sprout_parent=" + now.session.substr(0, now.session.find('.')) +
             ".AAAAAAAAAAAAAAAAAAAAAA",
         401,
         "a forged session cookie",
         ""},
        {"a cookie that is no key",
         "/parent/settings",
         {{"csrf", now.csrf}},
         "sprout_parent=../../etc",
         401,
         "a forged session cookie",
         ""},
        {"the revoked session",
         "/parent/settings",
         {{"csrf", staleToken}},
         stale.cookies(),
         401,
         "an unknown or revoked session",
         ""},
        {"another site",
         "/parent/settings",
         {{"csrf", now.csrf}},
         now.cookies(),
         403,
         "a request from another site",
         "http://evil.example"},
        {"a pairing without its token",
         "/parent/pair",
         {{"code", "123456"}},
         "",
         403,
         "a pairing without its token",
         ""},
        {"a pairing with another browser's token",
         "/parent/pair",
         {{"code", "123456"}, {"csrf", "AAAAAAAAAAAAAAAAAAAAAB"}},
         "sprout_parent_pre=AAAAAAAAAAAAAAAAAAAAAA",
         403,
         "a pairing with a stale token",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the counts below belong to this request alone.
        server::log::clear();
        Web w = post(port, c.path, c.form, c.cookie, c.origin);
        EXPECT_EQ(w.status, c.status) << w.body;
        // Accepts both no cookie and one with an empty value, since neither gives a session.
        EXPECT_FALSE(w.cookie("sprout_parent").value_or("").size() > 0);
        EXPECT_EQ(server::log::count(c.logged), 1u);
        // The general line is counted besides the exact reason, so a request refused twice for
        // different reasons would fail here.
        EXPECT_EQ(server::log::count("parent corner refused"), 1u);
    }
    // Nothing of the above changed anything.
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM parent_settings"), 0);
    // The refused deletion carried the child's right name, so its token was all that held it back.
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM roles"), 2);
    // A forged cookie on the data request is refused too.
    server::log::clear();
    // The part before the dot is a real session's; only the part after it is changed. Knowing a
    // session's first part is therefore not enough to read its data.
    EXPECT_EQ(get(port, "/parent/export.json",
                  "sprout_parent=" + mine.session.substr(0, mine.session.find('.')) +
                      ".forgedforgedforgedforg")
                  .status,
              401);
    EXPECT_EQ(server::log::count("a forged session cookie"), 1u);
}

// Moves the harness's clock past a limit of 15 minutes while a play is open, then changes the
// settings to meet each reason for closing by itself.
TEST_F(Parent, TheDailyLimitClosesNewStartsButAStartedPlaySettles) {
    ServerHarness::Player p = player("desktop-limit");
    Browser b = paired(p);
    const int port = h.loginPort();
    const std::string role = std::to_string(p.roleId);
    // Quiet hours away from the harness's clock (06:13 at UTC+8).
    Web set = post(port, "/parent/settings",
                   {{"csrf", b.csrf},
                    {"minutes", "15"},
                    {"quiet_from", "12:00"},
                    {"quiet_to", "13:00"},
                    {"utc_offset", "480"}},
                   b.cookies());
    ASSERT_EQ(set.status, 200) << set.body;
    // Request 2141 asks how much play is left: p2 is the minutes and p3 the reason play is closed,
    // 0 while it is open.
    Answer left = h.game({{"id", "2141"}, {"key", p.key}, {"p1", role}});
    EXPECT_EQ(left["p2"], "15");
    EXPECT_EQ(left["p3"], "0");

    ASSERT_EQ(start(p)["p1"], "1");
    // One minute over the limit, with the play begun while there was still time.
    h.advance(16 * 60);
    Answer settled =
        h.game({{"id", "2111"}, {"key", p.key}, {"p1", role}, {"p2", "1001"}, {"p3", "1,10"}});
    EXPECT_EQ(settled["p1"], "1") << "a started play always settles: " << settled.body;
    Answer refused = start(p);
    EXPECT_EQ(refused["p1"], "0");
    EXPECT_EQ(refused["p2"], std::to_string(protocol::kPlayTimeUsedUp));
    // A checkpoint is turned away with the same reason as a drill, so it is no way round the
    // limit.
    Answer checkpoint = h.game({{"id", "2100"}, {"key", p.key}, {"p1", role}, {"p2", "ZGK1001"}});
    EXPECT_EQ(checkpoint["p2"], std::to_string(protocol::kPlayTimeUsedUp));
    left = h.game({{"id", "2141"}, {"key", p.key}, {"p1", role}});
    EXPECT_EQ(left["p2"], "0");
    EXPECT_EQ(left["p3"], std::to_string(protocol::kPlayTimeUsedUp));
    Web data = get(port, "/parent/api/data", b.cookies());
    // The whole play counts, 16 minutes, and is not cut to the limit of 15.
    EXPECT_EQ(data.json["today"]["minutes"].asInt(), 16);
    // The 14 days run from the oldest to the newest, so index 13 is today.
    EXPECT_EQ(data.json["days"][13]["minutes"].asInt(), 16);
    EXPECT_EQ(data.json["today"]["closed"].asInt(), protocol::kPlayTimeUsedUp);

    // Lifted on the page, play opens again; quiet hours around the clock close it.
    post(port, "/parent/settings",
         {{"csrf", b.csrf},
          {"minutes", "0"},
          {"quiet_from", "20:00"},
          {"quiet_to", "07:00"},
          {"utc_offset", "480"}},
         b.cookies());
    // A span whose end is earlier than its start runs over midnight: 20:00 to 07:00 holds the
    // present 06:29, which is 06:13 plus the 16 minutes played. With the limit at 0 the reason can
    // only be the quiet hours.
    EXPECT_EQ(start(p)["p2"], std::to_string(protocol::kQuietHours));
    post(port, "/parent/settings",
         {{"csrf", b.csrf},
          {"minutes", "0"},
          {"quiet_from", ""},
          {"quiet_to", ""},
          {"utc_offset", "480"}},
         b.cookies());
    // Two empty times switch quiet hours off.
    EXPECT_EQ(start(p)["p1"], "1");

    // Settings out of range change nothing.
    const httplib::Params bad[] = {
        {{"minutes", "14"}, {"quiet_from", ""}, {"quiet_to", ""}, {"utc_offset", "0"}},
        {{"minutes", "121"}, {"quiet_from", ""}, {"quiet_to", ""}, {"utc_offset", "0"}},
        {{"minutes", "30"}, {"quiet_from", "20:00"}, {"quiet_to", ""}, {"utc_offset", "0"}},
        {{"minutes", "30"}, {"quiet_from", "24:00"}, {"quiet_to", "07:00"}, {"utc_offset", "0"}},
        {{"minutes", "30"}, {"quiet_from", ""}, {"quiet_to", ""}, {"utc_offset", "900"}},
        {{"minutes", "030"}, {"quiet_from", ""}, {"quiet_to", ""}, {"utc_offset", "0"}},
    };
    // Copied, not referenced, because each form gets the session's token added and the list is
    // const. With a good token the 400 comes from the values, not from a missing token.
    for (httplib::Params form : bad) {
        form.emplace("csrf", b.csrf);
        EXPECT_EQ(post(port, "/parent/settings", form, b.cookies()).status, 400);
    }
    // The refused forms carried offsets of 0 and 900, so 480 shows that none of them was stored,
    // not even in part.
    EXPECT_EQ(h.queryInt("SELECT utc_offset_minutes FROM parent_settings"), 480);
}

// The nickname starts with "=" so that the CSV export has a cell which a spreadsheet would take
// for a formula. A second account shows that the deletion reaches one child only.
TEST_F(Parent, ExportAndDeletion) {
    ServerHarness::Player p = player("desktop-gone", "=花");
    ServerHarness::Player keep = h.newPlayer("desktop-kept");
    Browser b = paired(p);
    const int port = h.loginPort();
    const std::string role = std::to_string(p.roleId);
    ASSERT_EQ(start(p)["p1"], "1");
    h.advance(10 * 60);
    h.game({{"id", "2111"}, {"key", p.key}, {"p1", role}, {"p2", "1001"}, {"p3", "1,20"}});
    // Emptied first so that the refill bought next has something to fill.
    h.exec("UPDATE roles SET kaixinzhi = 0 WHERE role_id = ?", {p.roleId});
    ASSERT_EQ(h.game({{"id", "3000"}, {"key", p.key}, {"p1", role}, {"p2", "3001"}})["p1"], "1");

    Web data = get(port, "/parent/api/data", b.cookies());
    ASSERT_EQ(data.json["purchases"].size(), 1u);
    EXPECT_EQ(data.json["purchases"][0]["what"].asString(), "补满开心值");
    EXPECT_EQ(data.json["drills"][0]["points"].size(), 1u);
    // The 20 is the second number of the "1,20" that settled the play.
    EXPECT_EQ(data.json["drills"][0]["points"][0][1].asInt(), 20);

    Web json = get(port, "/parent/export.json", b.cookies());
    ASSERT_EQ(json.status, 200);
    // As an attachment the browser saves the file instead of showing it.
    EXPECT_NE(json.header("Content-Disposition").find("attachment"), std::string::npos);
    EXPECT_EQ(json.json["role"][0]["nickname"].asString(), "=花");
    EXPECT_EQ(json.json["plays"].size(), 1u);
    EXPECT_EQ(json.json["purchases"][0]["price"].asInt(), protocol::kRefillPrice);
    EXPECT_EQ(json.json["account"][0]["name"].asString(), "desktop-gone");
    Web csv = get(port, "/parent/export.csv", b.cookies());
    ASSERT_EQ(csv.status, 200);
    EXPECT_NE(csv.body.find("table,plays\r\nplay_id,kind,game,"), std::string::npos);
    // The leading apostrophe makes a spreadsheet read the cell as text. Only the CSV changes the
    // name; the JSON export above gives it as stored.
    EXPECT_NE(csv.body.find(",'=花,"), std::string::npos) << "no cell a spreadsheet runs";
    EXPECT_EQ(csv.body.find(",=花"), std::string::npos);

    // Deletion asks for the child's name.
    EXPECT_EQ(
        post(port, "/parent/delete", {{"csrf", b.csrf}, {"confirm", "小花"}}, b.cookies()).status,
        400);
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM roles WHERE role_id = ?", {p.roleId}), 1);
    // The name has to match the stored nickname, "=" included.
    Web gone = post(port, "/parent/delete", {{"csrf", b.csrf}, {"confirm", "=花"}}, b.cookies());
    ASSERT_EQ(gone.status, 200) << gone.body;
    EXPECT_EQ(get(port, "/parent/api/data", b.cookies()).status, 401) << "its sessions end";
    // Every table that keeps a role's rows holds none of this one's; the other child's stay.
    std::string tables = h.db().dialect() == server::Dialect::Sqlite
                             ? "SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) c "
                               "WHERE m.type = 'table' AND c.name = 'role_id'"
                             : "SELECT table_name FROM information_schema.columns WHERE "
                               "column_name = 'role_id' AND table_schema = current_schema()";
    auto tx = h.db().begin();
    // The tables come from the database's own catalogue, so a table added later with a role_id
    // column is checked without a change here.
    std::vector<server::Row> names = tx->query(tables);
    // Ends this transaction before the counting queries below run.
    tx.reset();
    // Without a lower bound, a catalogue query that found nothing would let the loop pass without
    // checking a table.
    EXPECT_GE(names.size(), 7u);
    for (const server::Row& name : names) {
        SCOPED_TRACE(name.getText(size_t{0}));
        // A placeholder can stand for a value but not for a table's name, so the name is joined
        // into the text.
        EXPECT_EQ(
            h.queryInt("SELECT COUNT(*) FROM " + name.getText(size_t{0}) + " WHERE role_id = ?",
                       {p.roleId}),
            0);
    }
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM roles WHERE role_id = ?", {keep.roleId}), 1);
    // The game's next sign-in finds no role: it goes to role creation.
    Answer in = h.game({{"id", "2000"}, {"key", p.key}, {"p1", "desktop-gone"}, {"p2", "1.2"}});
    // The sign-in itself succeeds; the "0" in p3 is what tells the game that there is no role.
    EXPECT_EQ(in["p1"], "1");
    EXPECT_EQ(in["p3"], "0");
}

}  // namespace
