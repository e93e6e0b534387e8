#pragma once

// The shared engine set-up with a small canvas whose pixels are design units (y up).

#include <memory>
#include <ostream>

#include "engine/image/Canvas.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Layout.h"
#include "tests/support/EngineFixture.h"

namespace engine::test {

class RenderFixture : public EngineFixture {
public:
    void SetUp() override
    {
        EngineFixture::SetUp();
        useCanvas(32, 32);
    }
    void useCanvas(int w, int h)
    {
        renderer.reset();
        canvas = std::make_unique<Canvas>(w, h);
        renderer = std::make_unique<Renderer>(*canvas, *textures, *frames, *fonts);
    }
    void TearDown() override
    {
        renderer.reset();
        EngineFixture::TearDown();
    }

    void render() { renderer->drawTree(*scene); }
    // The pixel at design (x, y), y up.
    Color4B at(int x, int y) const { return canvas->image().pixel(x, canvas->height() - 1 - y); }

    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<Renderer> renderer;
};

constexpr Color4B kBlack{0, 0, 0, 255};

// A layout filled with one colour.
inline RefPtr<ui::Layout> solid(Size size, Color3B colour)
{
    auto l = ui::Layout::create();
    l->setContentSize(size);
    l->setBackGroundColorType(ui::Layout::BackGroundColorType::Solid);
    l->setBackGroundColor(colour);
    return l;
}

}  // namespace engine::test

namespace engine {
inline void PrintTo(const Color4B& c, std::ostream* o)
{
    *o << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace engine
