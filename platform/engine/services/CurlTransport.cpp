/*
 * Runs HTTP requests side by side on one curl multi handle. start() builds a Transfer that owns
 * all curl needs for the request and adds it to the multi handle; poll() moves the transfers
 * along, waits when none has finished, and turns finished ones into HttpTransfer results. A
 * request that cannot be started is parked in failedAtStart_ and reported by the next poll(), so
 * start() itself returns no error. The transfer map has no lock, so starting, polling and
 * cancelling belong on one thread; wake() is the call meant for other threads.
 */
#include "engine/services/CurlTransport.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>

namespace engine {

namespace {

// Curl's global set-up must happen before other curl use and not race with itself; call_once makes
// later callers wait until the first has finished.
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long toMillis(double seconds)
{
    if (!(seconds > 0)) return 0;  // curl: 0 means no limit
    // Rounds up so that a tiny limit does not turn into 0 and lose its meaning: 0.0004 s is 0.4 ms
    // and becomes 1. The cap keeps the value inside a 32-bit long.
    const double ms = std::ceil(seconds * 1000.0);
    return ms > 2e9 ? 2000000000L : static_cast<long>(ms);
}

}  // namespace

// Owns what curl only points to during a transfer: the body to post, the header list, the error
// buffer and the target of onData. It lives on the heap, so these addresses stay put when its
// unique_ptr moves into the map.
struct CurlTransport::Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    std::vector<uint8_t> postBody;
    std::vector<uint8_t> uploadBytes;
    std::vector<uint8_t> body;
    size_t maxBody = 0;
    bool tooLarge = false;
    char errbuf[CURL_ERROR_SIZE] = {};

    ~Transfer()
    {
        // The easy handle goes first because it still refers to the mime parts and the header
        // list. It must already be out of the multi handle.
        if (easy) curl_easy_cleanup(easy);
        if (mime) curl_mime_free(mime);
        if (headers) curl_slist_free_all(headers);
    }

    static size_t onData(char* data, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        const size_t n = size * count;
        // body never grows past maxBody, so the subtraction cannot wrap, whereas adding n to the
        // size could. With a limit of 100 and 90 bytes held, 10 more fit and 11 are refused.
        if (n > t->maxBody - t->body.size()) {
            t->tooLarge = true;
            return 0;  // makes curl end the transfer with a write error
        }
        t->body.insert(t->body.end(), data, data + n);
        return n;
    }
};

CurlTransport::CurlTransport()
{
    globalInit();
    multi_ = curl_multi_init();
}

CurlTransport::~CurlTransport()
{
    // The easy handles have to leave the multi handle before it is cleaned up.
    cancelAll();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlTransport::start(uint64_t id, const HttpRequest& r)
{
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->maxBody = r.maxBodyBytes;
    t->easy = curl_easy_init();
    if (!t->easy || !multi_) {
        failedAtStart_.push_back({id, false, 0, {}, "cannot start a transfer", false});
        return;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, toMillis(r.connectTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, toMillis(r.totalTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // URLs come from servers (picture addresses): never let one reach file:// or other schemes.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirect targets have a list of their own, so a redirect is held to the same two schemes.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    for (const std::string& h : r.headers) t->headers = curl_slist_append(t->headers, h.c_str());
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    switch (r.method) {
    case HttpRequest::Method::Get:
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        break;
    case HttpRequest::Method::Post:
        // Curl does not copy POSTFIELDS, so the bytes are kept in the Transfer until it ends; the
        // caller's request may be gone by then.
        t->postBody = r.body;
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // A null pointer with size 0 would make curl read the body from stdin.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->postBody.empty() ? "" : reinterpret_cast<const char*>(t->postBody.data()));
        // Given explicitly because curl would otherwise measure the body with strlen and cut
        // binary data at its first zero byte.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
        break;
    case HttpRequest::Method::Upload: {
        t->mime = curl_mime_init(e);
        curl_mimepart* part = curl_mime_addpart(t->mime);
        curl_mime_name(part, r.uploadField.c_str());
        if (!r.uploadFilePath.empty()) {
            curl_mime_filedata(part, r.uploadFilePath.c_str());
            // Curl already sends the last part of the path as the file name, so it is replaced
            // only when the request brings its own.
            if (!r.uploadFileName.empty()) curl_mime_filename(part, r.uploadFileName.c_str());
        } else {
            t->uploadBytes = r.uploadBytes;
            curl_mime_data(part, reinterpret_cast<const char*>(t->uploadBytes.data()), t->uploadBytes.size());
            // Raw bytes have no name to fall back on, and a part without a file name would go out
            // as an ordinary form field.
            curl_mime_filename(part, r.uploadFileName.empty() ? "image.jpg" : r.uploadFileName.c_str());
        }
        curl_mime_type(part, r.uploadContentType.c_str());
        curl_easy_setopt(e, CURLOPT_MIMEPOST, t->mime);
        break;
    }
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
        failedAtStart_.push_back({id, false, 0, {}, "cannot start a transfer", false});
        return;
    }
    transfers_[id] = std::move(t);
}

void CurlTransport::poll(std::chrono::milliseconds maxWait, std::vector<HttpTransfer>& done)
{
    for (HttpTransfer& f : failedAtStart_) done.push_back(std::move(f));
    failedAtStart_.clear();
    if (!multi_) return;
    auto* m = static_cast<CURLM*>(multi_);

    int running = 0;
    curl_multi_perform(m, &running);
    // Takes the finished transfers out of curl and appends their results to done; returns whether
    // it added any.
    auto collect = [&] {
        int left = 0;
        size_t before = done.size();
        while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* found = nullptr;
            for (auto& [id, t] : transfers_) {
                if (t->easy == msg->easy_handle) {
                    found = t.get();
                    break;
                }
            }
            if (!found) continue;
            HttpTransfer out;
            out.id = found->id;
            // Read now, because the message is no longer valid once its handle is removed from the
            // multi handle.
            const CURLcode res = msg->data.result;
            long code = 0;
            curl_easy_getinfo(found->easy, CURLINFO_RESPONSE_CODE, &code);
            out.statusCode = code;
            // Means that the exchange ran to its end, not that the server agreed: a 404 reply is
            // completed with statusCode 404.
            out.completed = res == CURLE_OK;
            out.timedOut = res == CURLE_OPERATION_TIMEDOUT;
            // Checked first, since curl itself would only report a write error for the refused
            // data.
            if (found->tooLarge) {
                out.error = "reply larger than " + std::to_string(found->maxBody) + " bytes";
            } else if (res != CURLE_OK) {
                out.error = found->errbuf[0] ? found->errbuf : curl_easy_strerror(res);
            }
            // A partial body is dropped; only a completed transfer hands its bytes over.
            if (out.completed) out.body = std::move(found->body);
            curl_multi_remove_handle(m, found->easy);
            transfers_.erase(found->id);
            done.push_back(std::move(out));
        }
        return done.size() > before;
    };
    // Results that are ready go back at once instead of sitting through the wait.
    if (collect()) return;
    const long wait = static_cast<long>(maxWait.count());
    // Returns early on network activity or a wake(). The second perform then handles what arrived,
    // so a transfer that ends during the wait is reported by this same call.
    curl_multi_poll(m, nullptr, 0, wait > 0 ? static_cast<int>(wait) : 0, nullptr);
    curl_multi_perform(m, &running);
    collect();
}

void CurlTransport::cancel(uint64_t id)
{
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    // Must come before the erase, whose Transfer destructor cleans up the easy handle. A transfer
    // cancelled here yields no result.
    if (multi_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    transfers_.erase(it);
}

void CurlTransport::cancelAll()
{
    for (auto& [id, t] : transfers_) {
        if (multi_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    }
    transfers_.clear();
    failedAtStart_.clear();
}

void CurlTransport::wake()
{
    // The one multi function curl allows from another thread while poll() is waiting.
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

}  // namespace engine
