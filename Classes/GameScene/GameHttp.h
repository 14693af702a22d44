#pragma once
#include <json/json.h>

#include <functional>
#include <string>

#include "engine/net/Http.h"

namespace engine {
class Node;
}

// The server link: posts a request body to a server and shows the busy overlay until the
// reply is handled. Every screen that talks to a server goes through it.
class GameHttp {
  public:
    using HttpCallback = std::function<void(engine::Node* target, engine::HttpResponse*)>;

    static constexpr const char* kClientVersion = "1.2";
    static constexpr const char* kLabel = "POST test1";
    static constexpr int kBusyOverlayTag = 3000;
    static constexpr int kBusyOverlayZ = 20;
    // The login port of the local reference server.
    static constexpr const char* kDefaultLoginServer = "127.0.0.1:28004";
    // In the writable directory: "key=value" lines, "#" starts a comment.
    static constexpr const char* kSettingsFile = "server.cfg";

    static GameHttp* sharedGameHttp();

    // To the login server at loginServerAddress().
    void PostHttp(engine::Node* target, const std::string& body, HttpCallback callback);
    // To host:port. The body's bytes up to its first NUL are sent. The target is kept alive
    // until the reply comes; the callback runs then, once, unless the target has left the
    // running scene by that time (its screen was replaced): the reply is then dropped.
    void PostHttp(const std::string& host, const std::string& port, engine::Node* target,
                  const std::string& body, HttpCallback callback);

    // The head of every reply callback: resumes the director and removes the busy overlay;
    // false (one log line) without a response or when the exchange failed; otherwise the
    // body parsed into `reply`, an empty object when it is not a JSON object.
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
    std::string loginOverride_;
};
