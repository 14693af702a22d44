// One HTTP port on libmicrohttpd: a few event threads serve every connection, so a slow or idle
// client costs a socket and a little memory, never a thread. On top of the library's own
// limits (connections in total and per address, memory per connection), a listener keeps a
// deadline for each request and closes idle kept-alive connections first when it is full.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "HttpServer.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace server {

class ParentCorner;

class Listener {
  public:
    using Clock = std::chrono::steady_clock;

    // With `parent`, paths under /parent go to the parent corner; `parentOnly` serves nothing
    // else (the parent corner on a port of its own).
    Listener(Service& service, Port port, const HttpLimits& limits, size_t bodyLimit,
             std::function<int64_t()> clockMs, ParentCorner* parent = nullptr,
             bool parentOnly = false);
    ~Listener();

    // Serves the bound, listening socket (it owns it from then on). False, with the reason,
    // when the library does not start.
    bool start(int listeningFd, int threads, std::string& error);
    // Stops accepting, waits for the requests in progress to be answered, then stops.
    void stop();
    // Closes connections past their deadlines; the server calls it a few times a second.
    void enforceDeadlines(Clock::time_point now);

    struct Connection;
    struct Request;

  private:
    static void* onUri(void* cls, const char* uri, MHD_Connection* c);
    static bool onRequest(void* cls, MHD_Connection* c, const char* url, const char* method,
                          const char* version, const char* upload, size_t* uploadSize,
                          void** requestContext);
    static void onCompleted(void* cls, MHD_Connection* c, void** requestContext);
    static void onConnection(void* cls, MHD_Connection* c, void** socketContext, bool started);

    bool answer(MHD_Connection* c, Request& r);
    void closeForDeadline(Connection& connection, const char* why);

    Service& service_;
    ParentCorner* parent_ = nullptr;
    bool parentOnly_ = false;
    Port port_kind_;
    HttpLimits limits_;
    size_t bodyLimit_;
    std::function<int64_t()> clockMs_;
    MHD_Daemon* daemon_ = nullptr;

    std::mutex lock_;
    std::list<Connection*> connections_;  // oldest first
    int suspended_ = 0;                   // connections waiting for the writer
    std::condition_variable allAwake_;
};

}  // namespace server
