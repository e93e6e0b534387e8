// The desktop host: runs the application in an SDL2 window, or headless; with --script the clock is
// a manual one stepped 1/60 s per frame, so a script gives the same frames every run.
//
// The window steps at up to 60 Hz while something moves and shows the canvas only when a frame drew.
// With nothing to do it sleeps in SDL_WaitEventTimeout until input, posted work (the engine's wake,
// an SDL user event) or the engine's next timer (a second at most); the time slept is stepped before the input is seen,
// so an action a click starts does not jump ahead by it.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Main/AppDelegate.h"
#include "framework/registry/GameRegistry.h"
#include "games/tables/GameTables.h"
#include "Main/QXScenceManager.h"
#include "app/desktop/lib/DemoDelegate.h"
#include "app/desktop/lib/TableAutoplay.h"
#include "app/desktop/lib/HostOptions.h"
#include "audio/SdlMixerAudio.h"
#include "audio/SdlVoiceCapture.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/image/Canvas.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/ScriptRunner.h"
#include "engine/services/Log.h"
#include "engine/ui/EditBox.h"
#include "framework/web/WebSettings.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;

class Window {
public:
    bool open(int w, int h)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            engine::log("desktop: no window (%s); use --headless", SDL_GetError());
            return false;
        }
        window_ = SDL_CreateWindow("qxclient", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        // Canvas bytes are R, G, B, A in memory.
        if (renderer_) texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture_) {
            engine::log("desktop: cannot open the window (%s)", SDL_GetError());
            return false;
        }
        SDL_StartTextInput();
        wakeEvent_ = SDL_RegisterEvents(1);
        return true;
    }
    // Posted work and HTTP replies (from other threads) end a wait early.
    void wakeOn(engine::Engine& e)
    {
        const Uint32 type = wakeEvent_;
        if (type == Uint32(-1)) return;
        e.setWakeHandler([type] {
            SDL_Event ev{};
            ev.type = type;
            SDL_PushEvent(&ev);
        });
    }
    // Until an event is queued or `seconds` pass; the event stays queued.
    static void waitForEvent(double seconds)
    {
        SDL_WaitEventTimeout(nullptr, std::max(1, int(std::ceil(seconds * 1000))));
    }
    // Whether the window was uncovered since the last call (the canvas must be shown again).
    bool takeExposed()
    {
        const bool e = exposed_;
        exposed_ = false;
        return e;
    }
    ~Window()
    {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void present(const engine::Canvas& canvas)
    {
        const engine::Image& img = canvas.image();
        SDL_UpdateTexture(texture_, nullptr, img.data(), img.width() * 4);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }
    // False when the window was closed.
    bool pump(engine::Runtime& rt)
    {
        SDL_Event ev;
        auto& d = rt.engine().eventDispatcher();
        auto design = [&](int x, int y) {
            int w = 1, h = 1;
            SDL_GetWindowSize(window_, &w, &h);
            const engine::Size ds = rt.designSize();
            return engine::Vec2(float(x) * ds.width / float(w), float(h - y) * ds.height / float(h));
        };
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
            case SDL_QUIT: return false;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT) {
                    down_ = true;
                    d.injectTouchBegan(0, design(ev.button.x, ev.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (down_) d.injectTouchMoved(0, design(ev.motion.x, ev.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT && down_) {
                    down_ = false;
                    d.injectTouchEnded(0, design(ev.button.x, ev.button.y));
                }
                break;
            case SDL_TEXTINPUT: engine::ui::EditBox::insertText(ev.text.text); break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) rt.enterBackground();
                if (ev.window.event == SDL_WINDOWEVENT_RESTORED) rt.enterForeground();
                if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_RESTORED ||
                    ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    exposed_ = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: key(rt, ev.key, ev.type == SDL_KEYDOWN); break;
            default: break;
            }
        }
        return true;
    }

private:
    static void key(engine::Runtime& rt, const SDL_KeyboardEvent& k, bool pressed)
    {
        auto& d = rt.engine().eventDispatcher();
        const bool editing = engine::ui::EditBox::focused() != nullptr;
        switch (k.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: d.injectKey(engine::KeyCode::Back, pressed); break;
        case SDLK_BACKSPACE:
            // While a box is focused the key edits its text instead of going back.
            if (editing) {
                if (pressed) engine::ui::EditBox::deleteBackward();
            } else {
                d.injectKey(engine::KeyCode::Backspace, pressed);
            }
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (editing && pressed) engine::ui::EditBox::returnPressed();
            break;
        default: break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool down_ = false;
    bool exposed_ = true;
    Uint32 wakeEvent_ = Uint32(-1);
};

// Sleeps to the next 1/60 s boundary and returns the real time since the last frame.
class Pacer {
public:
    double next()
    {
        sleepToNextFrame();
        return elapsed();
    }
    void sleepToNextFrame()
    {
        target_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
        const auto now = Clock::now();
        if (target_ > now) std::this_thread::sleep_until(target_);
        else if (now - target_ > std::chrono::milliseconds(250)) target_ = now;  // fell far behind
    }
    // The real time since the last frame, without sleeping.
    double elapsed()
    {
        const auto t = Clock::now();
        const double dt = std::chrono::duration<double>(t - last_).count();
        last_ = t;
        return dt;
    }
    // After a sleep of unknown length the frame boundaries count from now.
    void resync() { target_ = Clock::now(); }

private:
    Clock::time_point last_ = Clock::now();
    Clock::time_point target_ = Clock::now();
};

}  // namespace

int main(int argc, char** argv)
{
    desktop::HostOptions opt;
    std::string error;
    if (!desktop::parseHostOptions(std::vector<std::string>(argv + 1, argv + argc), opt, error)) {
        std::fprintf(stderr, "qxclient: %s\n%s", error.c_str(), desktop::hostUsage());
        return 2;
    }
    if (opt.help) {
        std::fputs(desktop::hostUsage(), stdout);
        return 0;
    }

    engine::RuntimeConfig cfg;
    cfg.resourceRoot = opt.resources;
    cfg.generatedRoot = opt.generated.empty() ? desktop::defaultGeneratedRoot() : opt.generated;
    cfg.writablePath = opt.writable;
    cfg.loginHost = opt.loginHost;
    cfg.loginPort = static_cast<uint16_t>(opt.loginPort);
    cfg.webUrl = opt.webUrl;
    cfg.manualClock = !opt.script.empty();
    // A scripted run steps its own clock, but a player reads its dates: they start from now.
    if (cfg.manualClock) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        cfg.manualClockStart = static_cast<double>(now);
        cfg.manualClockUtcOffset = static_cast<int>(local.tm_gmtoff);
    }
    if (!opt.headless) {
        // The window makes sound; headless runs keep the recording backend. No audio device (or
        // SDL_AUDIODRIVER=dummy) leaves the window silent rather than failing.
        cfg.audioBackend = []() -> std::unique_ptr<engine::AudioBackend> {
            std::string error;
            auto mixer = engine::SdlMixerAudioBackend::open(error);
            if (!mixer) engine::log("desktop: no sound (%s); the window stays silent", error.c_str());
            return mixer;
        };
        if (engine::SdlVoiceCapture::deviceExists())
            device::setVoiceCaptureFactory([] { return std::make_unique<engine::SdlVoiceCapture>(); });
    }
    // The deployment key comes from the environment, so it is neither built in nor on the command line.
    if (const char* key = std::getenv("QX_RESOURCE_KEY")) cfg.resourceKey = key;

    int status = 0;
    {
        engine::Runtime rt(std::move(cfg));
        // The client by default; the engine demo behind --demo.
        desktop::DemoDelegate demo;
        AppDelegate client(rt.config().resourceKey);
        if (!opt.demo) QX::registerGameTables();
        if (!opt.webUrl.empty()) QX::WebSettings::setBaseUrl(opt.webUrl);
        // The exit confirmation ends the engine; this loop then returns, so the runtime and the file
        // logger are torn down in order instead of being cut off by exit().
        QXScenceManager::setExitHandler([](int) {});
        engine::AppDelegate& app = opt.demo ? static_cast<engine::AppDelegate&>(demo) : client;
        std::unique_ptr<Window> window;
        if (!opt.headless) {
            window = std::make_unique<Window>();
            const engine::Size w = rt.engine().getWindowSize();
            if (!window->open(int(w.width), int(w.height))) return 1;
        }
        if (!rt.launch(app)) {
            engine::log("desktop: the application did not launch");
            return 1;
        }
        Pacer pacer;
        if (!opt.script.empty()) {
            engine::ScriptRunner runner(rt, opt.out, std::cout);
            desktop::addAutoplayCommand(runner, rt);
            if (window) {
                runner.setFrameFunction([&] {
                    if (!window->pump(rt)) rt.engine().end();
                    if (rt.frame(kFrame) || window->takeExposed()) window->present(rt.canvas());
                    pacer.next();
                });
            } else {
                // The servers answer in real time; a script's waits keep pace with them.
                runner.setFrameFunction([&] {
                    rt.frame(kFrame);
                    pacer.next();
                });
            }
            rt.frame(kFrame);  // the first frame, so a script starts on a drawn screen
            const engine::ScriptResult r = runner.runFile(opt.script);
            if (!r.ok) {
                std::fprintf(stderr, "qxclient: %s\n", r.message.c_str());
                status = 1;
            }
        } else if (!window) {
            // Headless: the clock keeps its 60 Hz; an unchanged frame costs no drawing.
            for (long n = 0; !rt.isEnded() && (opt.frames < 0 || n < opt.frames); ++n)
                rt.frame(n == 0 ? kFrame : pacer.next());
        } else {
            window->wakeOn(rt.engine());
            long n = 0;
            while (!rt.isEnded() && (opt.frames < 0 || n < opt.frames)) {
                if (!window->pump(rt)) break;
                if (rt.frame(n == 0 ? kFrame : pacer.elapsed()) || window->takeExposed()) window->present(rt.canvas());
                ++n;
                // A run of a given number of frames keeps the 60 Hz; a wait longer than a second is
                // cut, in case something outside (a socket) has no way to wake the loop.
                const double wait = opt.frames >= 0 ? 0 : std::min(1.0, rt.engine().secondsUntilWork());
                if (wait <= kFrame) {
                    pacer.sleepToNextFrame();
                    continue;
                }
                Window::waitForEvent(wait);
                pacer.resync();
                // The time slept reaches the timers before any input that ended the sleep.
                if (!rt.isEnded() && rt.frame(pacer.elapsed())) window->present(rt.canvas());
            }
            rt.engine().setWakeHandler({});
        }
        // The tables are nodes: they go while the engine is still there.
        QX::GameRegistry::instance().clear();
    }
    device::setVoiceCaptureFactory({});
    SDL_Quit();
    return status;
}
