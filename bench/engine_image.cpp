// Software rendering and glyph costs. Targets: a full 1280x720 frame of a busy table in at most 20 ms,
// with no heap allocation while drawing; an uncached glyph costs FreeType's few microseconds, a
// cached one a table probe; a 200x300 picture drawn scaled with bilinear sampling within 2x the
// same draw at the nearest pixel, both timed in the same run (counter ratio).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "engine/image/Canvas.h"
#include "engine/image/Font.h"
#include "engine/image/TextLayout.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/TablePictures.h"

namespace {

using namespace engine;
using testsupport::g_allocs;

Image panel()
{
    Image img(60, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) img.setStraightPixel(x, y, {20, 30, 60, uint8_t(x < 10 || x > 49 ? 255 : 200)});
    return img;
}

struct Scene {
    Canvas canvas{1280, 720};
    Image bg = testsupport::tableBackground(), cardImg = testsupport::tableCard(), panelImg = panel();
    FontManager fonts;
    std::vector<Image> labels;
    Scene()
    {
        FontPtr f = fonts.font("", 24);
        for (int i = 0; i < 30; ++i)
            labels.push_back(renderText(layoutText(f, "玩家" + std::to_string(1000 + i) + " score 12"),
                                        {255, 255, 255, 255}));
    }
    void draw()
    {
        canvas.clear({0, 0, 0, 255});
        canvas.drawImage(bg, {});
        for (int i = 0; i < 4; ++i)
            canvas.drawNineSlice(panelImg, {0, 0, 60, 60}, {12, 12, 12, 12}, {380, 260},
                                 AffineTransform::translation(20 + 310.f * i, 420));
        for (int i = 0; i < 150; ++i) {
            float x = 30.f + float((i * 37) % 1150), y = 40.f + float((i * 53) % 560);
            if (i % 3 == 0) {
                // Other players' hands: shrunk, some turned.
                float s = 0.5f, r = i % 2 ? 0.f : 0.35f;
                AffineTransform t{s * std::cos(r), s * std::sin(r), -s * std::sin(r), s * std::cos(r), x, y};
                canvas.drawImage(cardImg, t);
            } else {
                canvas.drawImage(cardImg, AffineTransform::translation(x, y), {255, {255, 255, uint8_t(i % 5 ? 255 : 180)}});
            }
        }
        for (size_t i = 0; i < labels.size(); ++i)
            canvas.drawImage(labels[i], AffineTransform::translation(40.f + 400.f * float(i % 3), 20.f + 22.f * float(i / 3)),
                             {255, {255, 240, 0}});
        // One clipped notice strip, as a clipping node with a picture stencil draws it.
        canvas.beginStencil(0.001f);
        canvas.drawImage(panelImg, AffineTransform{10, 0, 0, 1.3f, 340, 640});
        canvas.beginMaskedContent(false);
        canvas.drawImage(labels[0], AffineTransform::translation(360, 650));
        canvas.endMask();
    }
};

void BM_FullFrame1280x720(benchmark::State& state)
{
    Scene scene;
    scene.draw();  // first frame sizes the mask buffers
    long allocs = 0;
    for (auto _ : state) {
        long before = g_allocs.load();
        scene.draw();
        allocs += g_allocs.load() - before;
        benchmark::DoNotOptimize(scene.canvas.image().data());
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(double(allocs) / double(state.iterations()));
}
BENCHMARK(BM_FullFrame1280x720)->Unit(benchmark::kMillisecond);

// A 200x300 picture with soft alpha edges, shown 1.5 times larger (arg 0) or also turned (arg 1):
// one iteration draws it bilinearly and at the nearest pixel, each timed on its own.
void BM_ScaledDraw200x300(benchmark::State& state)
{
    Image pic(200, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x)
            pic.setStraightPixel(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t(x < 8 || y < 8 ? 128 : 255)});
    Canvas canvas(1280, 720);
    canvas.clear({0, 0, 0, 255});
    const float s = 1.5f, r = state.range(0) ? 0.3f : 0.f;
    const AffineTransform t{s * std::cos(r), s * std::sin(r), -s * std::sin(r), s * std::cos(r), 400, 100};
    using Clock = std::chrono::steady_clock;
    double smooth = 0, nearest = 0;
    for (auto _ : state) {
        canvas.setSmoothScaling(true);
        auto t0 = Clock::now();
        canvas.drawImage(pic, t);
        auto t1 = Clock::now();
        canvas.setSmoothScaling(false);
        canvas.drawImage(pic, t);
        auto t2 = Clock::now();
        smooth += std::chrono::duration<double>(t1 - t0).count();
        nearest += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(canvas.image().data());
    }
    const double n = double(state.iterations());
    state.counters["bilinear_us"] = smooth / n * 1e6;
    state.counters["nearest_us"] = nearest / n * 1e6;
    state.counters["ratio"] = smooth / nearest;
}
BENCHMARK(BM_ScaledDraw200x300)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GlyphUncached(benchmark::State& state)
{
    FontManager fonts;
    FontPtr f = fonts.font("", 30);
    char32_t cp = 0x4E00;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f->glyph(cp).advance);
        if (++cp > 0x9FA5) {
            state.PauseTiming();
            f->clearGlyphCache();
            cp = 0x4E00;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_GlyphUncached)->Unit(benchmark::kMicrosecond);

void BM_GlyphCached(benchmark::State& state)
{
    FontManager fonts;
    FontPtr f = fonts.font("", 30);
    const char32_t text[] = U"中文字符测试abc";
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f->glyph(text[i]).advance);
        i = (i + 1) % 9;
    }
}
BENCHMARK(BM_GlyphCached)->Unit(benchmark::kNanosecond);

void BM_LayoutAndRenderLabel(benchmark::State& state)
{
    FontManager fonts;
    FontPtr f = fonts.font("", 24);
    for (auto _ : state) {
        Image img = renderText(layoutText(f, "房间号 123456 第3/8局"), {255, 255, 255, 255});
        benchmark::DoNotOptimize(img.data());
    }
}
BENCHMARK(BM_LayoutAndRenderLabel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
