#pragma once

// Downloads of players' head pictures and of pictures the web services name, with their caches:
// head pictures go to the texture and sprite-frame caches under their name, named pictures to
// writable folder + name + ".png". One pending entry per (name, URL, flag); every caller of an
// entry is called back once when it settles, with
//   1  the picture is available, 2  the download failed or timed out,
//   3  no usable cached copy: a download has been started (head pictures, and every re-download).
// A sweep every 20 s settles entries older than 59 s, so a download that never answers is settled
// between 60 and 80 s after the request.
//
// Everything runs on the engine thread: requests, replies (delivered by the HTTP pump) and the sweep.

#include <functional>
#include <string>
#include <vector>

#include "engine/services/HttpRequest.h"

namespace engine {
class TextureCache;
class SpriteFrameCache;
}  // namespace engine

namespace QX {

enum downLoadType { DownLoadHead = 0, DownLoadNamed = 1 };

struct ImagicDownInfo {
    std::string url;
    std::string name;
    bool flag = false;
    downLoadType type = DownLoadHead;
    // Every caller waiting for this entry, in request order.
    std::vector<std::function<void(int)>> callbacks;
    double created = 0;  // engine clock, seconds
};

class ImagicDownManager {
public:
    using Callback = std::function<void(int)>;
    using Fetcher = std::function<void(const std::string& url, std::function<void(const engine::HttpResponse&)>)>;

    static constexpr int kAvailable = 1;
    static constexpr int kFailed = 2;
    static constexpr int kStarted = 3;
    static constexpr float kSweepSeconds = 20.0f;
    static constexpr double kMaxAgeSeconds = 59.0;
    static constexpr const char* kFailedKey = "download_head_failed";
    static constexpr const char* kSweepKey = "ImagicDownManager.sweep";

    static ImagicDownManager* GetInstance();
    static void destroyInstance();

    void addHeadImage(const std::string& url, int userId, downLoadType type, Callback callback, bool flag);
    void DownImage(const std::string& url, const std::string& name, downLoadType type, Callback callback, bool flag);
    void reDown(const std::string& url, int userId, downLoadType type, Callback callback, bool flag);
    void reDown(const std::string& url, const std::string& name, downLoadType type, Callback callback, bool flag);

    // The URL with its last "/0" turned into "/132" (the larger WeChat head picture).
    static std::string HeadUrlReplace(const std::string& url);

    // Settles entries older than 59 s (the scheduler calls it every 20 s).
    void sweep();

    const std::vector<ImagicDownInfo>& pending() const { return pending_; }

    // Seams, for tests and the host. Defaults: TWWebReq::getFileEx, the installed resource caches,
    // the top message by script key.
    void setFetcher(Fetcher fetcher) { fetcher_ = std::move(fetcher); }
    void setCaches(engine::TextureCache* textures, engine::SpriteFrameCache* frames);
    void setFailureNotice(std::function<void(const std::string& key)> notice) { notice_ = std::move(notice); }

private:
    ImagicDownManager();
    ~ImagicDownManager();

    void addDown(ImagicDownInfo info, bool reDownload);
    void onReply(const std::string& url, const engine::HttpResponse& response);
    bool inTextureCache(const std::string& name) const;
    bool fileExists(const std::string& name) const;
    bool store(const ImagicDownInfo& info, const std::vector<uint8_t>& body) const;
    void fail(const ImagicDownInfo& info) const;
    void ensureSweep();
    engine::TextureCache* textures() const;
    engine::SpriteFrameCache* frames() const;

    std::vector<ImagicDownInfo> pending_;
    Fetcher fetcher_;
    std::function<void(const std::string&)> notice_;
    engine::TextureCache* textures_ = nullptr;
    engine::SpriteFrameCache* frames_ = nullptr;
    bool sweepScheduled_ = false;
};

}  // namespace QX
