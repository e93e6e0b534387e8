// A run killed at any step of a write of the settings or the protected store: the next start keeps
// each file as it was before or after the write, or starts it clean, and the player can still sign in.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "device/ProtectedStore.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKilled = 42;
int g_stepsLeft = 0;

void killAtStep(const char*)
{
    if (--g_stepsLeft < 0) ::_exit(kKilled);
}

// Runs `write` in a child that dies at its `step`-th write step; whether the child was killed
// (false: the write ran through without reaching that step).
template <typename F>
bool killedAt(int step, F write)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        g_stepsLeft = step;
        engine::setWriteStepHook(killAtStep);
        write();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    return WIFEXITED(status) && WEXITSTATUS(status) == kKilled;
}

class KillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "qx-kill-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string settingsPath() const { return (dir_ / "settings.xml").string(); }
    device::FileProtectedStore store() const
    {
        return device::FileProtectedStore((dir_ / "protected.dat").string(), (dir_ / "protected.key").string());
    }
    // One start and one write, as the client does when it signs in.
    void run(const std::string& value) const
    {
        engine::SettingsStore settings(settingsPath());
        settings.setString("RoomID", value);
        settings.flush();
        auto s = store();
        s.set("Password", value);
    }
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        for (auto& f : fs::directory_iterator(dir_))
            if (f.path().filename().string().find(".tmp") != std::string::npos) names.push_back(f.path().filename());
        return names;
    }

    fs::path dir_;
};

TEST_F(KillTest, EveryWriteStepOfAFirstOrALaterStartLeavesFilesTheNextStartUses)
{
    struct Case {
        const char* what;
        bool earlierRun;  // files of an earlier run are there before the killed one
    };
    for (const Case c : {Case{"first start", false}, Case{"later start", true}}) {
        int step = 0;
        for (;; ++step) {
            SCOPED_TRACE(std::string(c.what) + ", killed at step " + std::to_string(step));
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            if (c.earlierRun) run("old");
            if (!killedAt(step, [&] { run("new"); })) break;

            // The next start.
            engine::SettingsStore settings(settingsPath());
            EXPECT_FALSE(settings.keepingUnreadableFile());
            const std::string room = settings.getString("RoomID", "none");
            EXPECT_TRUE(room == "new" || room == (c.earlierRun ? "old" : "none")) << room;
            auto s = store();
            const auto password = s.get("Password");
            EXPECT_EQ(s.status(), device::FileProtectedStore::Status::Ok);
            if (c.earlierRun) {
                EXPECT_TRUE(password == "new" || password == "old") << password.value_or("(none)");
            } else {
                EXPECT_TRUE(!password || *password == "new") << *password;
            }
            EXPECT_TRUE(s.set("Password", "again")) << "the player is locked out";
            EXPECT_TRUE(leftovers().empty()) << leftovers().front();
            if (fs::exists(settingsPath())) {
                EXPECT_EQ(fs::status(settingsPath()).permissions() & fs::perms::all,
                          fs::perms::owner_read | fs::perms::owner_write);
            }
        }
        EXPECT_GT(step, 4) << "the writes have steps to be killed at";
    }
}

}  // namespace
