// Frame cost of the engine core: one step of a busy tree, and an idle frame that must not allocate.
//
// Targets: a step of a 2,000-node tree with 200 running actions in at most 1 ms; an idle frame (timers
// and hooks that do nothing, a walk of the tree in drawing order) with 0 heap allocations.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/EaseActions.h"
#include "engine/core/Engine.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/core/Scene.h"

namespace {
std::atomic<uint64_t> g_allocs{0};
}

// Counting replacements of the global allocator. GCC pairs malloc with free across the replaced
// operators and warns about the mismatch it assumes; the pairing here is deliberate.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n)
{
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace engine;

// 20 panels of 10 rows of 9 leaves: 2,000 nodes under the scene, mixed z.
void buildTree(Scene* scene, std::vector<Node*>& all)
{
    for (int p = 0; p < 20; ++p) {
        auto panel = Node::create();
        panel->setContentSize({400, 300});
        scene->addChild(panel, p % 3);
        all.push_back(panel);
        for (int r = 0; r < 10; ++r) {
            auto row = Node::create();
            row->setPosition(0, r * 30.0f);
            panel->addChild(row, -r);
            all.push_back(row);
            for (int l = 0; l < 9; ++l) {
                auto leaf = Node::create();
                leaf->setPosition(l * 40.0f, 0);
                leaf->setContentSize({40, 30});
                row->addChild(leaf, l % 2);
                all.push_back(leaf);
            }
        }
    }
}

// What a tree renderer does each frame, minus the pixels.
float walk(const Node* n, const AffineTransform& parent)
{
    AffineTransform w = parent * n->getNodeToParentTransform();
    float acc = w.tx;
    for (const Node* c : n->getSortedChildren()) acc += walk(c, w);
    return acc;
}

struct World {
    World()
    {
        Engine::create(std::make_unique<ManualClock>());
        scene = Scene::create();
        Engine::instance()->runWithScene(scene);
        buildTree(scene, nodes);
    }
    ~World()
    {
        nodes.clear();
        scene.reset();
        Engine::destroy();
    }
    RefPtr<Scene> scene;
    std::vector<Node*> nodes;
};

void BM_StepBusyTree(benchmark::State& state)
{
    World w;
    for (int i = 0; i < 200; ++i) {
        Node* n = w.nodes[static_cast<size_t>(i) * 10];
        switch (i % 4) {
        case 0:
            n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, {15, 0}), MoveBy::create(0.5f, {-15, 0}))));
            break;
        case 1:
            n->runAction(RepeatForever::create(RotateBy::create(0.5f, -360)));
            break;
        case 2:
            n->runAction(RepeatForever::create(
                Sequence::create(EaseSineInOut::create(ScaleTo::create(0.3f, 1.2f)), ScaleTo::create(0.3f, 1.0f),
                                 CallFunc::create([] {}))));
            break;
        default:
            n->runAction(RepeatForever::create(Spawn::create(FadeTo::create(1, 100), TintTo::create(1, 255, 0, 0))));
        }
    }
    for (int i = 0; i < 20; ++i) w.nodes[static_cast<size_t>(i) * 100]->schedule([](float) {}, "tick", 1.0f);
    Engine* e = Engine::instance();
    e->step(1.0 / 60);
    uint64_t before = g_allocs.load();
    for (auto _ : state) e->step(1.0 / 60);
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations()));
    state.counters["actions"] = static_cast<double>(e->actionManager().getNumberOfRunningActions());
}
BENCHMARK(BM_StepBusyTree)->Unit(benchmark::kMicrosecond);

void BM_IdleFrame(benchmark::State& state)
{
    World w;
    Engine* e = Engine::instance();
    for (int i = 0; i < 20; ++i) w.nodes[static_cast<size_t>(i) * 100]->schedule([](float) {}, "tick", 1.0f);
    w.nodes[5]->scheduleUpdate([](float) {}, 0);
    e->addFrameHook("sockets", [](double) {});
    e->step(1.0 / 60);
    walk(w.scene, AffineTransform::identity());  // first walk sorts; later ones must not
    uint64_t before = g_allocs.load();
    for (auto _ : state) {
        e->step(1.0 / 60);
        benchmark::DoNotOptimize(walk(w.scene, AffineTransform::identity()));
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
