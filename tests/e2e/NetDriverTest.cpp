#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {
struct ScriptRun {
    int status = -1;
    std::vector<Json::Value> lines;
};

// The game binary, headless, on `script` with `flags`; every output line parsed as JSON.
ScriptRun runScript(const std::string& script, const std::string& flags) {
    char tmpl[] = "/tmp/sprout-net-e2e-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/script.txt") << script;
    std::string cmd = std::string(SPROUT_BIN) + " --headless --writable " + dir + "/w --script " +
                      dir + "/script.txt " + flags + " 2>/dev/null";
    ScriptRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        Json::Value v;
        std::string errs;
        if (end > start && reader->parse(out.data() + start, out.data() + end, &v, &errs))
            r.lines.push_back(v);
        start = end + 1;
    }
    return r;
}
}  // namespace

TEST(NetDriver, FakeNetListsNothingAndRefusesToAnswerWhenNothingIsOpen) {
    ScriptRun r =
        runScript("requests\nadvance 0.5\nreply {\"p1\":\"1\"}\nrequests\n", "--fake-net");
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0]["cmd"], "requests");
    EXPECT_TRUE(r.lines[0]["requests"].isArray());
    EXPECT_EQ(r.lines[0]["requests"].size(), 0u);
    EXPECT_EQ(r.lines[2]["cmd"], "reply");
    EXPECT_EQ(r.lines[2]["error"], "no request is open");
}

TEST(NetDriver, CommandsThatDoNotFitTheNetworkFail) {
    struct Case {
        const char* script;
        const char* flags;
        const char* error;  // a fragment of the error line
    };
    const Case cases[] = {
        {"reply {}\n", "", "--fake-net"},
        {"reply-fail\n", "", "--fake-net"},
        {"reply-status 500\n", "--fake-net", "no request is open"},
        {"reply-status abc\n", "--fake-net", "not a number"},
        {"reply-status 42\n", "--fake-net", "not an HTTP status"},
        {"wait-net 1\n", "--fake-net", "reply commands"},
        {"wait-net -1\n", "", "negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ScriptRun r = runScript(c.script, c.flags);
        EXPECT_EQ(r.status, 1);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_NE(r.lines[0]["error"].asString().find(c.error), std::string::npos)
            << r.lines[0]["error"].asString();
    }
}

TEST(NetDriver, WaitNetWithNothingOpenReturnsAtOnce) {
    ScriptRun r = runScript("wait-net 30\nrequests\n", "--login-server 127.0.0.1:9");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0]["open"], 0);
    EXPECT_EQ(r.lines[1]["requests"].size(), 0u);
}
