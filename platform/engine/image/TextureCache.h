#pragma once

// Textures by key (normally the resource path). Bytes come from an injected provider, so the cache
// knows nothing of search paths or resource decryption. A picture that is missing or cannot be decoded
// is remembered as missing: the log line is written once and later look-ups cost a hash probe, until
// the key is removed or added again (a downloaded head picture that arrives later).

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/image/BytesProvider.h"
#include "engine/image/Texture.h"

namespace engine {

class TextureCache {
public:
    explicit TextureCache(BytesProvider provider = {}) : provider_(std::move(provider)) {}

    void setProvider(BytesProvider provider) { provider_ = std::move(provider); }

    // Loads on first use; null when the picture is missing or bad.
    TexturePtr addImage(const std::string& path);
    // Puts a picture made in memory (a download, a rendered card) under a key, replacing any entry.
    TexturePtr addImage(const std::string& key, Image image);

    // Only what is already loaded; never reads.
    TexturePtr get(const std::string& key) const;
    bool has(const std::string& key) const { return textures_.count(key) != 0; }
    bool isKnownMissing(const std::string& key) const { return missing_.count(key) != 0; }

    void remove(const std::string& key);
    void removeAll();
    size_t size() const { return textures_.size(); }
    // Counts pictures put in; a picture missing until now may have turned up when it moves.
    uint64_t additions() const { return additions_; }

private:
    BytesProvider provider_;
    std::unordered_map<std::string, TexturePtr> textures_;
    std::unordered_set<std::string> missing_;
    uint64_t additions_ = 0;
};

}  // namespace engine
