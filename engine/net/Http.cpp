/*
 * Sends HTTP requests through a replaceable transport and brings the answers back to the main
 * thread. send() notes the request in pending_ and history_ and starts an exchange; the
 * transport's done call only queues work on the scheduler, and deliver() later matches the id and
 * runs the request's callback. FakeTransport holds exchanges open until told how to answer, oldest
 * first, and fails the rest when it is destroyed.
 */
#include "engine/net/Http.h"

#include "engine/core/Director.h"
#include "engine/platform/Log.h"

namespace engine {

HttpRequest* HttpRequest::create() {
    auto* r = new HttpRequest();
    r->autorelease();
    return r;
}

FakeTransport::~FakeTransport() {
    while (!open_.empty()) failOldest("transport closed");
}

void FakeTransport::start(HttpExchange exchange, Done done) {
    sent_.push_back({exchange.url, exchange.body, true});
    // The index ties this open exchange to its record in sent_, so answer() can mark that record
    // closed.
    open_.push_back({exchange.id, sent_.size() - 1, std::move(done)});
}

size_t FakeTransport::openCount() const {
    return open_.size();
}

bool FakeTransport::answer(HttpResponse response) {
    if (open_.empty()) return false;
    Open oldest = std::move(open_.front());
    // Taken off the queue before done runs, so a start() made from done finds the queue in order.
    open_.pop_front();
    sent_[oldest.index].open = false;
    oldest.done(oldest.id, std::move(response));
    return true;
}

bool FakeTransport::replyOldest(const std::string& body) {
    return replyOldestStatus(200, body);
}

bool FakeTransport::replyOldestStatus(long status, const std::string& body) {
    HttpResponse r;
    r.status = status;
    // Only exactly 200 succeeds; a 204 is reported as a failure with the error "HTTP status 204".
    r.succeed = status == 200;
    r.body = body;
    if (!r.succeed) r.error = "HTTP status " + std::to_string(status);
    return answer(std::move(r));
}

bool FakeTransport::failOldest(const std::string& error) {
    HttpResponse r;
    r.error = error;
    return answer(std::move(r));
}

bool FakeTransport::timeOutOldest() {
    HttpResponse r;
    r.timedOut = true;
    r.error = "timed out";
    return answer(std::move(r));
}

HttpClient* HttpClient::getInstance() {
    static HttpClient* client = new HttpClient();  // lives until the process ends
    return client;
}

void HttpClient::setTransport(std::unique_ptr<HttpTransport> transport) {
    // The old transport's destructor may still hand over failures; they queue as usual.
    std::unique_ptr<HttpTransport> old = std::move(transport_);
    // The new transport is in place before the old one is destroyed. After passing null, the next
    // getTransport() creates a CurlTransport.
    transport_ = std::move(transport);
    old.reset();
}

HttpTransport* HttpClient::getTransport() {
    if (!transport_) transport_ = std::make_unique<CurlTransport>();
    return transport_.get();
}

void HttpClient::setTimeouts(double connectSeconds, double totalSeconds) {
    // Written as a negated comparison so that NaN is refused too. One bad value leaves both
    // settings as they were.
    if (!(connectSeconds > 0) || !(totalSeconds > 0)) {
        Log::line("http: time-outs must be positive (connect %g s, total %g s)", connectSeconds,
                  totalSeconds);
        return;
    }
    connectTimeout_ = connectSeconds;
    totalTimeout_ = totalSeconds;
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    uint64_t id = nextId_++;
    history_.push_back({request->getUrl(), request->getBody(), request->getLabel(), true});
    // Records are numbered from the first one ever kept, not by position. With historyBase_ 3 and
    // five records the newest is number 7, at position 4; after one is dropped the base is 4 and
    // it sits at position 3.
    pending_[id] = {request, historyBase_ + history_.size() - 1};
    if (history_.size() > kHistoryLimit) {
        history_.pop_front();
        ++historyBase_;
    }

    HttpExchange exchange;
    exchange.id = id;
    exchange.url = request->getUrl();
    exchange.body = request->getBody();
    exchange.connectTimeout = connectTimeout_;
    exchange.totalTimeout = totalTimeout_;
    // Looked up here and captured, so the done call touches only the locked queue, whichever
    // thread makes it.
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    getTransport()->start(std::move(exchange), [scheduler](uint64_t id, HttpResponse response) {
        scheduler->performInMainThread([id, response = std::move(response)]() mutable {
            HttpClient::getInstance()->deliver(id, std::move(response));
        });
    });
}

void HttpClient::deliver(uint64_t id, HttpResponse response) {
    auto it = pending_.find(id);
    // An id that was already delivered is ignored, so a callback runs at most once per send.
    if (it == pending_.end()) return;
    // Keeps the request alive through its callback, after its pending_ entry is gone.
    RefPtr<HttpRequest> request = it->second.request;
    // A number below historyBase_ means the record was dropped while the request was out.
    if (it->second.record >= historyBase_) history_[it->second.record - historyBase_].open = false;
    // Erased before the callback, which may call send() and change the map.
    pending_.erase(it);
    response.url = request->getUrl();
    response.label = request->getLabel();
    if (request->getCallback()) request->getCallback()(&response);
}

bool HttpClient::waitIdle(double seconds) {
    // Without a transport there is nothing to wait for, and none is created. Answers already
    // queued still need the main-thread queue to run before their callbacks do.
    return transport_ ? transport_->waitIdle(seconds) : true;
}

void HttpClient::clearHistory() {
    // Moving the base past the dropped records keeps numbers held in pending_ from matching newer
    // ones.
    historyBase_ += history_.size();
    history_.clear();
}

}  // namespace engine
