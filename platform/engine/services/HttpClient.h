#pragma once

// HTTP for the client: GET, POST with a body and a multipart picture upload, run on one worker
// thread. Two lanes:
//   send()           queued: one transfer at a time, in the order sent;
//   sendImmediate()  started at once, beside whatever the queue is doing.
// Replies are held until pump(), which runs their callbacks on the calling (engine) thread, in the
// order the transfers finished. The engine calls pumpInstance() once per frame.
//
// Ending: destroyInstance() (or the destructor) stops the worker, abandons transfers in flight and
// drops replies not yet pumped; their callbacks never run. Calling destroyInstance() from inside a
// reply callback run by pumpInstance() is safe: the rest of that pump's replies are dropped too.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/services/HttpRequest.h"
#include "engine/services/HttpTransport.h"

namespace engine {

class HttpClient {
public:
    // The shared client, on libcurl; made on first use.
    static HttpClient& getInstance();
    static bool hasInstance();
    static void destroyInstance();
    // Pumps the shared client if there is one; never makes it.
    static size_t pumpInstance();

    explicit HttpClient(std::unique_ptr<HttpTransport> transport);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Both return the request's id (from 1), also found in its reply. After shutdown they return 0
    // and nothing is sent.
    uint64_t send(HttpRequestPtr request);
    uint64_t sendImmediate(HttpRequestPtr request);

    // Engine thread. Runs the callbacks of every reply that arrived; returns how many ran.
    size_t pump();

    // Blocks until at least `count` replies wait for pump(), or `limit` passes. For tests and for a
    // host that wants to drain before it quits.
    bool waitForReplies(size_t count, std::chrono::milliseconds limit);
    size_t repliesWaiting() const;
    // Called on the worker thread each time a reply is ready for pump() (a waiting host wakes).
    void setReplyNotice(std::function<void()> fn);

    void shutdown();

private:
    struct Job {
        uint64_t id;
        HttpRequestPtr request;
        bool immediate;
    };
    struct Active {
        HttpRequestPtr request;
        std::chrono::steady_clock::time_point deadline;
        bool hasDeadline;
        bool queued;
    };

    uint64_t enqueue(HttpRequestPtr request, bool immediate);
    void run();
    void startJob(Job job);
    void finish(uint64_t id, HttpTransfer transfer);

    std::unique_ptr<HttpTransport> transport_;

    mutable std::mutex mutex_;
    std::condition_variable repliesCv_;
    std::vector<Job> inbox_;
    std::vector<HttpResponse> ready_;
    std::function<void()> replyNotice_;
    uint64_t nextId_ = 1;
    bool stopping_ = false;

    // Worker thread only.
    std::deque<Job> queue_;
    std::map<uint64_t, Active> active_;
    bool queuedBusy_ = false;

    std::thread worker_;
};

}  // namespace engine
