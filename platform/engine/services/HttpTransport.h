#pragma once

// The seam between the HTTP client's worker and the network. The worker owns the transport and calls
// everything but wake() from its own thread; wake() may come from any thread and makes a waiting
// poll() return early. Tests put a fake transport here that answers from a table.

#include <chrono>
#include <vector>

#include "engine/services/HttpRequest.h"

namespace engine {

class HttpTransport {
public:
    virtual ~HttpTransport() = default;

    // Starts a transfer; it runs alongside any others already started.
    virtual void start(uint64_t id, const HttpRequest& request) = 0;
    // Waits up to `maxWait` for progress, then appends every finished transfer to `done`.
    virtual void poll(std::chrono::milliseconds maxWait, std::vector<HttpTransfer>& done) = 0;
    // Drops one started transfer without a report.
    virtual void cancel(uint64_t id) = 0;
    virtual void cancelAll() = 0;
    virtual void wake() = 0;
};

}  // namespace engine
