#pragma once

// A named region of a sheet picture. `rect` is the upright (as shown) trimmed size at its place in the
// sheet, in sheet pixels from the top left. A rotated frame was stored turned 90 degrees clockwise, so
// it occupies (x, y, h, w) in the sheet. A trimmed frame had transparent borders cut away: it is shown
// inside `originalSize` with its top-left corner at `trimOffset` (pixels, y down).

#include <memory>
#include <string>

#include "engine/image/Texture.h"

namespace engine {

struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const IntRect&) const = default;
};

struct SpriteFrame {
    std::string name;
    TexturePtr texture;
    IntRect rect;
    bool rotated = false;
    Vec2 trimOffset;
    Size originalSize;

    // The frame as a whole picture, for one texture: no trimming, no rotation.
    static SpriteFrame whole(std::string name, TexturePtr texture);
    // The region this frame covers in its sheet.
    IntRect sheetRect() const { return rotated ? IntRect{rect.x, rect.y, rect.h, rect.w} : rect; }
};

using SpriteFramePtr = std::shared_ptr<const SpriteFrame>;

}  // namespace engine
