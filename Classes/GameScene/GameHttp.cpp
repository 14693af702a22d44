/*
 * Sends a request body over HTTP to the login or game server and routes the outcome to the
 * sender's handlers. A send picks the address, queues the request and puts a busy overlay on the
 * shown scene; the reply removes that overlay, is dropped if its sender is no longer shown, and
 * otherwise is parsed and split by "p1" into ok or refused, or reported as a failure. The login
 * address and the time-outs can come from a settings file, which is read afresh at each use and
 * checked before a value is taken.
 */
#include "GameScene/GameHttp.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

#include "GameScene/GameData.h"
#include "GameScene/PlayRequests.h"
#include "account/LoadingScene.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "kit/ShownScreen.h"
#include "protocol/CommaList.h"
#include "protocol/Envelope.h"

using namespace engine;

namespace {
// Carriage returns count as blanks, so a settings file with CRLF line ends reads the same as one
// with LF.
std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The settings file as key/value pairs; a missing file is no settings at all.
std::map<std::string, std::string> readSettings() {
    std::map<std::string, std::string> out;
    std::string path = FileUtils::getInstance()->getWritablePath() + GameHttp::kSettingsFile;
    std::string text;
    if (!FileUtils::fileExists(path) || !FileUtils::readWholeFile(path, text)) return out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            Log::line("%s:%d: not a key=value line", GameHttp::kSettingsFile, number);
            continue;
        }
        // Only the first "=" splits the line, so "a = b=c" stores "b=c" under "a". A key given
        // twice keeps its last value.
        out[trimmed(line.substr(0, eq))] = trimmed(line.substr(eq + 1));
    }
    return out;
}

// Leaves out untouched unless the whole text is a number above 0 and at most 3600. "5s" fails
// because strtod stops at the "s", and writing the test as !(v > 0) also turns away NaN.
bool readSeconds(const std::map<std::string, std::string>& settings, const char* key, double& out) {
    auto it = settings.find(key);
    if (it == settings.end()) return false;
    char* end = nullptr;
    double v = strtod(it->second.c_str(), &end);
    if (it->second.empty() || *end != 0 || !(v > 0) || v > 3600) {
        Log::line("%s: %s \"%s\" is not a number of seconds", GameHttp::kSettingsFile, key,
                  it->second.c_str());
        return false;
    }
    out = v;
    return true;
}

}  // namespace

GameHttp* GameHttp::sharedGameHttp() {
    static GameHttp* shared = new GameHttp();  // lives until the process ends
    return shared;
}

void GameHttp::PostHttp(Node* target, const std::string& body, HttpCallback callback) {
    std::string address = loginServerAddress();
    size_t colon = address.rfind(':');
    PostHttp(address.substr(0, colon), address.substr(colon + 1), target, body,
             std::move(callback));
}

void GameHttp::PostHttp(const std::string& host, const std::string& port, Node* target,
                        const std::string& body, HttpCallback callback) {
    HttpRequest* request = HttpRequest::create();
    request->setUrl(host + ":" + port);
    // The body is a text: it ends at its first NUL.
    request->setBody(std::string(body.c_str()));
    request->setLabel(kLabel);
    // The callback is built before the overlay exists, so both share this cell, which is filled at
    // the end of the function. It stays empty when no scene is shown or the overlay can't be
    // created.
    auto overlay = std::make_shared<RefPtr<Node>>();
    RefPtr<Node> owner(target);
    request->setCallback([owner, overlay, callback](HttpResponse* response) {
        // Only this request's overlay: another screen may have one of its own up by now.
        if (*overlay && (*overlay)->getParent()) (*overlay)->removeFromParent();
        // This test comes after the overlay's removal, so a dropped reply still takes its overlay
        // away. A request sent with a null target is not dropped; its callback gets null.
        if (owner && !kit::isShown(owner.get())) {
            Log::line("reply from %s dropped: the screen that sent it has gone",
                      response->url.c_str());
            return;
        }
        Director::getInstance()->resume();
        if (callback) callback(owner.get(), response);
    });
    // The overlay goes into the cell only after this call, so the callback must run later than
    // this function: run from inside send, it would find the cell empty and leave the overlay up.
    HttpClient::getInstance()->send(request);

    Scene* shown = kit::shownScene();
    if (!shown) return;
    if (LoadingScene* loading = LoadingScene::create()) {
        shown->addChild(loading, kBusyOverlayZ, kBusyOverlayTag);
        *overlay = loading;
    }
}

void GameHttp::PostLogin(Node* target, const std::string& body, ReplyHandlers handlers) {
    PostHttp(target, body,
             [handlers](Node*, HttpResponse* response) { deliverReply(response, handlers); });
}

void GameHttp::PostGame(Node* target, const std::string& body, ReplyHandlers handlers) {
    const AccountData* account = GameData::SharedGameData()->account;
    PostHttp(account->gameServerHost, account->gameServerPort, target, body,
             [handlers](Node*, HttpResponse* response) { deliverReply(response, handlers); });
}

// The reply is reset first, so a caller that gets false still holds an empty object rather than an
// earlier answer.
bool GameHttp::BeginReply(HttpResponse* response, Json::Value& reply) {
    reply = Json::Value(Json::objectValue);
    if (!response) return false;
    if (!response->succeed) {
        Log::line("response failed: %s (status %ld, %s)", response->error.c_str(), response->status,
                  response->label.c_str());
        return false;
    }
    // Reply bodies carry the session key: the log never shows one.
    const GameData* data = GameData::SharedGameData();
    // Masking works on a copy; the parser below gets the body as received.
    std::string shown = maskedForLog(response->body);
    shown = maskSecret(maskSecret(shown, data->role->sessionKey), data->account->serverKey);
    Log::line("response %ld %s: %s", response->status, response->label.c_str(), shown.c_str());
    // Anything but a JSON object reads as an empty reply, whose "p1" means failure.
    parseReply(response->body, reply);
    return true;
}

void GameHttp::deliverReply(HttpResponse* response, const ReplyHandlers& handlers) {
    Json::Value body;
    if (!BeginReply(response, body)) {
        // A time-out outranks a status. A failed exchange with status 404 is reported as Status,
        // while one with status 0 or 200 stays Transport.
        RequestFailure failure = RequestFailure::Transport;
        if (response && response->timedOut)
            failure = RequestFailure::TimedOut;
        else if (response && response->status != 0 && response->status != 200)
            failure = RequestFailure::Status;
        if (handlers.failed) handlers.failed(failure);
        return;
    }
    GameReply reply(std::move(body));
    // A start that a parent's limit closes says so in its own box, whoever sent it.
    if (showPlayClosed(reply)) return;
    // A reply that showPlayClosed() took never gets here, so neither handler runs for it. A
    // missing or non-numeric "p1" reads 0 and goes to refused.
    const auto& branch = reply.code() == 1 ? handlers.ok : handlers.refused;
    if (branch) branch(reply);
}

int GameReply::code() const {
    return GameHttp::ReplyCode(body_);
}

std::string GameReply::text(const char* member) const {
    return GameHttp::ReplyText(body_, member);
}

int GameReply::number(const char* member) const {
    return textToInt(text(member));
}

const char* failureName(RequestFailure failure) {
    switch (failure) {
        case RequestFailure::Transport:
            return "transport";
        case RequestFailure::TimedOut:
            return "timed out";
        case RequestFailure::Status:
            return "status";
    }
    // Reached only by a value without a case above, such as a newly added failure kind.
    return "?";
}

int GameHttp::ReplyCode(const Json::Value& reply) {
    return replyCode(ReplyText(reply, "p1"));
}

std::string GameHttp::ReplyText(const Json::Value& reply, const char* member) {
    return member ? memberText(reply, member) : "";
}

// A colon inside the host fails the character test, so "::1:80" is refused. Checking for one to
// five digits before the conversion keeps the number at 99999 or less and rules out signs and
// blanks; "host:70000" then fails on the range.
bool GameHttp::isServerAddress(const std::string& address) {
    size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    for (size_t i = 0; i < colon; ++i) {
        char c = address[i];
        if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    }
    std::string port = address.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    int value = textToInt(port);
    return value >= 1 && value <= 65535;
}

// A refused address leaves the earlier override in force.
bool GameHttp::setLoginServerOverride(const std::string& address) {
    if (!address.empty() && !isServerAddress(address)) {
        Log::line("login server \"%s\" is not HOST:PORT; ignored", address.c_str());
        return false;
    }
    loginOverride_ = address;
    return true;
}

// With no override the file is read on every call, so an edited address applies from the next
// login request. A malformed entry is logged and the default used.
std::string GameHttp::loginServerAddress() const {
    if (!loginOverride_.empty()) return loginOverride_;
    auto settings = readSettings();
    auto it = settings.find("loginServerAddress");
    if (it != settings.end()) {
        if (isServerAddress(it->second)) return it->second;
        Log::line("%s: loginServerAddress \"%s\" is not HOST:PORT", kSettingsFile,
                  it->second.c_str());
    }
    return kDefaultLoginServer;
}

void GameHttp::applySettings() const {
    auto settings = readSettings();
    HttpClient* client = HttpClient::getInstance();
    // Starting from the client's current limits lets a missing or rejected key keep its present
    // value when only the other one changes.
    double connect = client->getConnectTimeout();
    double total = client->getTotalTimeout();
    bool changed = readSeconds(settings, "connectTimeout", connect);
    // readSeconds() stands left of the "||" so that it runs even when connectTimeout was already
    // taken; the other way round, totalTimeout would then be skipped.
    changed = readSeconds(settings, "totalTimeout", total) || changed;
    if (changed) client->setTimeouts(connect, total);
}
