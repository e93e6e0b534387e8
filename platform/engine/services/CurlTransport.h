#pragma once

// HttpTransport on one libcurl multi handle: every started transfer runs at once, driven by poll().

#include <map>
#include <memory>

#include "engine/services/HttpTransport.h"

namespace engine {

class CurlTransport final : public HttpTransport {
public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void start(uint64_t id, const HttpRequest& request) override;
    void poll(std::chrono::milliseconds maxWait, std::vector<HttpTransfer>& done) override;
    void cancel(uint64_t id) override;
    void cancelAll() override;
    void wake() override;

private:
    struct Transfer;
    void* multi_ = nullptr;
    std::map<uint64_t, std::unique_ptr<Transfer>> transfers_;
    std::vector<HttpTransfer> failedAtStart_;
};

}  // namespace engine
