#pragma once
#include <json/json.h>

#include <functional>
#include <string>

#include "engine/net/Http.h"
#include "kit/Tags.h"

namespace engine {
class Node;
}

// A reply read as the game reads every reply: one JSON object whose members are read as text.
class GameReply {
  public:
    GameReply() = default;
    explicit GameReply(Json::Value body) : body_(std::move(body)) {}
    // "p1" as a decimal integer: 1 is success.
    int code() const;
    // A member as text (see GameHttp::ReplyText).
    std::string text(const char* member) const;
    // A member read as a decimal integer; 0 for a non-number.
    int number(const char* member) const;
    const Json::Value& json() const { return body_; }

  private:
    Json::Value body_{Json::objectValue};
};

// Why a request has no reply to read.
enum class RequestFailure {
    Transport,  // no connection, or the exchange broke off
    TimedOut,   // the HTTP client's time limit passed first
    Status,     // the server answered with a status other than 200
};
const char* failureName(RequestFailure failure);

// What a screen does with the outcome of one request: exactly one of the three runs, after the
// busy overlay of that request is gone and the clock runs again. An empty handler does nothing.
struct ReplyHandlers {
    // "p1" is 1.
    std::function<void(const GameReply&)> ok = nullptr;
    // Any other "p1", also a body that is not a JSON object.
    std::function<void(const GameReply&)> refused = nullptr;
    std::function<void(RequestFailure)> failed = nullptr;
};

// The server link: posts a request body to a server and shows the busy overlay until the
// reply is handled. Every screen that talks to a server goes through it.
class GameHttp {
  public:
    using HttpCallback = std::function<void(engine::Node* target, engine::HttpResponse*)>;

    static constexpr const char* kLabel = "POST test1";
    static constexpr int kBusyOverlayTag = kit::tag::kBusyOverlay;
    static constexpr int kBusyOverlayZ = kit::z::kBusyOverlay;
    // The login port of the local reference server.
    static constexpr const char* kDefaultLoginServer = "127.0.0.1:28004";
    // In the writable directory: "key=value" lines, "#" starts a comment.
    static constexpr const char* kSettingsFile = "server.cfg";

    static GameHttp* sharedGameHttp();

    // The way screens send: to the login server, or to the game server the sign-in named
    // (AccountData.gameServerHost and gameServerPort). The target is kept until the reply; a
    // reply that comes after the target left the shown scene is dropped (no handler runs).
    void PostLogin(engine::Node* target, const std::string& body, ReplyHandlers handlers);
    void PostGame(engine::Node* target, const std::string& body, ReplyHandlers handlers);

    // The raw form, under the two above: to the login server at loginServerAddress(), or to
    // host:port. The body's bytes up to its first NUL are sent. The target is kept alive until
    // the reply comes; then this request's own busy overlay goes, the clock runs again and the
    // callback runs, once, unless the target has left the shown scene by that time (its
    // screen was replaced): the reply is then dropped.
    void PostHttp(engine::Node* target, const std::string& body, HttpCallback callback);
    void PostHttp(const std::string& host, const std::string& port, engine::Node* target,
                  const std::string& body, HttpCallback callback);

    // For raw callbacks: false (one log line) without a response or when the exchange failed;
    // otherwise the body parsed into `reply`, an empty object when it is not a JSON object.
    // The overlay and the clock are seen to before the callback runs.
    static bool BeginReply(engine::HttpResponse* response, Json::Value& reply);
    // "p1" read as a decimal integer: 1 is success; absent or non-numeric reads 0.
    static int ReplyCode(const Json::Value& reply);
    // A member as text: strings as they are, numbers and booleans in their text form, ""
    // for anything else.
    static std::string ReplyText(const Json::Value& reply, const char* member);

    // The login server: the --login-server value, else "loginServerAddress" of the settings
    // file, else kDefaultLoginServer.
    std::string loginServerAddress() const;
    // The command line's choice; "" clears it. A malformed address is refused (one log line).
    bool setLoginServerOverride(const std::string& address);
    // Hands the time-outs of the settings file ("connectTimeout", "totalTimeout", seconds) to
    // the HTTP client.
    void applySettings() const;

    // "host:port" with a host of letters, digits, dots and dashes and a port of 1..65535.
    static bool isServerAddress(const std::string& address);

  private:
    GameHttp() = default;
    static void deliverReply(engine::HttpResponse* response, const ReplyHandlers& handlers);
    std::string loginOverride_;
};
