// Pictures and sprite-sheet descriptions come from files the player's device may have damaged: every
// decoder must refuse bad bytes without reading past them.
#include "engine/image/Image.h"
#include "engine/image/ImageLog.h"
#include "engine/image/SpriteSheet.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        engine::setImageLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::span<const uint8_t> bytes(data, size);
    engine::Image img = engine::decodeImage(bytes, "fuzz");
    if (!img.empty()) (void)img.encodePng();
    (void)engine::parseSpriteSheet(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xml");
    return 0;
}
