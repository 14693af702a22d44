/*
 * Sends HTTP POSTs through libcurl from a single worker thread. start() queues a job under the
 * mutex and wakes the worker, whose run() loop takes jobs in order, lets perform() do the blocking
 * transfer without holding the lock, and passes the result to the job's callback on that same
 * thread. The mutex guards the queue, the open count and the stopping flag. The abort flag is
 * atomic instead, because curl's progress callback polls it in the middle of a transfer.
 */
#include <curl/curl.h>
#include <dlfcn.h>

#include <chrono>
#include <cmath>

#include "engine/net/Http.h"

namespace engine {
namespace {
struct Transfer {
    std::string body;
    bool tooLarge = false;
    const std::atomic<bool>* abort = nullptr;
};

// Curl delivers the body in pieces. The size is checked before appending, so the kept body never
// exceeds the limit, and tooLarge lets perform() tell this write error from others.
size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > CurlTransport::kMaxReplyBytes) {
        t->tooLarge = true;
        return 0;  // curl ends the exchange with a write error
    }
    t->body.append(data, n);
    return n;
}

// A nonzero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, which is how the destructor
// reaches a transfer that is already running.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->abort->load() ? 1 : 0;
}

// Never returns 0, which curl would take as its default connect limit or as no total limit at all.
// 2.5 seconds become 2500; 0.0004 rounds to 0 and is raised to 1.
long milliseconds(double seconds) {
    return std::max(1L, static_cast<long>(std::lround(seconds * 1000)));
}

// libcurl and the TLS, Kerberos and LDAP libraries it pulls in are opened with dlopen on the
// first exchange rather than linked: loading them cost every start a good part of its time,
// and the first screens never talk to a server.
struct CurlLibrary {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

template <typename F>
bool find(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

const CurlLibrary* loadCurl(std::string& error) {
    void* lib = dlopen(SPROUT_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        error = std::string("cannot load the HTTP library: ") + dlerror();
        return nullptr;
    }
    static CurlLibrary c;
    // The table is handed out only when every lookup has succeeded, so callers need not test
    // single pointers.
    if (!(find(lib, "curl_global_init", c.global_init) &&
          find(lib, "curl_easy_init", c.easy_init) &&
          find(lib, "curl_easy_setopt", c.easy_setopt) &&
          find(lib, "curl_easy_perform", c.easy_perform) &&
          find(lib, "curl_easy_getinfo", c.easy_getinfo) &&
          find(lib, "curl_easy_strerror", c.easy_strerror) &&
          find(lib, "curl_easy_cleanup", c.easy_cleanup) &&
          find(lib, "curl_slist_append", c.slist_append) &&
          find(lib, "curl_slist_free_all", c.slist_free_all))) {
        error = "the HTTP library lacks a function it should have";
        return nullptr;
    }
    if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        error = "the HTTP library cannot start";
        return nullptr;
    }
    return &c;
}

// Loaded once for the whole run; `error` says why when it could not be.
const CurlLibrary* curlLibrary(std::string& error) {
    // The initialiser of `loaded` fills `why`, so `why` has to be declared first. A failed load is
    // not tried again; later calls report the same reason.
    static std::string why;
    static const CurlLibrary* loaded = loadCurl(why);
    error = why;
    return loaded;
}
}  // namespace

CurlTransport::CurlTransport() = default;

CurlTransport::~CurlTransport() {
    {
        // Set under the mutex so that the worker cannot miss the change between testing its wait
        // condition and going to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    abort_ = true;
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void CurlTransport::start(HttpExchange exchange, Done done) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({std::move(exchange), std::move(done)});
    ++open_;
    // The thread starts with the first exchange. Testing this under the lock keeps two callers
    // from both starting one.
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    wake_.notify_one();
}

size_t CurlTransport::openCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
}

bool CurlTransport::waitIdle(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    // A negative wait counts as zero, which just tests the current state.
    auto limit = std::chrono::duration<double>(std::max(0.0, seconds));
    return idle_.wait_for(lock, limit, [this] { return open_ == 0; });
}

void CurlTransport::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // An empty queue here means the transport is stopping. While jobs remain the loop goes
            // on even then, so that their callbacks still run, with the error "cancelled".
            if (queue_.empty()) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        HttpResponse response;
        if (abort_) {
            response.error = "cancelled";
        } else {
            response = perform(job.exchange);
        }
        // Handed over before the count drops, so that a waiter that sees nothing open finds
        // every reply already queued.
        job.done(job.exchange.id, std::move(response));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --open_;
        }
        idle_.notify_all();
    }
}

HttpResponse CurlTransport::perform(const HttpExchange& ex) {
    HttpResponse r;
    const CurlLibrary* curl = curlLibrary(r.error);
    if (!curl) return r;
    CURL* h = curl->easy_init();
    if (!h) {
        r.error = "cannot start an HTTP exchange";
        return r;
    }
    Transfer transfer;
    transfer.abort = &abort_;
    char errors[CURL_ERROR_SIZE] = {0};
    std::string url = "http://" + ex.url + "/";
    // Without this curl holds back bodies over 1 KiB for a "100 Continue" the servers never send.
    curl_slist* headers = curl->slist_append(nullptr, "Expect:");

    curl->easy_setopt(h, CURLOPT_URL, url.c_str());
    curl->easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http");
    curl->easy_setopt(h, CURLOPT_PROXY, "");
    curl->easy_setopt(h, CURLOPT_POST, 1L);
    // Curl keeps only a pointer to these bytes, so ex.body must stay unchanged until the transfer
    // ends. The explicit size below lets the body contain zero bytes.
    curl->easy_setopt(h, CURLOPT_POSTFIELDS, ex.body.data());
    curl->easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(ex.body.size()));
    curl->easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    // Keeps curl from using signals for its timeouts, which is unsuitable off the main thread.
    curl->easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(ex.connectTimeout));
    curl->easy_setopt(h, CURLOPT_TIMEOUT_MS, milliseconds(ex.totalTimeout));
    curl->easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl->easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    // Curl calls the progress function only when this is 0; without it an abort would go
    // unnoticed.
    curl->easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl->easy_setopt(h, CURLOPT_XFERINFOFUNCTION, progress);
    curl->easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl->easy_setopt(h, CURLOPT_ERRORBUFFER, errors);

    CURLcode code = curl->easy_perform(h);
    // Read after failures too: a reply cut off for its size can carry status 200 while `succeed`
    // stays false.
    curl->easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.status);
    r.body = std::move(transfer.body);
    if (code != CURLE_OK) {
        if (transfer.tooLarge) {
            r.error = "reply larger than " + std::to_string(kMaxReplyBytes) + " bytes";
        } else if (code == CURLE_ABORTED_BY_CALLBACK) {
            r.error = "cancelled";
        } else {
            r.timedOut = code == CURLE_OPERATION_TIMEDOUT;
            // The buffer starts zeroed, so an empty one means curl wrote no detail and the general
            // text for the code is used.
            r.error = errors[0] ? errors : curl->easy_strerror(code);
        }
    } else if (r.status != 200) {
        r.error = "HTTP status " + std::to_string(r.status);
    } else {
        r.succeed = true;
    }
    // Curl does not copy the header list, so it is freed only after the transfer.
    curl->slist_free_all(headers);
    curl->easy_cleanup(h);
    return r;
}

}  // namespace engine
