#include "engine/runtime/Runtime.h"

#include "engine/core/Clock.h"
#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/image/Canvas.h"
#include "engine/image/Font.h"
#include "engine/image/ImageLog.h"
#include "engine/image/SpriteFrameCache.h"
#include "engine/image/TextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/AppDelegate.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/ResourceContext.h"

namespace engine {

namespace {

constexpr const char* kHttpHook = "http";
constexpr const char* kDrawCheckHook = "draw-check";

// The canvas is made of whole pixels; a window size from outside is bounded to something drawable.
int canvasSide(float v, int fallback)
{
    if (!(v >= 1)) return fallback;
    return v > 8192 ? 8192 : int(v);
}

Size designFromSettings(Size given)
{
    if (given.width > 0 && given.height > 0) return given;
    auto& s = SettingsStore::instance();
    const float w = s.getFloat(Runtime::kDesignWidthKey, 0), h = s.getFloat(Runtime::kDesignHeightKey, 0);
    // Nonsense values fall back to the default rather than making every position unusable.
    if (w >= 16 && h >= 16 && w <= 16384 && h <= 16384) return {w, h};
    if (s.has(Runtime::kDesignWidthKey) || s.has(Runtime::kDesignHeightKey))
        log("runtime: design size %gx%g in the settings is not usable; using 1280x720", double(w), double(h));
    return Runtime::kDefaultDesignSize;
}

}  // namespace

Runtime::Runtime(RuntimeConfig config) : config_(std::move(config))
{
    FileUtils& files = FileUtils::instance();
    if (!config_.resourceRoot.empty()) files.setResourceRoot(config_.resourceRoot);
    if (!config_.generatedRoot.empty()) files.setGeneratedRoot(config_.generatedRoot);
    if (!config_.searchPaths.empty()) files.setSearchPaths(config_.searchPaths);
    if (!config_.writablePath.empty()) files.setWritablePath(config_.writablePath);
    // The client's delegate hands the key over again at launch (its own start-up order); it reads
    // it from config(), so the text stays here for the run.
    if (!config_.resourceKey.empty()) files.setResourceKey(config_.resourceKey);

    SettingsStore& settings = SettingsStore::instance();
    if (!config_.loginHost.empty()) settings.setString(kLoginHostKey, config_.loginHost);
    if (config_.loginPort != 0) settings.setInt(kLoginPortKey, config_.loginPort);
    if (!config_.webUrl.empty()) settings.setString(kWebUrlKey, config_.webUrl);

    auto provider = [](const std::string& path) {
        std::vector<uint8_t> bytes;
        FileUtils::instance().readFile(path, bytes, false);
        return bytes;
    };
    setImageLogSink([](const std::string& line) { log("%s", line.c_str()); });
    textures_ = std::make_unique<TextureCache>(provider);
    frames_ = std::make_unique<SpriteFrameCache>(*textures_, provider);
    fonts_ = config_.fallbackFonts.empty() ? std::make_unique<FontManager>(provider)
                                           : std::make_unique<FontManager>(provider, config_.fallbackFonts);
    ResourceContext::install(textures_.get(), frames_.get(), fonts_.get());

    std::unique_ptr<AudioBackend> audio = config_.audioBackend ? config_.audioBackend() : nullptr;
    AudioEngine::install(std::move(audio));
    HttpClient::getInstance();

    setCoreLogSink([](const std::string& line) { log("%s", line.c_str()); });
    std::unique_ptr<Clock> clock;
    if (config_.manualClock) {
        auto manual = config_.manualClockStart > 0
                          ? std::make_unique<ManualClock>(config_.manualClockStart, config_.manualClockUtcOffset)
                          : std::make_unique<ManualClock>();
        manualClock_ = manual.get();
        clock = std::move(manual);
    } else {
        clock = std::make_unique<RealClock>();
    }
    if (Engine::instance()) log("runtime: an engine exists already; the runtime takes it over");
    engine_ = Engine::create(std::move(clock));
    if (manualClock_ && &engine_->clock() != manualClock_) manualClock_ = nullptr;
    // Replies are pumped only from here, so every HTTP callback runs on the engine thread.
    engine_->addFrameHook(kHttpHook, [](double) { HttpClient::pumpInstance(); });
    // A reply wakes a host that waits for work; the worker is stopped before the engine goes.
    HttpClient::getInstance().setReplyNotice([e = engine_] { e->wake(); });
    designSize_ = designFromSettings(config_.designSize);
    engine_->setDesignSize(designSize_);
    const int w = canvasSide(config_.windowSize.width, 1280), h = canvasSide(config_.windowSize.height, 720);
    engine_->setWindowSize({float(w), float(h)});

    canvas_ = std::make_unique<Canvas>(w, h);
    renderer_ = std::make_unique<Renderer>(*canvas_, *textures_, *frames_, *fonts_);
    renderer_->fitDesignSize(designSize_);
    Renderer::setMain(renderer_.get());
    // With the damage check on, every step draws, so tests that only step the engine are checked too.
    if (renderer_->verifiesDamage()) engine_->addFrameHook(kDrawCheckHook, [this](double) { draw(); });
}

Runtime::~Runtime()
{
    delegate_ = nullptr;
    Renderer::setMain(nullptr);
    renderer_.reset();  // fails captures still waiting; their callbacks are posted and dropped below
    canvas_.reset();
    // The worker first: nothing may post into an engine that is going away.
    HttpClient::destroyInstance();
    if (engine_) {
        engine_->removeFrameHook(kHttpHook);
        engine_->removeFrameHook(kDrawCheckHook);
    }
    Engine::destroy();
    engine_ = nullptr;
    setCoreLogSink({});
    AudioEngine::destroyInstance();
    SceneReader::destroyInstance();
    ResourceContext::uninstall();
    fonts_.reset();
    frames_.reset();
    textures_.reset();
    setImageLogSink({});
    SettingsStore::destroyInstance();  // flushes what this run changed
    FileUtils::destroyInstance();
}

bool Runtime::launch(AppDelegate& delegate)
{
    delegate_ = &delegate;
    return delegate.applicationDidFinishLaunching();
}

bool Runtime::frame(double dt)
{
    drewInStep_ = false;
    engine_->step(dt);
    // With the check on, the step drew already; what it drew still has to be shown.
    const bool drew = drewInStep_;
    return draw() || drew;
}

bool Runtime::draw()
{
    if (engine_->isEnded()) return false;
    Scene* scene = engine_->getRunningScene();
    const bool drew = scene && renderer_->drawTree(*scene);
    drewInStep_ = drewInStep_ || drew;
    return drew;
}

void Runtime::enterBackground()
{
    AudioEngine::instance().enterBackground();
    if (delegate_) {
        delegate_->applicationDidEnterBackground();
    } else {
        engine_->stopAnimation();
    }
}

void Runtime::enterForeground()
{
    AudioEngine::instance().enterForeground();
    if (delegate_) {
        delegate_->applicationWillEnterForeground();
    } else {
        engine_->startAnimation();
    }
}

bool Runtime::isEnded() const { return engine_->isEnded(); }

}  // namespace engine
