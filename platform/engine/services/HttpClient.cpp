/*
 * Runs HTTP requests on one worker thread and hands the replies to whichever thread pumps. A
 * request goes through enqueue() into inbox_; run() then starts it at once or holds it in queue_.
 * finish() turns the transport's report into a reply in ready_, and pump() takes it from there and
 * runs its callback. mutex_ guards inbox_, ready_, replyNotice_, nextId_ and stopping_, while
 * queue_, active_ and queuedBusy_ belong to the worker and need no lock. stopping_ is never
 * cleared, so a client that was shut down stays shut.
 */
#include "engine/services/HttpClient.h"

#include <unistd.h>

#include "engine/services/CurlTransport.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

std::shared_ptr<HttpClient>& slot()
{
    static std::shared_ptr<HttpClient> s;
    return s;
}

// Query strings carry tokens; logs name only the place.
std::string withoutQuery(const std::string& url)
{
    // "a/b?t=1" becomes "a/b?...", and a URL without '?' comes back whole.
    const size_t q = url.find('?');
    return q == std::string::npos ? url : url.substr(0, q) + "?...";
}

const char* methodName(HttpRequest::Method m)
{
    switch (m) {
    case HttpRequest::Method::Get: return "GET";
    case HttpRequest::Method::Post: return "POST";
    case HttpRequest::Method::Upload: return "upload";
    }
    return "?";
}

constexpr std::chrono::milliseconds kIdleWait{200};

}  // namespace

HttpClient& HttpClient::getInstance()
{
    if (!slot()) slot() = std::make_shared<HttpClient>(std::make_unique<CurlTransport>());
    return *slot();
}

bool HttpClient::hasInstance()
{
    return slot() != nullptr;
}

void HttpClient::destroyInstance()
{
    // A pump in progress holds its own reference; the client is freed when that pump returns.
    std::shared_ptr<HttpClient> client = std::move(slot());
    slot().reset();
    if (client) client->shutdown();
}

size_t HttpClient::pumpInstance()
{
    std::shared_ptr<HttpClient> client = slot();
    return client ? client->pump() : 0;
}

HttpClient::HttpClient(std::unique_ptr<HttpTransport> transport) : transport_(std::move(transport))
{
    // The thread may enter run() at once, so it starts in the body, after every member run() uses
    // has been built.
    worker_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient()
{
    shutdown();
}

uint64_t HttpClient::send(HttpRequestPtr request)
{
    return enqueue(std::move(request), false);
}

uint64_t HttpClient::sendImmediate(HttpRequestPtr request)
{
    return enqueue(std::move(request), true);
}

uint64_t HttpClient::enqueue(HttpRequestPtr request, bool immediate)
{
    // Ids start at 1, which leaves 0 free to mean refused: a null request, or a client that is
    // stopping.
    if (!request) return 0;
    uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return 0;
        id = nextId_++;
        inbox_.push_back({id, std::move(request), immediate});
    }
    // The job must be in inbox_ before this call. Without the wake, a worker waiting in poll()
    // could leave it there for up to kIdleWait.
    transport_->wake();
    return id;
}

size_t HttpClient::pump()
{
    std::vector<HttpResponse> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping lets the callbacks run without mutex_, so one of them may call send(), which
        // locks it. Replies that finish meanwhile wait for the next pump.
        batch.swap(ready_);
    }
    size_t ran = 0;
    for (HttpResponse& r : batch) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
        }
        // Take the callback out first: the request may be dropped by the callback itself.
        auto cb = r.request ? r.request->callback : nullptr;
        if (cb) {
            cb(r);
            ++ran;
        }
    }
    return ran;
}

bool HttpClient::waitForReplies(size_t count, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    // Shutdown also ends the wait, so the count is tested again: waiting for 2 replies with 1
    // ready gives false when the client stops.
    return repliesCv_.wait_for(lock, limit, [&] { return ready_.size() >= count || stopping_; }) &&
           ready_.size() >= count;
}

size_t HttpClient::repliesWaiting() const
{
    std::lock_guard lock(mutex_);
    return ready_.size();
}

void HttpClient::shutdown()
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !worker_.joinable()) return;
        stopping_ = true;
    }
    transport_->wake();
    // A thread cannot join itself, so a call made on the worker skips the join.
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
    std::lock_guard lock(mutex_);
    inbox_.clear();
    ready_.clear();
    repliesCv_.notify_all();
}

void HttpClient::run()
{
    std::vector<HttpTransfer> done;
    for (;;) {
        std::vector<Job> incoming;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            incoming.swap(inbox_);
        }
        for (Job& job : incoming) {
            if (job.immediate) {
                startJob(std::move(job));
            } else {
                queue_.push_back(std::move(job));
            }
        }
        // A queued job that fails at once frees the lane for the next one in the same turn.
        while (!queuedBusy_ && !queue_.empty()) {
            Job job = std::move(queue_.front());
            queue_.pop_front();
            startJob(std::move(job));
        }

        const auto now = std::chrono::steady_clock::now();
        auto wait = kIdleWait;
        for (const auto& [id, a] : active_) {
            if (!a.hasDeadline) continue;
            // Rounded up, because 0.4 ms cut down to 0 would make the loop spin until the
            // deadline. With 30 s left the wait stays at 200 ms, with 50 ms left it is 50, and a
            // deadline already past gives 0.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(a.deadline - now);
            wait = std::max(std::chrono::milliseconds(0), std::min(wait, left));
        }
        done.clear();
        transport_->poll(wait, done);
        for (HttpTransfer& t : done) finish(t.id, std::move(t));

        // The transport should enforce the time-outs itself; this is the backstop for one that hangs.
        const auto after = std::chrono::steady_clock::now();
        // The ids are gathered first because finish() erases from active_, which would break a
        // loop still walking it.
        std::vector<uint64_t> expired;
        for (const auto& [id, a] : active_) {
            if (a.hasDeadline && after >= a.deadline) expired.push_back(id);
        }
        for (uint64_t id : expired) {
            transport_->cancel(id);
            finish(id, {id, false, 0, {}, "timed out", true});
        }
    }
    transport_->cancelAll();
    queue_.clear();
    active_.clear();
}

void HttpClient::startJob(Job job)
{
    const HttpRequest& r = *job.request;
    Active a{job.request, {}, false, !job.immediate};
    // The time-out counts from here, not from send(), so time spent in queue_ is free. Zero or
    // less means no deadline.
    if (r.totalTimeoutSeconds > 0) {
        a.hasDeadline = true;
        a.deadline = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(r.totalTimeoutSeconds));
    }
    // Must come before any finish() for this id, which ignores ids it does not find in active_.
    active_[job.id] = a;
    if (!job.immediate) queuedBusy_ = true;

    if (r.method == HttpRequest::Method::Upload && !r.uploadFilePath.empty() &&
        ::access(r.uploadFilePath.c_str(), R_OK) != 0) {
        // This also clears queuedBusy_, so the loop in run() can go on to the next queued job.
        finish(job.id, {job.id, false, 0, {}, "cannot read the upload file " + r.uploadFilePath, false});
        return;
    }
    transport_->start(job.id, r);
}

void HttpClient::finish(uint64_t id, HttpTransfer t)
{
    auto it = active_.find(id);
    if (it == active_.end()) return;  // cancelled, or reported twice
    Active a = std::move(it->second);
    active_.erase(it);
    if (a.queued) queuedBusy_ = false;

    HttpResponse r;
    r.request = a.request;
    r.id = id;
    r.statusCode = t.statusCode;
    // Status 204 succeeds and 304 does not; a transfer that broke off fails even if it had a 200.
    r.succeeded = t.completed && t.statusCode >= 200 && t.statusCode < 300;
    r.body = std::move(t.body);
    r.timedOut = t.timedOut;
    r.error = std::move(t.error);
    if (!r.succeeded && r.error.empty()) {
        r.error = t.completed ? "status " + std::to_string(t.statusCode) : "transfer failed";
    }
    if (!r.succeeded) {
        log("http: %s %s failed: %s", methodName(a.request->method), withoutQuery(a.request->url).c_str(),
            r.error.c_str());
    }
    std::function<void()> notice;
    {
        std::lock_guard lock(mutex_);
        // shutdown() drops ready_, so a reply that ends after the stop is not added.
        if (stopping_) return;
        ready_.push_back(std::move(r));
        // Copied so that it runs after the lock is released; the notice may then call
        // repliesWaiting(), which locks mutex_ itself.
        notice = replyNotice_;
    }
    repliesCv_.notify_all();
    if (notice) notice();
}

void HttpClient::setReplyNotice(std::function<void()> fn)
{
    std::lock_guard lock(mutex_);
    replyNotice_ = std::move(fn);
}

}  // namespace engine
