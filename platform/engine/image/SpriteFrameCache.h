#pragma once

// Sprite frames by name, filled from sheet descriptions. A description is stored as
// "<the name the code uses>.xml" (the code asks for "GameDDZ/NewImage/puke.plist", the file is
// "GameDDZ/NewImage/puke.plist.xml"), like scene descriptions. Frames keep their texture alive.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/image/SpriteFrame.h"
#include "engine/image/SpriteSheet.h"
#include "engine/image/TextureCache.h"

namespace engine {

class SpriteFrameCache {
public:
    SpriteFrameCache(TextureCache& textures, BytesProvider provider)
        : textures_(textures), provider_(std::move(provider))
    {
    }

    // Reads the description and its picture once; false (logged once) when either is missing or bad.
    bool addSpriteFramesWithFile(const std::string& path);
    // From description text already in memory, with the sheet picture taken from the texture cache.
    bool addSpriteFrames(std::string_view xml, const std::string& descPath);
    void addSpriteFrame(SpriteFrame frame);

    SpriteFramePtr getSpriteFrame(const std::string& name) const;
    bool isLoaded(const std::string& path) const { return sheets_.count(path) != 0; }

    void removeSpriteFrame(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& path);
    void removeAll();

    // Counts frames put in; a frame missing until now may have turned up when it moves.
    uint64_t additions() const { return additions_; }

private:
    struct Sheet {
        TexturePtr texture;
        std::vector<std::string> frames;
    };
    bool install(const SheetDesc& desc, const std::string& file, const std::string& key);

    TextureCache& textures_;
    BytesProvider provider_;
    uint64_t additions_ = 0;
    std::unordered_map<std::string, SpriteFramePtr> frames_;
    std::unordered_map<std::string, Sheet> sheets_;  // by the path the caller gave
    std::unordered_set<std::string> failed_;
};

}  // namespace engine
