#pragma once

// The pictures of a busy table for rendering benchmarks: a 1280x720 background gradient and an
// 80x110 card with an opaque face, rounded transparent corners and a soft half-transparent border.

#include <algorithm>
#include <cstdint>

#include "engine/image/Image.h"

namespace testsupport {

inline engine::Image tableBackground()
{
    engine::Image img(1280, 720);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) img.setStraightPixel(x, y, {uint8_t(x / 5), uint8_t(60 + y / 6), 40, 255});
    return img;
}

inline engine::Image tableCard()
{
    constexpr int w = 80, h = 110;
    engine::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
            uint8_t a = dx < 2 || dy < 2 ? 90 : 255;
            if (dx < 6 && dy < 6 && (6 - dx) * (6 - dx) + (6 - dy) * (6 - dy) > 36) a = 0;
            img.setStraightPixel(x, y, {250, uint8_t(240 - y), 230, a});
        }
    return img;
}

}  // namespace testsupport
