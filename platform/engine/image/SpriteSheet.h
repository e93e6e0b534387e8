#pragma once

// Our sprite-sheet description, an XML file:
//
//   <spritesheet image="puke.png">
//     <frame name="0x01.png" x="0" y="0" w="80" h="110"/>
//     <frame name="0x02.png" x="80" y="0" w="76" h="104" rotated="true"
//            trimX="2" trimY="3" origW="80" origH="110"/>
//   </spritesheet>
//
// `image` is relative to the description's folder. x, y, w, h are required; the trim attributes
// default to an untrimmed frame. A malformed description is refused whole with one log line; a single
// bad frame (non-positive size, trim outside the original) is skipped with a line naming it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image/SpriteFrame.h"

namespace engine {

struct SheetFrameDesc {
    std::string name;
    IntRect rect;
    bool rotated = false;
    Vec2 trimOffset;
    Size originalSize;
};

struct SheetDesc {
    std::string imagePath;  // already resolved against the description's folder
    std::vector<SheetFrameDesc> frames;
};

std::optional<SheetDesc> parseSpriteSheet(std::string_view xml, const std::string& descPath);

}  // namespace engine
