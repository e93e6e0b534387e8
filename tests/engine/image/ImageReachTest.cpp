// How far a picture's painted pixels reach from the centre of a region: the circle a turning
// picture may paint in, so it must hold every pixel that is not clear, corners included.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/image/Image.h"

namespace engine {
namespace {

struct Dot {
    int x, y;
};

TEST(ImageReach, TheFarthestPaintedCornerFromTheRegionsCentre)
{
    struct Case {
        const char* name;
        std::vector<Dot> painted;  // in an 8x6 picture
        int x, y, w, h;            // the region
        float reach;
    };
    const std::vector<Case> cases = {
        {"all clear", {}, 0, 0, 8, 6, 0},
        {"one pixel in a corner", {{0, 0}}, 0, 0, 8, 6, 5},  // (4, 3) to (0, 0)
        {"the middle four", {{3, 2}, {4, 2}, {3, 3}, {4, 3}}, 0, 0, 8, 6, std::sqrt(2.0f)},
        {"the rightmost of a row wins", {{4, 3}, {7, 3}}, 0, 0, 8, 6, std::hypot(4.0f, 1.0f)},
        {"a region of its own centre", {{7, 5}}, 4, 2, 4, 4, std::hypot(2.0f, 2.0f)},
        {"painted outside the region", {{0, 0}}, 4, 2, 4, 4, 0},
        {"a region past the picture", {{0, 0}}, 6, 0, 4, 4, -1},
        {"an empty region", {{0, 0}}, 0, 0, 0, 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img(8, 6);
        for (const Dot& d : c.painted) img.setPixel(d.x, d.y, {0, 0, 0, 1});  // barely there still counts
        EXPECT_NEAR(img.reachFromCentre(c.x, c.y, c.w, c.h), c.reach, 1e-5);
    }
}

}  // namespace
}  // namespace engine
