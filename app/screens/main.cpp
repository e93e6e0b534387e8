// Writes a screenshot of every hall screen and panel, and of every registered table, into a folder.
// The client runs headless on a manual clock against the stand-in servers started in this process on
// free ports, and signs in as a guest first, so the hall shows a real account.
//
//   qx-screens [--resources DIR] [--data DIR] [--out DIR]

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Main/AppDelegate.h"
#include "games/tables/GameTables.h"
#include "Main/QXScenceManager.h"
#include "app/screens/lib/HallTour.h"
#include "engine/core/Engine.h"
#include "engine/image/Canvas.h"
#include "app/desktop/lib/HostOptions.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneLookups.h"
#include "framework/registry/GameRegistry.h"
#include "framework/web/WebSettings.h"
#include "hall/QXHomeScence.h"
#include "hall/QXLogonScence.h"
#include "servers/standin/StandinServers.h"

namespace {

constexpr double kFrame = 1.0 / 60;

struct Options {
    std::string resources = "resources";
    std::string data = "servers/data";
    std::string out = "out/screens";
};

// Each flag takes the argument after it. An unknown flag, or one with a missing or empty value,
// returns false, and main then prints the usage and exits with 2. A flag given twice keeps the
// later value.
bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        std::string* target = a == "--resources" ? &o.resources : a == "--data" ? &o.data : a == "--out" ? &o.out : nullptr;
        // The bounds test comes before the dereference, because argv[argc] is a null pointer.
        if (!target || i + 1 >= argc || !*argv[i + 1]) return false;
        *target = argv[++i];
    }
    return true;
}

// Draws the frame itself, since the clock steps in main don't draw. An empty encoding counts as a
// failure, just like a short write.
bool writePng(engine::Runtime& rt, const std::filesystem::path& file)
{
    rt.draw();
    const auto png = rt.canvas().image().encodePng();
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    const bool ok = !png.empty() && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose comes first in the expression so that the file is closed even after a failed write.
    // Buffered data may also only fail to reach the disk here, so its result counts too.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    Options opt;
    if (!parse(argc, argv, opt)) {
        std::fprintf(stderr, "usage: qx-screens [--resources DIR] [--data DIR] [--out DIR]\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(opt.out, ec);
    if (ec) {
        std::fprintf(stderr, "qx-screens: cannot make %s: %s\n", opt.out.c_str(), ec.message().c_str());
        return 1;
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "qx-screens-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on tmpl holds the real folder name, which
    // the writable path and the final removal use.
    if (!mkdtemp(tmpl.data())) {
        std::perror("qx-screens: temporary folder");
        return 1;
    }
    const std::string writable = tmpl + "/";

    standin::StandinServers servers;
    standin::StandinConfig cfg;
    cfg.db = ":memory:";
    cfg.dataDir = opt.data;
    // Port 0 lets the system pick a free port. The numbers are therefore read back from `servers`,
    // and only after start() has succeeded.
    cfg.loginPort = 0;
    cfg.webPort = 0;
    std::string error;
    if (!servers.start(cfg, error)) {
        std::fprintf(stderr, "qx-screens: the stand-in servers did not start: %s\n", error.c_str());
        return 1;
    }
    const std::string web = "http://127.0.0.1:" + std::to_string(servers.webPort());

    // The inner block makes the client and the runtime go away before the servers they talk to are
    // stopped.
    int status = 0;
    {
        engine::RuntimeConfig rc;
        rc.resourceRoot = opt.resources;
        rc.generatedRoot = desktop::defaultGeneratedRoot();  // the pictures the build drew
        rc.writablePath = writable;
        rc.manualClock = true;
        rc.loginHost = "127.0.0.1:" + std::to_string(servers.loginPort());
        rc.webUrl = web;
        engine::Runtime rt(rc);
        QX::WebSettings::setBaseUrl(web);
        // An empty handler, so an exit request that reaches it doesn't end the run halfway through
        // the shots.
        QXScenceManager::setExitHandler([](int) {});
        AppDelegate client(rt.config().resourceKey);
        QX::registerGameTables();
        if (!rt.launch(client)) {
            std::fprintf(stderr, "qx-screens: the client did not launch\n");
            return 1;
        }
        // Steps the clock without drawing (only shots are drawn); replies arrive on the servers'
        // threads in real time, so each step gives them a moment.
        auto frames = [&](double seconds) {
            // The loop tests before it steps, so frames(kFrame) advances exactly one frame and
            // frames(1) about sixty.
            for (double t = 0; t < seconds; t += kFrame) {
                rt.engine().step(kFrame);
                usleep(200);
            }
        };
        frames(1);
        // The guest sign-in, as the player presses it; a first run registers the guest.
        auto& d = rt.engine().eventDispatcher();
        d.clickNode(engine::SceneLookups::descendant(QXLogonScence::Instance(), "Button_GuestLogon"));
        bool signedIn = false;
        // Waits at most 1800 frames, 30 seconds on the client's clock. Both screens are checked,
        // because the hall may be up while the logon screen still covers it.
        for (int i = 0; i < 60 * 30 && !signedIn; ++i) {
            frames(kFrame);
            signedIn = QXHomeScence::Instance()->isVisible() && !QXLogonScence::Instance()->isVisible();
        }
        // A failed sign-in is only reported: status stays 0 and the tour goes on.
        if (!signedIn) std::fprintf(stderr, "qx-screens: the guest sign-in did not reach the hall; the hall shows no account\n");
        frames(1);

        int written = 0;
        // Records the failure for the exit code without stopping, so one bad screen doesn't cost
        // the remaining shots.
        auto fail = [&status](const std::string& what) {
            std::fprintf(stderr, "qx-screens: %s\n", what.c_str());
            status = 1;
        };
        for (const tour::Step& s : tour::hallSteps(frames, fail)) {
            tour::hideEverything();
            s.show();
            // Runs the clock on after the step, so the shot doesn't catch the screen in the middle
            // of its pop-in animation.
            frames(0.6);
            const auto file = std::filesystem::path(opt.out) / s.file;
            if (!writePng(rt, file)) {
                fail("cannot write " + file.string());
                continue;
            }
            std::printf("%s: %s\n", file.c_str(), s.name.c_str());
            ++written;
        }
        // Every registered table, shown in the hall's place.
        int tables = 0;
        // The counter is wider than the 16-bit kind on purpose: a uint16_t would wrap from 0xFFFF
        // to 0 and the loop would not end.
        for (unsigned kind = 1; kind <= 0xFFFF; ++kind) {
            if (!QX::GameRegistry::instance().find(uint16_t(kind))) continue;
            bool made = false;
            engine::Node* table = QX::GameRegistry::instance().obtain(uint16_t(kind), &made);
            if (!table) continue;
            tour::hideEverything();
            // Only a table that this call created is added to the scene; one that existed before
            // is just shown.
            if (made) QXScenceManager::Instance()->addNodeScenceManager(table, QXScenceManager::kZTable);
            table->setVisible(true);
            frames(0.6);
            const auto file = std::filesystem::path(opt.out) / ("table-" + std::to_string(kind) + ".png");
            if (!writePng(rt, file)) fail("cannot write " + file.string());
            ++tables;
        }
        std::printf("qx-screens: %d screens and %d tables in %s%s\n", written, tables, opt.out.c_str(),
                    tables ? "" : " (no table registers yet)");
        // Emptied while the runtime and the client still exist, as both are destroyed at the end
        // of this block.
        QX::GameRegistry::instance().clear();
    }
    servers.stop();
    std::filesystem::remove_all(tmpl, ec);
    return status;
}
