/*
 * Chooses the transport for the run and gives scripts commands to list, answer and await requests.
 * The shared HttpClient owns the transport, and the commands find out its kind by a cast, so no
 * flag is kept here. The reply commands all pass through answerOldest; they and wait-net run the
 * main-thread queue before printing, so a script that sees the output can rely on the deliveries
 * having run.
 */
#include "NetCommands.h"

#include <cmath>

#include "GameScene/GameHttp.h"
#include "Options.h"
#include "ScriptDriver.h"
#include "engine/core/Director.h"
#include "engine/net/Http.h"

using namespace engine;

namespace {
// Null when the transport is of another kind or none is set, which is how callers tell the two
// modes apart.
FakeTransport* fakeTransport() {
    return dynamic_cast<FakeTransport*>(HttpClient::getInstance()->getTransport());
}

void deliverReplies() {
    Director::getInstance()->getScheduler()->runMainThreadQueue();
}

// The answer to the oldest open request with --fake-net; `answer` returns false when nothing
// is open.
template <typename Answer>
bool answerOldest(ScriptDriver& d, Answer answer) {
    FakeTransport* fake = fakeTransport();
    if (!fake) return d.fail("replies are given by the network; run with --fake-net");
    if (fake->openCount() == 0) return d.fail("no request is open");
    const auto& sent = fake->sent();
    // The URL is copied before the answer is given: answering closes this entry, and a delivered
    // reply may send new requests.
    std::string url;
    for (const auto& s : sent)
        if (s.open) {
            url = s.url;
            break;
        }
    answer(*fake);
    deliverReplies();
    Json::Value v;
    v["url"] = url;
    // Counted after delivery, so requests sent in response to this reply are included.
    v["open"] = static_cast<Json::UInt64>(fake->openCount());
    d.reply(v);
    return true;
}
}  // namespace

void addNetCommands(ScriptDriver& d) {
    d.addCommand("requests", [&d](const ScriptDriver::Args& a) {
        if (!d.wantArgs(a, 0, 0)) return false;
        Json::Value v;
        v["requests"] = Json::arrayValue;
        for (const auto& r : HttpClient::getInstance()->history()) {
            Json::Value e;
            e["url"] = r.url;
            e["body"] = r.body;
            e["open"] = r.open;
            v["requests"].append(e);
        }
        d.reply(v);
        return true;
    });
    d.addCommand("reply", [&d](const ScriptDriver::Args&) {
        // The body comes from rest() and not from the argument list, so its number of words is not
        // checked.
        std::string body = d.rest();
        return answerOldest(d, [&](FakeTransport& f) { f.replyOldest(body); });
    });
    d.addCommand("reply-status", [&d](const ScriptDriver::Args& a) {
        double code;
        if (!d.wantArgs(a, 1, 1) || !d.number(a[0], code)) return false;
        // The number is parsed as a double, so fractions are refused here: 404 passes, 404.5 and
        // 99 do not.
        if (code != std::floor(code) || code < 100 || code > 999)
            return d.fail("not an HTTP status: \"" + a[0] + "\"");
        return answerOldest(
            d, [&](FakeTransport& f) { f.replyOldestStatus(static_cast<long>(code)); });
    });
    d.addCommand("reply-fail", [&d](const ScriptDriver::Args& a) {
        if (!d.wantArgs(a, 0, 0)) return false;
        return answerOldest(d, [](FakeTransport& f) { f.failOldest(); });
    });
    d.addCommand("reply-timeout", [&d](const ScriptDriver::Args& a) {
        if (!d.wantArgs(a, 0, 0)) return false;
        return answerOldest(d, [](FakeTransport& f) { f.timeOutOldest(); });
    });
    d.addCommand("wait-net", [&d](const ScriptDriver::Args& a) {
        HttpClient* client = HttpClient::getInstance();
        // The client's total time-out is the default wait, kept unless an argument overwrites it.
        double seconds = client->getTotalTimeout();
        if (!d.wantArgs(a, 0, 1) || (a.size() == 1 && !d.number(a[0], seconds))) return false;
        if (seconds < 0) return d.fail("cannot wait a negative time");
        if (fakeTransport()) return d.fail("with --fake-net replies come from reply commands");
        bool idle = client->waitIdle(seconds);
        // Replies that did arrive are delivered even when the wait ran out; the failure is
        // reported afterwards.
        deliverReplies();
        if (!idle)
            return d.fail(std::to_string(client->transportOpen()) + " request(s) still open");
        Json::Value v;
        v["open"] = static_cast<Json::UInt64>(client->openRequests());
        d.reply(v);
        return true;
    });
}

void installNetwork(const Options& options) {
    HttpClient* client = HttpClient::getInstance();
    if (options.fakeNet) {
        client->setTransport(std::make_unique<FakeTransport>());
    } else {
        client->setTransport(std::make_unique<CurlTransport>());
    }
    // The client is shared by the whole process, so without this `requests` could list entries
    // from before this run.
    client->clearHistory();
    GameHttp* http = GameHttp::sharedGameHttp();
    http->setLoginServerOverride(options.loginServer);
    http->applySettings();
}

void shutdownNetwork() {
    HttpClient::getInstance()->setTransport(nullptr);
}

void waitForNetwork() {
    HttpClient* client = HttpClient::getInstance();
    if (client->transportOpen() == 0) return;
    // The longest wait is both time-outs plus one second: 5 and 10 would give 16. The result is
    // ignored, so the frame runs even if something is still open.
    client->waitIdle(client->getConnectTimeout() + client->getTotalTimeout() + 1);
}
