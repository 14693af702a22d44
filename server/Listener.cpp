#include "Listener.h"

#include <arpa/inet.h>
#include <linux/tcp.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>

#include "Log.h"
#include "Parent.h"

namespace server {

namespace {

// The library reports a malformed request line or oversized headers through its logger, on the
// thread serving the connection, just before it closes it; the close then names the client.
thread_local std::string libraryComplaint;

void onLibraryMessage(void*, const char* format, va_list args) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    libraryComplaint = text;
    while (!libraryComplaint.empty() &&
           (libraryComplaint.back() == '\n' || libraryComplaint.back() == '.'))
        libraryComplaint.pop_back();
}

std::string addressOf(MHD_Connection* c) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr) return "?";
    char text[INET6_ADDRSTRLEN] = "?";
    const sockaddr* address = info->client_addr;
    if (address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                  sizeof text);
    } else if (address->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
                  sizeof text);
    }
    return text;
}

bool queue(MHD_Connection* c, const HttpReply& reply, bool close) {
    const std::string& body = reply.body;
    MHD_Response* response = MHD_create_response_from_buffer(
        body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return false;
    if (!reply.contentType.empty()) {
        MHD_add_response_header(response, "Content-Type", reply.contentType.c_str());
    } else if (!body.empty()) {
        MHD_add_response_header(response, "Content-Type", "application/json; charset=utf-8");
    }
    for (const auto& [name, value] : reply.headers) {
        MHD_add_response_header(response, name.c_str(), value.c_str());
    }
    if (close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    MHD_Result result = MHD_queue_response(c, static_cast<unsigned int>(reply.status), response);
    MHD_destroy_response(response);
    return result == MHD_YES;
}

bool queue(MHD_Connection* c, int status, const std::string& body, bool close) {
    return queue(c, HttpReply(status, body), close);
}

bool underParent(const char* url) {
    return std::strcmp(url, "/parent") == 0 || std::strncmp(url, "/parent/", 8) == 0;
}

MHD_Result collectHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
    static const char* const kWanted[] = {"cookie", "content-type", "origin", "host",
                                          "x-forwarded-proto"};
    auto* headers = static_cast<std::map<std::string, std::string>*>(cls);
    std::string name = key;
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const char* wanted : kWanted) {
        if (name == wanted && value) headers->emplace(name, value);
    }
    return MHD_YES;
}

uint64_t bytesReceived(int fd) {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return 0;
    return info.tcpi_bytes_received;
}

// The library's complaint as a reason.
std::string complaintReason(const std::string& complaint) {
    size_t code = complaint.find("response code is ");
    if (code != std::string::npos) {
        std::string status = complaint.substr(code + 17, 3);
        if (status == "431") return "headers over the limit (431)";
        return "malformed (" + log::field(status, 3) + ")";
    }
    return log::field(complaint, 80);
}

struct HeaderTally {
    size_t bytes = 0;
    int count = 0;
};

MHD_Result countHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
    auto* tally = static_cast<HeaderTally*>(cls);
    tally->bytes += std::strlen(key) + (value ? std::strlen(value) : 0) + 4;
    ++tally->count;
    return MHD_YES;
}

}  // namespace

// Between requests a connection is Idle; from its request's first line until its last body
// byte it is Receiving, on a deadline; while the service works on it, Working.
struct Listener::Connection {
    enum Phase { Idle, Receiving, Working };
    MHD_Connection* handle = nullptr;
    int fd = -1;
    std::string address;
    // Set on the library's thread without the listener's lock, read by the deadline check:
    // `since` is stored before the others and loaded after them, so the check never meets a
    // phase with a start older than its own.
    std::atomic<Phase> phase{Idle};
    std::atomic<bool> fresh{true};  // no request yet: its first must come within the deadline
    std::atomic<Clock::time_point> since{};
    std::atomic<bool> closing{false};
    int answered = 0;  // requests answered on this connection
    std::shared_ptr<Request> request;
    std::list<Connection*>::iterator position;
};

struct Listener::Request {
    Connection* connection = nullptr;
    std::string url;
    bool started = false;  // the headers were seen
    std::string body;
    bool parent = false;  // for the parent corner
    WebRequest web;
    int refusal = 0;  // an HTTP status to answer with instead of serving
    std::string refusalWhy;
    bool answered = false;
    // Set by the service, perhaps on the writer's thread.
    std::mutex lock;
    bool hasReply = false;
    bool suspended = false;
    HttpReply reply;
};

Listener::Listener(Service& service, Port port, const HttpLimits& limits, size_t bodyLimit,
                   std::function<int64_t()> clockMs, ParentCorner* parent, bool parentOnly)
    : service_(service),
      parent_(parent),
      parentOnly_(parentOnly),
      port_kind_(port),
      limits_(limits),
      bodyLimit_(bodyLimit),
      clockMs_(std::move(clockMs)) {}

Listener::~Listener() {
    stop();
}

bool Listener::start(int listeningFd, int threads, std::string& error) {
    unsigned int flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_TURBO |
                         MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    // The library's own bounds stay a little above ours, so that ours (which say what happened
    // in the log) act first: memory per connection holds the headers and the read buffer.
    size_t memory = limits_.headerBytes * 2 + 8192;
    MHD_AccessHandlerCallback handler = [](void* cls, MHD_Connection* c, const char* url,
                                           const char* method, const char* version,
                                           const char* upload, size_t* uploadSize,
                                           void** requestContext) {
        return onRequest(cls, c, url, method, version, upload, uploadSize, requestContext) ? MHD_YES
                                                                                           : MHD_NO;
    };
    MHD_RequestCompletedCallback completed = [](void* cls, MHD_Connection* c, void** context,
                                                MHD_RequestTerminationCode) {
        onCompleted(cls, c, context);
    };
    MHD_NotifyConnectionCallback connection = [](void* cls, MHD_Connection* c, void** context,
                                                 MHD_ConnectionNotificationCode what) {
        onConnection(cls, c, context, what == MHD_CONNECTION_NOTIFY_STARTED);
    };
    daemon_ = MHD_start_daemon(
        flags, 0, nullptr, nullptr, handler, this, MHD_OPTION_LISTEN_SOCKET, listeningFd,
        MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned int>(std::max(1, threads)),
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned int>(limits_.maxConnections),
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<unsigned int>(limits_.perAddress),
        MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned int>(limits_.idleSeconds + limits_.requestSeconds),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, memory, MHD_OPTION_URI_LOG_CALLBACK, &onUri, this,
        MHD_OPTION_NOTIFY_COMPLETED, completed, this, MHD_OPTION_NOTIFY_CONNECTION, connection,
        this, MHD_OPTION_EXTERNAL_LOGGER, &onLibraryMessage, nullptr, MHD_OPTION_END);
    if (!daemon_) {
        error = "the HTTP library did not start";
        return false;
    }
    return true;
}

void Listener::stop() {
    if (!daemon_) return;
    MHD_socket listening = MHD_quiesce_daemon(daemon_);
    // Requests handed to the store's writer sleep until their commit is on disk, and the
    // library may stop only once every one has been woken.
    {
        std::unique_lock<std::mutex> guard(lock_);
        allAwake_.wait_for(guard, std::chrono::seconds(30), [this] { return suspended_ == 0; });
    }
    MHD_stop_daemon(daemon_);
    if (listening != MHD_INVALID_SOCKET) close(listening);
    daemon_ = nullptr;
}

void Listener::closeForDeadline(Connection& connection, const char* why) {
    if (connection.closing.exchange(true)) return;
    if (why) {
        log::line("closed a connection from " + connection.address + ": " + why);
    }
    // The library sees the end of the stream on its own thread and closes the connection
    // there; the descriptor stays ours until the close is announced, under this lock.
    shutdown(connection.fd, SHUT_RDWR);
}

void Listener::enforceDeadlines(Clock::time_point now) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto request = std::chrono::seconds(limits_.requestSeconds);
    const auto idle = std::chrono::seconds(limits_.idleSeconds);
    for (Connection* c : connections_) {
        const Connection::Phase phase = c->phase;
        const bool fresh = c->fresh;
        const Clock::time_point since = c->since;
        if (phase == Connection::Receiving || (phase == Connection::Idle && fresh)) {
            if (now - since >= request) closeForDeadline(*c, "no whole request in time");
        } else if (phase == Connection::Idle && now - since >= idle) {
            closeForDeadline(*c, nullptr);
        }
    }
}

void Listener::onConnection(void* cls, MHD_Connection* c, void** socketContext, bool started) {
    auto* self = static_cast<Listener*>(cls);
    if (started) {
        auto* connection = new Connection;
        connection->handle = c;
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
        connection->fd = info ? info->connect_fd : -1;
        connection->address = addressOf(c);
        connection->since = Clock::now();
        std::lock_guard<std::mutex> guard(self->lock_);
        // Near the cap, the connection that has waited longest for a next request makes room,
        // so that a new client is not turned away for idle ones.
        int room = std::max(1, self->limits_.maxConnections / 16);
        if (static_cast<int>(self->connections_.size()) >= self->limits_.maxConnections - room) {
            for (Connection* old : self->connections_) {
                if (old->phase == Connection::Idle && !old->fresh && !old->closing) {
                    self->closeForDeadline(*old, nullptr);
                    break;
                }
            }
        }
        connection->position = self->connections_.insert(self->connections_.end(), connection);
        *socketContext = connection;
        return;
    }
    auto* connection = static_cast<Connection*>(*socketContext);
    if (!connection) return;
    {
        std::lock_guard<std::mutex> guard(self->lock_);
        self->connections_.erase(connection->position);
    }
    std::shared_ptr<Request> request = connection->request;
    // Bytes that never became an answered request: a malformed or oversized request that the
    // library refused, or one cut off. A deadline or a refusal of ours has said so already.
    bool unfinished = request ? !request->answered
                              : connection->answered == 0 && bytesReceived(connection->fd) > 0;
    if (unfinished && !connection->closing &&
        self->service_.admitRefusal(connection->address, self->clockMs_())) {
        log::line("bad request from " + connection->address + ": " +
                  (libraryComplaint.empty() ? std::string("not a whole HTTP request")
                                            : complaintReason(libraryComplaint)));
    }
    libraryComplaint.clear();
    if (request) request->connection = nullptr;
    delete connection;
    *socketContext = nullptr;
}

void* Listener::onUri(void* cls, const char* uri, MHD_Connection* c) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    auto* connection = info ? static_cast<Connection*>(info->socket_context) : nullptr;
    if (!connection) return nullptr;
    auto request = std::make_shared<Request>();
    request->connection = connection;
    request->url = uri ? std::string(uri).substr(0, 64) : "";
    connection->request = request;
    if (!connection->fresh) connection->since = Clock::now();
    connection->phase = Connection::Receiving;
    return request.get();
}

void Listener::onCompleted(void* cls, MHD_Connection*, void** requestContext) {
    auto* request = static_cast<Request*>(*requestContext);
    if (!request || !request->connection) return;
    Connection* connection = request->connection;
    if (request->answered) {
        connection->since = Clock::now();
        connection->fresh = false;
        connection->phase = Connection::Idle;
        ++connection->answered;
        connection->request.reset();
    }
}

bool Listener::onRequest(void* cls, MHD_Connection* c, const char* url, const char* method,
                         const char*, const char* upload, size_t* uploadSize,
                         void** requestContext) {
    auto* self = static_cast<Listener*>(cls);
    auto* request = static_cast<Request*>(*requestContext);
    if (!request) return false;
    Request& r = *request;
    if (!r.started) {
        r.started = true;
        HeaderTally tally;
        MHD_get_connection_values(c, MHD_HEADER_KIND, &countHeader, &tally);
        tally.bytes += std::strlen(method) + std::strlen(url) + 12;
        const char* length =
            MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
        const bool parent = self->parent_ && underParent(url);
        if (tally.bytes > self->limits_.headerBytes || tally.count > self->limits_.mostHeaders) {
            r.refusal = 431;
            r.refusalWhy = "headers over the limit";
        } else if (parent) {
            r.parent = true;
            if (std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0 &&
                std::strcmp(method, "POST") != 0) {
                r.refusal = 405;
                r.refusalWhy = "method " + log::field(method, 16);
            } else if (length && std::strtoull(length, nullptr, 10) > self->bodyLimit_) {
                r.refusal = 413;
                r.refusalWhy = "a body of " + log::field(length, 20) + " bytes";
            }
            r.web.method = std::strcmp(method, "POST") == 0 ? "POST" : "GET";
            r.web.path = url;
            MHD_get_connection_values(c, MHD_HEADER_KIND, &collectHeader, &r.web.headers);
        } else if (self->parentOnly_ ||
                   (std::strcmp(method, "POST") == 0 && std::strcmp(url, "/") != 0)) {
            // A port of the parent corner's alone has no game path; the game's has only "/".
            r.refusal = 404;
            r.refusalWhy = "path " + log::field(url, 40);
        } else if (std::strcmp(method, "POST") != 0) {
            r.refusal = 405;
            r.refusalWhy = "method " + log::field(method, 16);
        } else if (length && std::strtoull(length, nullptr, 10) > self->bodyLimit_) {
            r.refusal = 413;
            r.refusalWhy = "a body of " + log::field(length, 20) + " bytes";
        }
        if (r.refusal) return self->answer(c, r);
        return true;
    }
    if (*uploadSize > 0) {
        // Counted as it arrives, chunked or not: the first byte past the limit ends it.
        if (r.body.size() + *uploadSize > self->bodyLimit_) {
            // The library takes a reply only before the body or after all of it, and a chunked
            // flood has no end: the connection closes here, and this is its one line.
            const std::string client = r.connection ? r.connection->address : addressOf(c);
            if (self->service_.admitRefusal(client, self->clockMs_())) {
                log::line("bad request from " + client + ": a body over " +
                          std::to_string(self->bodyLimit_) + " bytes; connection closed");
            }
            r.answered = true;
            r.body.clear();
            r.body.shrink_to_fit();
            libraryComplaint.clear();
            if (r.connection) r.connection->closing = true;
            return false;
        }
        r.body.append(upload, *uploadSize);
        *uploadSize = 0;
        return true;
    }
    return self->answer(c, r);
}

bool Listener::answer(MHD_Connection* c, Request& r) {
    if (r.answered) return true;
    if (r.refusal) {
        const std::string client = r.connection ? r.connection->address : addressOf(c);
        r.answered = true;
        if (!service_.admitRefusal(client, clockMs_())) return queue(c, 429, "", true);
        log::line("bad request from " + client + ": " + r.refusalWhy);
        return queue(c, r.refusal, "", true);
    }
    std::unique_lock<std::mutex> guard(r.lock);
    if (r.hasReply) {
        r.answered = true;
        HttpReply reply = std::move(r.reply);
        guard.unlock();
        return queue(c, reply, reply.status >= 400 && !r.parent);
    }
    if (r.suspended) return true;  // resumed early; the reply is on its way
    guard.unlock();
    if (!r.connection || !r.connection->request) {
        // The connection is already gone: nobody is left to answer, and no reply could find it.
        r.answered = true;
        return false;
    }
    r.connection->phase = Connection::Working;
    // The service answers at once (reads, refusals) or from the writer once the commit is on
    // disk; in the second case the connection sleeps until then.
    std::shared_ptr<Request> keep = r.connection->request;
    const std::string client = r.connection->address;
    guard.lock();
    std::string body = std::move(r.body);
    guard.unlock();
    auto reply = [this, keep, c](HttpReply reply) {
        std::unique_lock<std::mutex> g(keep->lock);
        keep->reply = std::move(reply);
        keep->hasReply = true;
        bool wake = keep->suspended;
        g.unlock();
        if (!wake) return;
        MHD_resume_connection(c);
        std::lock_guard<std::mutex> count(lock_);
        if (--suspended_ == 0) allAwake_.notify_all();
    };
    if (r.parent) {
        WebRequest web = std::move(r.web);
        web.body = std::move(body);
        web.client = client;
        parent_->handle(web, clockMs_(), std::move(reply));
    } else {
        service_.handle(port_kind_, body, client, clockMs_(), std::move(reply));
    }
    guard.lock();
    if (r.hasReply) {
        r.answered = true;
        HttpReply reply = std::move(r.reply);
        guard.unlock();
        // A client refused at the HTTP level (a bad body, over its rate) does not keep its
        // connection.
        return queue(c, reply, reply.status >= 400 && !r.parent);
    }
    r.suspended = true;
    {
        std::lock_guard<std::mutex> count(lock_);
        ++suspended_;
    }
    MHD_suspend_connection(c);
    return true;
}

}  // namespace server
