/*
 * Stands in for the network below an HttpClient: start() looks the URL up and, on a match, queues
 * a finished transfer at once, and poll() hands the queue over. Test and transport hold the same
 * Shared through a shared_ptr, so the test can still reach it once the transport has moved into a
 * client. The mutex guards all of Shared. The table is read once, in start(), so an answer has to
 * be set before its request is sent.
 */
#pragma once

// A transport that answers from a table by URL. A URL not in the table never finishes. Every
// started request is recorded as the worker saw it.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/services/HttpTransport.h"

namespace qxtest {

struct FakeReply {
    bool completed = true;  // false: the transfer failed before a reply
    long status = 200;
    std::string body;
};

class FakeTransport final : public engine::HttpTransport {
public:
    struct Shared {
        std::mutex m;
        std::condition_variable cv;
        std::map<std::string, FakeReply> replies;
        std::vector<engine::HttpRequest> started;
        std::vector<engine::HttpTransfer> done;
        bool woken = false;

        void answer(const std::string& url, FakeReply reply)
        {
            std::lock_guard l(m);
            replies[url] = std::move(reply);
        }
        std::vector<engine::HttpRequest> startedRequests()
        {
            std::lock_guard l(m);
            return started;
        }
    };

    explicit FakeTransport(std::shared_ptr<Shared> s) : s_(std::move(s)) {}

    void start(uint64_t id, const engine::HttpRequest& r) override
    {
        std::lock_guard l(s_->m);
        engine::HttpRequest copy = r;
        // The record outlives the request, and a kept callback would hold on to whatever it
        // captured.
        copy.callback = nullptr;
        s_->started.push_back(std::move(copy));
        const auto it = s_->replies.find(r.url);
        if (it == s_->replies.end()) return;
        engine::HttpTransfer t;
        t.id = id;
        t.completed = it->second.completed;
        // A failed transfer reports status 0, even when the table entry still has its default of
        // 200.
        t.statusCode = it->second.completed ? it->second.status : 0;
        t.body.assign(it->second.body.begin(), it->second.body.end());
        if (!t.completed) t.error = "connection refused";
        s_->done.push_back(std::move(t));
        s_->cv.notify_all();
    }
    void poll(std::chrono::milliseconds maxWait, std::vector<engine::HttpTransfer>& done) override
    {
        std::unique_lock l(s_->m);
        s_->cv.wait_for(l, maxWait, [&] { return !s_->done.empty() || s_->woken; });
        // The flag preserves a wake() that came before the wait; clearing it here lets the next
        // poll() block again.
        s_->woken = false;
        for (auto& t : s_->done) done.push_back(std::move(t));
        s_->done.clear();
    }
    void cancel(uint64_t id) override
    {
        std::lock_guard l(s_->m);
        // Drops a transfer that is queued but not yet polled; the entry in started stays.
        std::erase_if(s_->done, [id](const engine::HttpTransfer& t) { return t.id == id; });
    }
    void cancelAll() override
    {
        std::lock_guard l(s_->m);
        s_->done.clear();
    }
    void wake() override
    {
        std::lock_guard l(s_->m);
        s_->woken = true;
        s_->cv.notify_all();
    }

private:
    std::shared_ptr<Shared> s_;
};

}  // namespace qxtest
