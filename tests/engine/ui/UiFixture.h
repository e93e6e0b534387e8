#pragma once

// The shared engine set-up with the system fonts and a small canvas whose pixels are design units
// (y up), per test.

#include <memory>

#include "engine/image/Canvas.h"
#include "engine/render/Renderer.h"
#include "tests/support/EngineFixture.h"

namespace engine::test {

class UiFixture : public EngineFixture {
protected:
    // Draws the scene on a w x h canvas; design units are canvas pixels.
    const Canvas& render(int w = 32, int h = 32)
    {
        canvas = std::make_unique<Canvas>(w, h);
        renderer = std::make_unique<Renderer>(*canvas, *textures, *frames, *fonts);
        settle(*scene);
        renderer->drawTree(*scene);
        return *canvas;
    }
    // The renderer takes its walk guard before asking for the sorted children, and a guarded node
    // keeps its list unsorted, so children added since the last sort would not show; sort here.
    static void settle(const Node& n)
    {
        for (const Node* c : n.getSortedChildren()) settle(*c);
    }
    // The pixel at design (x, y), y up.
    Color4B at(int x, int y) const { return canvas->image().pixel(x, canvas->height() - 1 - y); }

    void tap(Vec2 p) { engine->eventDispatcher().click(p); }
    void drag(Vec2 from, Vec2 to, int steps = 4)
    {
        auto& d = engine->eventDispatcher();
        d.injectTouchBegan(0, from);
        for (int i = 1; i <= steps; ++i) d.injectTouchMoved(0, from + (to - from) * (float(i) / float(steps)));
        d.injectTouchEnded(0, to);
    }

    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace engine::test
