#pragma once

// The engine's runtime: every service wired up in the order they depend on each other, one frame
// as "step, then draw", and the teardown.
//
// Set-up order: files (resource root, search paths, writable folder, resource key) · settings store
// (the deployment values given on the command line are written into it) · texture cache reading
// through the file layer, with picture lines going to the engine log · sprite frame cache · font
// manager with its CJK fallback · audio (the configured backend, else the silent, recording one) · HTTP
// client, its reply pump registered as a frame hook · core log lines to the engine log · the Engine
// (design size 1280x720 unless the settings say otherwise; window size) · a Renderer on a canvas of
// the window size, made the main renderer for screen capture.
//
// Teardown runs the other way, except that the HTTP worker is stopped before the engine goes, so no
// thread can reach an engine that is being destroyed. Only one Runtime may exist at a time (the
// engine and the services are process-wide).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class AppDelegate;
class AudioBackend;
class Canvas;
class Engine;
class FontManager;
class ManualClock;
class Renderer;
class SpriteFrameCache;
class TextureCache;

struct RuntimeConfig {
    std::string resourceRoot;              // empty: the file layer's default
    std::string generatedRoot;             // the build's drawn pictures; empty: the file layer's default
    std::vector<std::string> searchPaths;  // relative ones hang from the resource root
    std::string writablePath;              // empty: the file layer's default
    std::string resourceKey;               // deployment value, never built in or logged; empty: none
    std::string loginHost;                 // written to the settings when not empty
    uint16_t loginPort = 0;                // written to the settings when not 0
    std::string webUrl;                    // written to the settings when not empty
    Size windowSize{1280, 720};
    // Zero: the settings' DesignWidth/DesignHeight, else 1280x720.
    Size designSize{0, 0};
    // A clock that moves only when stepped (scripts and tests); otherwise the real clock.
    bool manualClock = false;
    // Where the manual clock's wall time starts (Unix seconds) and its offset from UTC; 0: the
    // fixed start tests rely on.
    double manualClockStart = 0;
    int manualClockUtcOffset = 8 * 3600;
    // Empty: the font manager's default list (wqy-microhei, wqy-zenhei, Noto CJK).
    std::vector<std::string> fallbackFonts;
    // The audio output; null (or a factory giving null): the silent, recording backend.
    std::function<std::unique_ptr<AudioBackend>()> audioBackend;
};

class Runtime {
public:
    // Setting keys the host fills from its options and the client reads.
    static constexpr const char* kLoginHostKey = "LoginServerHost";
    static constexpr const char* kLoginPortKey = "LoginServerPort";
    static constexpr const char* kWebUrlKey = "WebServiceUrl";
    static constexpr const char* kDesignWidthKey = "DesignWidth";
    static constexpr const char* kDesignHeightKey = "DesignHeight";
    static constexpr Size kDefaultDesignSize{1280, 720};

    explicit Runtime(RuntimeConfig config);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Calls the delegate's launch; the delegate must outlive the runtime's use of it.
    bool launch(AppDelegate& delegate);
    AppDelegate* delegate() const { return delegate_; }

    // One frame: engine step, then what changed in the running scene drawn (nothing once the engine
    // has ended). True when pixels changed, so a host knows whether to show the canvas again.
    bool frame(double dt);
    bool draw();

    // For the host: the application went to the background / came back. Silences and restores the
    // audio, and reaches the delegate, which stops and starts the animation; without a delegate the
    // runtime does that itself.
    void enterBackground();
    void enterForeground();

    bool isEnded() const;

    Engine& engine() { return *engine_; }
    Canvas& canvas() { return *canvas_; }
    Renderer& renderer() { return *renderer_; }
    TextureCache& textures() { return *textures_; }
    SpriteFrameCache& frames() { return *frames_; }
    FontManager& fonts() { return *fonts_; }
    // Null on the real clock.
    ManualClock* manualClock() const { return manualClock_; }
    const RuntimeConfig& config() const { return config_; }
    Size designSize() const { return designSize_; }

private:
    RuntimeConfig config_;
    Size designSize_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteFrameCache> frames_;
    std::unique_ptr<FontManager> fonts_;
    Engine* engine_ = nullptr;
    ManualClock* manualClock_ = nullptr;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<Renderer> renderer_;
    AppDelegate* delegate_ = nullptr;
    bool drewInStep_ = false;
};

}  // namespace engine
