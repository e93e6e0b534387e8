#pragma once

// A texture is an immutable decoded picture shared by every sprite, frame and widget that shows it.
// Holders keep it alive, so removing it from the cache never pulls pixels out from under a sprite.

#include <memory>
#include <string>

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

private:
    std::string key_;
    Image image_;
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace engine
