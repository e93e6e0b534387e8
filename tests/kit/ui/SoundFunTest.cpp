/*
 * Checks which sound requests reach the audio engine, and with what file, loop flag and outcome.
 * The tests call SoundFun and then read the list of calls kept by the audio engine's recorder, so
 * they need no ear or real sound. Effects, button clicks and music have separate rules: a volume
 * of zero stops effects, a switch governs clicks, and music ignores both a repeated request and
 * the effect volume.
 */
#include <gtest/gtest.h>

#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "kit/sound/SoundFun.h"
#include "KitTestEnv.h"

namespace {

using engine::AudioCall;
using engine::AudioOp;

class SoundFunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files hold a single byte, as the tests need them to be found and not to be real
        // audio.
        for (const char* f : {"Audio_Button_Click.mp3", "hall.mp3", "table.mp3", "hu.mp3"}) dir.write(f, "x");
        engine::FileUtils::instance().setResourceRoot(dir.path());
    }
    void TearDown() override
    {
        // Volumes, the button switch and the recorded calls live in these shared objects; left
        // alive, they would spill into the next test's counts.
        SoundFun::destroy();
        engine::AudioEngine::destroyInstance();
        engine::FileUtils::destroyInstance();
    }
    const std::vector<AudioCall>& calls() { return engine::AudioEngine::instance().recorder()->calls(); }
    // Compares the started flag as well, so a request that was recorded but did not start is not
    // taken for a play.
    size_t count(AudioOp op, const std::string& file, bool started)
    {
        size_t n = 0;
        for (const auto& c : calls())
            if (c.op == op && c.file == file && c.started == started) ++n;
        return n;
    }
    kittest::TempDir dir;
};

TEST_F(SoundFunTest, EffectPlaysOnceAndNotWhileEffectsAreOff)
{
    SoundFun* s = SoundFun::Instance();
    EXPECT_GT(s->playEffect("hu.mp3"), 0);
    EXPECT_EQ(count(AudioOp::PlayEffect, "hu.mp3", true), 1u);
    EXPECT_FALSE(calls().back().loop);

    s->setEffectsVolume(0);  // the settings panel's effect box unticked
    // -1 means nothing was played; a started effect returns a number above zero.
    EXPECT_EQ(s->playEffect("hu.mp3"), -1);
    s->playButtonEffect();
    EXPECT_EQ(count(AudioOp::PlayEffect, "hu.mp3", true), 1u);

    s->setEffectsVolume(0.4f);
    s->playEffect("hu.mp3");
    EXPECT_EQ(count(AudioOp::PlayEffect, "hu.mp3", true), 2u);
    EXPECT_EQ(s->playEffect("missing.mp3"), -1);
}

TEST_F(SoundFunTest, ButtonClickFollowsItsSwitch)
{
    SoundFun* s = SoundFun::Instance();
    s->playButtonEffect();
    EXPECT_EQ(count(AudioOp::PlayEffect, "Audio_Button_Click.mp3", true), 0u) << "off until switched on";
    s->setButtonEffectOn(true);
    s->playButtonEffect();
    s->playButtonEffect();
    EXPECT_EQ(count(AudioOp::PlayEffect, "Audio_Button_Click.mp3", true), 2u);
    s->setButtonEffectOn(false);
    s->playButtonEffect();
    EXPECT_EQ(count(AudioOp::PlayEffect, "Audio_Button_Click.mp3", true), 2u);
}

TEST_F(SoundFunTest, MusicLoopsAndIsNotRestarted)
{
    SoundFun* s = SoundFun::Instance();
    auto& audio = engine::AudioEngine::instance();
    s->playMusic("hall.mp3");
    s->playMusic("hall.mp3");
    // The second request names the file already playing, so it adds no started call.
    EXPECT_EQ(count(AudioOp::PlayMusic, "hall.mp3", true), 1u);
    EXPECT_TRUE(calls().back().loop);

    s->pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    s->resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());

    s->playMusic("table.mp3");
    EXPECT_EQ(audio.currentMusic(), "table.mp3");
    s->playMusic("hall.mp3");
    // The two starts are the first one and this one after "table.mp3"; the repeated request in
    // between still does not count.
    EXPECT_EQ(count(AudioOp::PlayMusic, "hall.mp3", true), 2u) << "another file starts from its beginning";

    // Volumes are clamped to 0 to 1: 1.7 reads back as 1 and -2 as 0.
    struct {
        float in, out;
    } volumes[] = {{0.5f, 0.5f}, {0, 0}, {1, 1}, {1.7f, 1}, {-2, 0}};
    for (const auto& v : volumes) {
        s->setMusicVolume(v.in);
        EXPECT_FLOAT_EQ(s->musicVolume(), v.out) << v.in;
    }
    // Music is not gated by the effect volume.
    s->setEffectsVolume(0);
    s->playMusic("table.mp3");
    EXPECT_EQ(audio.currentMusic(), "table.mp3");
}

}  // namespace
