#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "protocol/Envelope.h"
#include "support/GameRun.h"
#include "support/RealServer.h"

namespace {
// One request to the game server, as the game would post it; the reply's members as text.
std::map<std::string, std::string> post(int port, const std::map<std::string, std::string>& m) {
    std::map<std::string, std::string> out;
    std::string body = writeEnvelope(m);
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        if (fd >= 0) close(fd);
        return out;
    }
    std::string request =
        "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
        "Connection: close\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body;
    if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
        close(fd);
        return out;
    }
    std::string reply;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) reply.append(buf, static_cast<size_t>(n));
    close(fd);
    size_t head = reply.find("\r\n\r\n");
    Json::Value root;
    if (head == std::string::npos || !parseReply(reply.substr(head + 4), root)) return out;
    for (const std::string& name : root.getMemberNames()) out[name] = root[name].asString();
    return out;
}

// The picture of the character a tile (or library item) carries, "" for a question mark.
std::string glyphOf(const Json::Value& tile) {
    for (const auto& c : tile["children"]) {
        std::string p = c["picture"].asString();
        if (p.rfind("zi/", 0) == 0) return p;
    }
    return "";
}

class WorldRealServer : public RealServerFixture {
  protected:
    void SetUp() override { startWithRole("sprout-world-real", "nv", "小丽"); }

    // Starts the game and signs in, up to the hub; the role as the server holds it.
    void signIn() {
        RealServerFixture::signIn();
        if (HasFatalFailure()) return;
        Json::Value state = run("state");
        key_ = state["RoleData"]["sessionKey"].asString();
        roleId_ = state["RoleData"]["roleId"].asString();
        port_ = std::atoi(state["AccountData"]["gameServerPort"].asString().c_str());
    }

    Json::Value tree() { return run("tree")["tree"]; }
    std::map<std::string, std::string> call(const std::string& code,
                                            std::map<std::string, std::string> m) {
        m["id"] = code;
        m["key"] = key_;
        m["p1"] = roleId_;
        m["tt"] = "1";
        return post(port_, m);
    }

    // Chapter 1 played through the server's own requests, each checkpoint won once; the child
    // saw the first nine characters of every checkpoint, so the tenth stays unowned.
    void playChapterOne() {
        for (int k = 1; k <= 10; ++k) {
            std::string cp = "ZGK" + std::to_string(1000 + k);
            ASSERT_EQ(call("2100", {{"p2", cp}})["p1"], "1") << cp;
            // The play began long ago on the server's clock, so any winning time is plausible.
            ASSERT_TRUE(execSql(db_, "UPDATE plays SET started_at = started_at - 600"));
            std::string shown;
            for (int id = 10 * (k - 1) + 1; id < 10 * k; ++id)
                shown += (shown.empty() ? "" : ",") + std::to_string(id);
            bool won = false;
            for (int seconds : {30, 40, 45, 60, 75, 90}) {
                auto r =
                    call("2101",
                         {{"p2", cp}, {"p3", "1"}, {"p4", std::to_string(seconds)}, {"p6", shown}});
                if (r["p1"] == "1") {
                    won = true;
                    break;
                }
            }
            ASSERT_TRUE(won) << cp;
        }
        ASSERT_EQ(queryInt(db_, "SELECT check_point_id FROM roles"), 1010);
        ASSERT_GE(queryInt(db_, "SELECT level FROM roles"), 4);
    }

    // From the hub through the eye-rest reminder to the world map.
    void openWorld() {
        run("expect-screen MenuScene");
        run("tap main_shijie");
        run("advance 5.3");
        run("expect-screen ShiJieEnter");
    }
    std::string lastEffect() {
        Json::Value s = run("sounds")["sounds"];
        for (int i = static_cast<int>(s.size()) - 1; i >= 0; --i)
            if (s[i]["kind"].asString() == "effect") {
                // The voice must really exist, not only be asked for.
                EXPECT_FALSE(s[i]["played"].asString().empty()) << s[i]["file"].asString();
                return s[i]["file"].asString();
            }
        return "";
    }
    // Where the driver tapped a node: its centre.
    std::pair<float, float> centreOf(const std::string& name) {
        Json::Value at = run("tap " + name)["at"];
        return {at[0].asFloat(), at[1].asFloat()};
    }
    // Where a tile of the jigsaw's strip lies now, in view or not (the strip's position, its
    // slid inner container's and the tile's own).
    float tileX(const std::string& tile) {
        Json::Value t = tree();
        const Json::Value* strip = findNamed(t, "tiaozi");
        if (!strip || (*strip)["children"].empty()) return -1;
        const Json::Value& inner = (*strip)["children"][0];
        const Json::Value* node = findNamed(inner, tile);
        if (!node) return -1;
        return (*strip)["position"][0].asFloat() + inner["position"][0].asFloat() +
               (*node)["position"][0].asFloat();
    }
    int fruitOnServer() { return static_cast<int>(queryInt(db_, "SELECT fruit FROM roles")); }

    // A grown-up holds the gate's button (mid-card on the phone) for its two seconds.
    void holdGate() {
        run("touch begin 1 160 208");
        run("advance 2.1");
        run("touch end 1 160 208");
    }
    // Buys the character shown by the question mark `name` through the purchase box.
    void buyThrough(const std::string& name) {
        run("tap " + name);
        run("advance 0.1");
        Json::Value overlays = run("screen")["overlays"];
        ASSERT_GT(overlays.size(), 0u);
        EXPECT_EQ(overlays[overlays.size() - 1].asString(), "ShiJieBuy");
        run("tap buy");
        run("tap tsqueren");
        holdGate();
        run("wait-net 10");
        run("advance 0.1");
    }

    std::string key_, roleId_;
    int port_ = 0;
};
}  // namespace

TEST_F(WorldRealServer, ChapterOneOpensTheVolcanoWhoseJigsawTeachesItsCharactersForKeeps) {
    signIn();
    playChapterOne();
    // The game learns the new level and checkpoint at its next sign-in.
    signIn();
    openWorld();

    // The volcano opens with its sparkles, once.
    Json::Value map = tree();
    ASSERT_NE(findNamed(map, "kaiqi"), nullptr);
    EXPECT_TRUE((*findNamed(map, "huoshan"))["visible"].asBool());
    run("advance 1.3");
    EXPECT_EQ(findNamed(tree(), "kaiqi"), nullptr);

    run("tap huoshan");
    run("wait-net 10");
    run("advance 0.1");
    run("wait-net 10");
    run("advance 1.5");
    run("expect-screen ShiJiePT");

    // Listen at every spot, find its character's tile, buy it when it is a question mark, then
    // drag it down to the spot.
    int fruitBefore = fruitOnServer();
    int bought = 0;
    for (int k = 1; k <= 10; ++k) {
        std::string spot = "pt_yp_01_" + std::string(k < 10 ? "0" : "") + std::to_string(k);
        auto [sx, sy] = centreOf(spot);
        std::string sound = lastEffect();
        ASSERT_EQ(sound.rfind("shizi/", 0), 0u) << sound;
        std::string picture = "zi/" + sound.substr(6, sound.size() - 6 - 4) + ".png";
        // The tile carrying that character; the set's one question mark when none does.
        std::string tile, question;
        Json::Value t = tree();
        for (int i = 0; i < 10; ++i) {
            const Json::Value* n = findNamed(t, "tile" + std::to_string(i));
            if (!n) continue;
            if (glyphOf(*n) == picture) tile = "tile" + std::to_string(i);
            if ((*n)["picture"].asString() == "ShiJiePT_1/pt_wenhao.png")
                question = "tile" + std::to_string(i);
        }
        bool buying = tile.empty();
        if (buying) tile = question;
        ASSERT_FALSE(tile.empty()) << "no tile for " << picture;
        // A tile out of view is first brought in by sliding the strip sideways (a tap where it
        // lies beyond the strip's right end would press the 返回 beside it); then tapped.
        if (float x = tileX(tile); x < 45 || x > 215)
            run("swipe 130 440 " + std::to_string(260 - x) + " 440 0.3");
        auto [tx, ty] = centreOf(tile);
        if (buying) {
            // That tap opened the purchase box over the question mark.
            Json::Value overlays = run("screen")["overlays"];
            ASSERT_GT(overlays.size(), 0u);
            EXPECT_EQ(overlays[overlays.size() - 1].asString(), "ShiJieBuy");
            run("tap buy");
            run("tap tsqueren");
            holdGate();
            run("wait-net 10");
            run("advance 0.1");
            ++bought;
            EXPECT_EQ(glyphOf(*findNamed(tree(), tile)), picture);
        }
        if (k == 5) run("screenshot " + dir_ + "/jigsaw.png");  // mid-play, the tile in view
        auto at = [](float x, float y) { return std::to_string(x) + " " + std::to_string(y); };
        run("touch begin 0 " + at(tx, ty));
        run("advance 0.02");
        run("touch move 0 " + at(tx, ty - 25));
        run("advance 0.02");
        run("touch move 0 " + at((tx + sx) / 2, (ty + sy) / 2));
        run("advance 0.02");
        run("touch move 0 " + at(sx, sy));
        run("advance 0.02");
        run("touch end 0 " + at(sx, sy));
        run("advance 0.6");
        // Placed; the last one ends the puzzle, which clears the strip and the placed tiles.
        Json::Value after = tree();
        if (k < 10) {
            EXPECT_NE(findNamed(after, "placed" + tile.substr(4)), nullptr) << tile;
        } else {
            EXPECT_EQ(findNamed(after, "tiaozi"), nullptr);
        }
    }
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(fruitOnServer(), fruitBefore - 10);
    EXPECT_EQ(queryInt(db_, "SELECT COUNT(*) FROM purchases WHERE item = 1001 AND detail = '10'"),
              1);

    // Done: the report, the completion animation, then the count of learned characters.
    run("wait-net 10");
    run("advance 0.1");
    EXPECT_NE(findNamed(tree(), "wancheng_dh"), nullptr);
    run("expect-state RoleData.shiziliang 10");
    run("expect-state PlayState.attrType 5");
    run("expect-state PlayState.attrBefore 0");
    EXPECT_EQ(findClass(tree(), "ShuXingUp"), nullptr);
    run("advance 1.6");
    run("screenshot " + dir_ + "/done.png");
    // The growth box shows the learned characters going from 0 to 10.
    const Json::Value* growth = findClass(tree(), "ShuXingUp");
    ASSERT_NE(growth, nullptr);
    run("advance 3.2");
    run("screenshot " + dir_ + "/growth.png");
    run("tap guanbi");
    EXPECT_EQ(queryInt(db_, "SELECT shiziliang FROM roles"), 10);
    EXPECT_EQ(queryInt(db_, "SELECT COUNT(*) FROM roles WHERE puzzle_progress = 'pt1001'"), 1);
    run("tap wcback");
    run("advance 0.5");
    run("expect-screen ShiJieEnter");
    EXPECT_EQ(findNamed(tree(), "kaiqi"), nullptr);

    // The other nine sets were done on other days: the region comes round for review.
    ASSERT_TRUE(execSql(db_, "UPDATE world_regions SET sets_done = 10"));
    game_.reset();
    signIn();
    openWorld();
    run("tap huoshan");
    run("wait-net 10");
    run("advance 0.1");
    run("wait-net 10");
    run("advance 1.5");
    run("expect-screen ShiJieRepeat");
    run("screenshot " + dir_ + "/repeat.png");
    run("tap ziku");
    run("advance 1.5");
    run("expect-screen ShiJieWords");
    run("screenshot " + dir_ + "/library.png");

    // Owned characters speak and open their cards; the one bought in the jigsaw (id 10) is owned,
    // id 20 is not.
    Json::Value lib = tree();
    ASSERT_NE(findNamed(lib, "zi9"), nullptr);
    EXPECT_EQ(glyphOf(*findNamed(lib, "zi9")), "zi/十.png");
    EXPECT_EQ(glyphOf(*findNamed(lib, "zi19")), "");
    run("tap zi0");
    EXPECT_EQ(lastEffect(), "shizi/一.ogg");
    // Its card writes it; the cross closes it.
    Json::Value overlays = run("screen")["overlays"];
    ASSERT_GT(overlays.size(), 0u);
    EXPECT_EQ(overlays[0].asString(), "CharacterCard");
    run("tap writingClose");
    fruitBefore = fruitOnServer();
    buyThrough("zi19");
    EXPECT_EQ(fruitOnServer(), fruitBefore - 10);
    EXPECT_EQ(glyphOf(*findNamed(tree(), "zi19")), "zi/小.png");

    // After a restart the bought character is still owned.
    game_.reset();
    signIn();
    openWorld();
    run("tap huoshan");
    run("wait-net 10");
    run("advance 0.1");
    run("wait-net 10");
    run("advance 1.5");
    run("tap ziku");
    run("advance 1.5");
    lib = tree();
    EXPECT_EQ(glyphOf(*findNamed(lib, "zi19")), "zi/小.png");
    EXPECT_EQ(glyphOf(*findNamed(lib, "zi29")), "");
    run("tap zi19");
    EXPECT_EQ(lastEffect(), "shizi/小.ogg");
}
