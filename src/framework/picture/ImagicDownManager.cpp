/*
 * Downloads pictures by url and tells the callers through callbacks with a status code. A request
 * is first answered from the texture cache or the disk where possible; otherwise it joins or
 * creates an entry in pending_, and the reply is matched to entries by url. A decoded picture goes
 * to a PNG file or to the texture and frame caches, depending on its type. A periodic sweep
 * settles entries whose reply is overdue. Timer and reply functions reach the manager through
 * slot(), so they do nothing once it is destroyed.
 */
#include "framework/picture/ImagicDownManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/image/Image.h"
#include "engine/image/SpriteFrameCache.h"
#include "engine/image/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/ResourceContext.h"
#include "framework/log/QXLog.h"
#include "framework/screen/NoticeMsg.h"
#include "framework/web/TWWebReq.h"
#include "kit/util/PictureName.h"

namespace QX {

namespace {

ImagicDownManager*& slot()
{
    static ImagicDownManager* instance = nullptr;
    return instance;
}

double now()
{
    auto* e = engine::Engine::instance();
    return e ? e->clock().monotonicSeconds() : 0.0;
}

void callAll(const std::vector<std::function<void(int)>>& callbacks, int code)
{
    for (const auto& cb : callbacks)
        if (cb) cb(code);
}

// The flag is part of the identity, so equal urls and names with different flags are separate
// entries. The type and the callbacks are not compared.
bool sameEntry(const ImagicDownInfo& a, const ImagicDownInfo& b)
{
    return a.name == b.name && a.url == b.url && a.flag == b.flag;
}

}  // namespace

ImagicDownManager* ImagicDownManager::GetInstance()
{
    if (!slot()) slot() = new ImagicDownManager();
    return slot();
}

// Callbacks still pending are dropped without being called.
void ImagicDownManager::destroyInstance()
{
    delete slot();
    slot() = nullptr;
}

ImagicDownManager::ImagicDownManager() { ensureSweep(); }

ImagicDownManager::~ImagicDownManager()
{
    if (sweepScheduled_) {
        if (auto* e = engine::Engine::instance()) e->scheduler().unschedule(nullptr, kSweepKey);
    }
}

// Without an engine nothing is scheduled and the mark stays false, so addDown calls this again on
// each request until it succeeds.
void ImagicDownManager::ensureSweep()
{
    if (sweepScheduled_) return;
    auto* e = engine::Engine::instance();
    if (!e) return;
    e->scheduler().schedule(nullptr, kSweepKey, [](float) {
        if (slot()) slot()->sweep();
    }, kSweepSeconds);
    sweepScheduled_ = true;
}

void ImagicDownManager::setCaches(engine::TextureCache* textures, engine::SpriteFrameCache* frames)
{
    textures_ = textures;
    frames_ = frames;
}

engine::TextureCache* ImagicDownManager::textures() const
{
    // A cache given to setCaches wins; a null one falls back to the shared resource context.
    return textures_ ? textures_ : engine::ResourceContext::textures();
}

engine::SpriteFrameCache* ImagicDownManager::frames() const
{
    return frames_ ? frames_ : engine::ResourceContext::frames();
}

bool ImagicDownManager::inTextureCache(const std::string& name) const
{
    const auto* t = textures();
    return t && t->has(name);
}

bool ImagicDownManager::fileExists(const std::string& name) const
{
    const std::string path = utility::getPicPathByName(name, ".png");
    return !path.empty() && engine::FileUtils::instance().isFileExist(path);
}

// Only head pictures tell the user about a failure; for other types just the callbacks hear of it.
void ImagicDownManager::fail(const ImagicDownInfo& info) const
{
    if (info.type != DownLoadHead) return;
    if (notice_) notice_(kFailedKey);
    else NoticeMsg::Instance()->ShowTopMsgByScript(kFailedKey);
}

void ImagicDownManager::addHeadImage(const std::string& url, int userId, downLoadType type, Callback callback, bool flag)
{
    addDown({url, utility::getPicNameById(url, userId), flag, type, {std::move(callback)}, now()}, false);
}

void ImagicDownManager::DownImage(const std::string& url, const std::string& name, downLoadType type,
                                  Callback callback, bool flag)
{
    addDown({url, name, flag, type, {std::move(callback)}, now()}, false);
}

void ImagicDownManager::reDown(const std::string& url, int userId, downLoadType type, Callback callback, bool flag)
{
    addDown({url, utility::getPicNameById(url, userId), flag, type, {std::move(callback)}, now()}, true);
}

void ImagicDownManager::reDown(const std::string& url, const std::string& name, downLoadType type, Callback callback,
                               bool flag)
{
    addDown({url, name, flag, type, {std::move(callback)}, now()}, true);
}

// Common path of all requests. A caller may be called twice: with kStarted while the request is
// being set up, and later with the final code. Entries settled from the cache or the disk get a
// single kAvailable.
void ImagicDownManager::addDown(ImagicDownInfo info, bool reDownload)
{
    ensureSweep();
    // Empty callbacks are dropped here, so the lists merged below hold only callable ones.
    std::erase_if(info.callbacks, [](const Callback& cb) { return !cb; });
    // Names come from web services and become file names: one that could leave the writable
    // folder is refused before any cache or file is looked at.
    if (!utility::isSafePictureName(info.name)) {
        QXLog::logError("ImagicDownManager: refused picture name from %s", info.url.c_str());
        callAll(info.callbacks, kFailed);
        return;
    }
    if (info.type == DownLoadHead && inTextureCache(info.name)) {
        callAll(info.callbacks, kAvailable);
        return;
    }
    if (fileExists(info.name)) {
        if (!reDownload) {
            callAll(info.callbacks, kAvailable);
            return;
        }
        // The old file is removed before the download; if that fails it is logged and the download
        // goes on.
        if (!engine::FileUtils::instance().removeFile(utility::getPicPathByName(info.name, ".png")))
            QXLog::logError("remove file failed");
        callAll(info.callbacks, kStarted);
    } else if (info.type == DownLoadHead) {
        callAll(info.callbacks, kStarted);
    }
    // A url of four characters or fewer, such as a bare "http", counts as no url and creates no
    // entry.
    if (info.url.size() <= 4) {
        if (info.type == DownLoadHead) callAll(info.callbacks, kFailed);
        return;
    }
    if (reDownload) {
        // The replaced entries' callers wait on the new download instead of never hearing back.
        std::vector<Callback> carried;
        for (auto& p : pending_)
            if (sameEntry(p, info)) carried.insert(carried.end(), p.callbacks.begin(), p.callbacks.end());
        // With the old entries removed, the twin search below finds nothing and a new download
        // really starts. Their callbacks go in front, so the earlier callers are still called
        // first.
        std::erase_if(pending_, [&](const ImagicDownInfo& p) { return sameEntry(p, info); });
        info.callbacks.insert(info.callbacks.begin(), carried.begin(), carried.end());
    }
    for (auto& p : pending_) {
        if (sameEntry(p, info)) {
            // A twin request waits on the download already running and is called back with it.
            p.callbacks.insert(p.callbacks.end(), info.callbacks.begin(), info.callbacks.end());
            return;
        }
    }
    // Copied because info is moved into the list on the next line, while both the fetch and the
    // reply need the url.
    const std::string url = info.url;
    // Added before the fetch starts, so a fetcher that replies at once already finds its entry.
    pending_.push_back(std::move(info));
    auto reply = [url](const engine::HttpResponse& response) {
        if (slot()) slot()->onReply(url, response);
    };
    if (fetcher_) fetcher_(url, std::move(reply));
    else TWWebReq::instance()->getFileEx(url, std::move(reply));
}

// Decoding comes first for both targets, so a body that is not an image, such as an error page, is
// never stored. Named pictures are encoded again as PNG, whatever format arrived; other types are
// kept in memory under their name. Returns false if any required step fails.
bool ImagicDownManager::store(const ImagicDownInfo& info, const std::vector<uint8_t>& body) const
{
    if (body.empty()) return false;
    engine::Image image = engine::decodeImage(body, info.name);
    if (image.empty()) return false;
    if (info.type == DownLoadNamed) {
        const std::vector<uint8_t> png = image.encodePng();
        return !png.empty() && engine::FileUtils::instance().writeDataToFile(png, info.name + ".png");
    }
    auto* t = textures();
    auto* f = frames();
    if (!t) return false;
    engine::TexturePtr texture = t->addImage(info.name, std::move(image));
    if (!texture) return false;
    // The whole texture is also registered as a sprite frame under the same name; without a frame
    // cache the picture still counts as stored.
    if (f) f->addSpriteFrame(engine::SpriteFrame::whole(info.name, texture));
    return true;
}

// One reply settles every entry with this url, and the body is stored once for each of them, since
// their names and types may differ. If a second reply for the same url follows, it finds nothing
// left to settle.
void ImagicDownManager::onReply(const std::string& url, const engine::HttpResponse& response)
{
    // Take the entries out first: a callback may ask for pictures again.
    std::vector<ImagicDownInfo> settled;
    if (response.succeeded) {
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->url == url) {
                settled.push_back(std::move(*it));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        for (const ImagicDownInfo& info : settled) {
            if (store(info, response.body)) {
                callAll(info.callbacks, kAvailable);
            } else {
                fail(info);
                callAll(info.callbacks, kFailed);
            }
        }
        return;
    }
    for (auto it = pending_.begin(); it != pending_.end();) {
        // On failure an entry whose picture is already in the texture cache is not reported as
        // failed; it stays pending for a later reply or the sweep.
        if (it->url == url && !inTextureCache(it->name)) {
            settled.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (const ImagicDownInfo& info : settled) {
        fail(info);
        callAll(info.callbacks, kFailed);
    }
}

void ImagicDownManager::sweep()
{
    const double t = now();
    // Collected before any callback runs, because a callback may add to pending_ and invalidate
    // the iterators.
    std::vector<ImagicDownInfo> settled;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (t - it->created > kMaxAgeSeconds) {
            settled.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (const ImagicDownInfo& info : settled) {
        // An overdue head picture may have arrived by another way, so the cache and the disk are
        // checked before it is reported as failed.
        if (info.type == DownLoadHead && (inTextureCache(info.name) || fileExists(info.name))) {
            callAll(info.callbacks, kAvailable);
        } else {
            fail(info);
            callAll(info.callbacks, kFailed);
        }
    }
}

// Replaces the "/0" found last by the search with "/132", so "pic/ab/0" becomes "pic/ab/132". A
// url without "/0" comes back unchanged.
std::string ImagicDownManager::HeadUrlReplace(const std::string& url)
{
    size_t last = std::string::npos;
    for (size_t at = url.find("/0"); at != std::string::npos; at = url.find("/0", at + 4)) last = at;
    if (last == std::string::npos) return url;
    std::string out = url;
    out.replace(last, 2, "/132");
    return out;
}

}  // namespace QX
