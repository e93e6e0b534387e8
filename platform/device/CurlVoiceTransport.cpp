/*
 * Uploads and downloads voice files over HTTP with libcurl, blocking the caller until the transfer
 * ends. Each call uses a fresh handle: common sets the shared options, onData passes the reply to
 * a string or a file through a Sink, and finish turns the outcome into a Result.
 */
#include <curl/curl.h>

#include <cstdio>
#include <memory>

#include "device/DesktopVoiceService.h"

namespace device {

namespace {

// 8 MiB, applied to upload replies and downloaded files alike.
constexpr size_t kMaxReply = 8u << 20;

struct EasyFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MimeFree {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

struct Sink {
    std::string* text = nullptr;
    std::FILE* file = nullptr;
    size_t total = 0;
};

// Returning anything but the full byte count makes curl abort with a write error, which is how
// both the size limit and a failed file write end the transfer.
size_t onData(char* data, size_t size, size_t count, void* user)
{
    auto* s = static_cast<Sink*>(user);
    const size_t n = size * count;
    s->total += n;
    if (s->total > kMaxReply) return 0;  // ends the transfer as failed
    if (s->text) s->text->append(data, n);
    if (s->file && std::fwrite(data, 1, n, s->file) != n) return 0;
    return n;
}

// Curl copies the URL but keeps only the address of sink, which must therefore outlive the
// transfer.
void common(CURL* c, const std::string& url, Sink& sink)
{
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects have their own protocol list, so a reply cannot lead the transfer to a file or
    // another scheme.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 30L);
    // Keeps curl from using signals for timeouts, which matters when transfers run off the main
    // thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
}

VoiceTransport::Result finish(CURL* c, CURLcode code)
{
    VoiceTransport::Result r;
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK) {
        r.error = curl_easy_strerror(code);
    } else if (status < 200 || status > 299) {
        r.error = "status " + std::to_string(status);
    } else {
        r.ok = true;
    }
    return r;
}

class CurlVoiceTransport : public VoiceTransport {
public:
    Result upload(const std::string& url, const std::string& path) override
    {
        std::unique_ptr<CURL, EasyFree> c(curl_easy_init());
        if (!c) return {false, "", "no curl handle"};
        std::string body;
        Sink sink{&body, nullptr, 0};
        common(c.get(), url, sink);
        // Declared after the handle, so it is freed before it, and after the transfer that reads
        // from it.
        std::unique_ptr<curl_mime, MimeFree> mime(curl_mime_init(c.get()));
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_name(part, "img");
        if (curl_mime_filedata(part, path.c_str()) != CURLE_OK) return {false, "", "cannot read " + path};
        curl_easy_setopt(c.get(), CURLOPT_MIMEPOST, mime.get());
        Result r = finish(c.get(), curl_easy_perform(c.get()));
        // The body of a failed upload, such as an error page, is dropped.
        if (r.ok) r.body = std::move(body);
        return r;
    }

    Result download(const std::string& url, const std::string& toPath) override
    {
        std::unique_ptr<CURL, EasyFree> c(curl_easy_init());
        if (!c) return {false, "", "no curl handle"};
        std::FILE* f = std::fopen(toPath.c_str(), "wb");
        if (!f) return {false, "", "cannot write " + toPath};
        Sink sink{nullptr, f, 0};
        common(c.get(), url, sink);
        Result r = finish(c.get(), curl_easy_perform(c.get()));
        // Buffered bytes may reach the disk only on closing, so a full disk can first show here.
        // An earlier transfer error is kept.
        if (std::fclose(f) != 0 && r.ok) r = {false, "", "cannot write " + toPath};
        // No partial file or error page stays at the target path.
        if (!r.ok) std::remove(toPath.c_str());
        return r;
    }
};

}  // namespace

std::unique_ptr<VoiceTransport> makeCurlVoiceTransport() { return std::make_unique<CurlVoiceTransport>(); }

}  // namespace device
