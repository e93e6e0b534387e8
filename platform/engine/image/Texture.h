#pragma once

// A texture is an immutable decoded picture shared by every sprite, frame and widget that shows it.
// Holders keep it alive, so removing it from the cache never pulls pixels out from under a sprite.

#include <memory>
#include <string>
#include <vector>

#include "engine/image/Image.h"

namespace engine {

class Texture {
public:
    Texture(std::string key, Image image) : key_(std::move(key)), image_(std::move(image)) {}

    const std::string& key() const { return key_; }
    const Image& image() const { return image_; }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    Size size() const { return image_.size(); }

    // Image::reachFromCentre of a region, measured once per region (the pixels never change). Asked
    // only for pictures shown turned, so a short list does; past it a region is measured again (a row
    // scan stops at its first painted pixel from each end: cheap for solid pictures). Engine thread
    // only.
    float reach(int x, int y, int w, int h) const
    {
        for (const Reach& r : reaches_)
            if (r.x == x && r.y == y && r.w == w && r.h == h) return r.radius;
        const float radius = image_.reachFromCentre(x, y, w, h);
        if (reaches_.size() < kMaxReaches) reaches_.push_back({x, y, w, h, radius});
        return radius;
    }

private:
    static constexpr std::size_t kMaxReaches = 64;
    struct Reach {
        int x, y, w, h;
        float radius;
    };
    std::string key_;
    Image image_;
    mutable std::vector<Reach> reaches_;
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace engine
