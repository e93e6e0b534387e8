/*
 * Shares pictures by key, loaded through the provider or handed in ready-made. A look-up by path
 * tries textures_, then missing_, and only then the provider and decoder, so a failing path does
 * not repeat that work.
 */
#include "engine/image/TextureCache.h"

#include "engine/image/ImageLog.h"

namespace engine {

TexturePtr TextureCache::addImage(const std::string& path)
{
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    if (path.empty() || missing_.count(path)) return nullptr;
    std::vector<uint8_t> bytes;
    if (provider_) bytes = provider_(path);
    if (bytes.empty()) {
        imageLog("texture: missing picture " + path);
        missing_.insert(path);
        return nullptr;
    }
    Image image = decodeImage(bytes, path);  // logs its own line on failure
    if (image.empty()) {
        missing_.insert(path);
        return nullptr;
    }
    auto tex = std::make_shared<const Texture>(path, std::move(image));
    textures_[path] = tex;
    // Removal never lowers this count, so the renderer can compare it between frames to notice
    // arrivals.
    ++additions_;
    return tex;
}

TexturePtr TextureCache::addImage(const std::string& key, Image image)
{
    // An empty picture leaves any existing entry under the key in place.
    if (image.empty()) {
        imageLog("texture: empty picture for " + key);
        return nullptr;
    }
    missing_.erase(key);
    auto tex = std::make_shared<const Texture>(key, std::move(image));
    textures_[key] = tex;
    ++additions_;
    return tex;
}

TexturePtr TextureCache::get(const std::string& key) const
{
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::remove(const std::string& key)
{
    textures_.erase(key);
    // Forgetting the failure lets the next addImage ask the provider again.
    missing_.erase(key);
}

void TextureCache::removeAll()
{
    textures_.clear();
    missing_.clear();
}

}  // namespace engine
