/*
 * Drives an AudioEngine against files in a scratch folder and checks the outcome through the call
 * list kept by its SilentAudioBackend. The tests make calls on the engine, then compare single
 * records or the one-line text that ops() builds from the whole list. Names are resolved by the
 * FileUtils singleton, which SetUp rebuilds and points at the scratch folder; the failure cases
 * simply use names that were not written there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ServicesTestSupport.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

using namespace engine;

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The singleton may still hold roots from an earlier test, so it is dropped before the new
        // root is set.
        FileUtils::destroyInstance();
        FileUtils::instance().setResourceRoot(dir.path());
        // Only this folder's files exist here, not the build's sound set.
        FileUtils::instance().setGeneratedRoot("");
        dir.write("GameQXMJ/sound/bgmusic1.mp3", "mp3");
        dir.write("GameQXMJ/sound/csmj.mp3", "mp3");
        dir.write("Audio_Button_Click.mp3", "mp3");
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    // Joins the records in call order, a space after each. Plays get "+" if the backend record
    // says started and "-" if not, so a repeated request reads "playMusic(x)-". Preloads carry the
    // flag too but show no sign here, which is why their test reads started directly.
    std::string ops() const
    {
        std::string out;
        for (const AudioCall& c : rec->calls()) {
            out += audioOpName(c.op);
            if (!c.file.empty()) out += "(" + c.file + ")";
            if (c.op == AudioOp::PlayMusic || c.op == AudioOp::PlayEffect) out += c.started ? "+" : "-";
            out += " ";
        }
        return out;
    }

    qxtest::ScratchDir dir;
    AudioEngine audio;
    // Not owned: it points into audio, so audio has to be declared first for this initializer to
    // work.
    SilentAudioBackend* rec = audio.recorder();
};

TEST_F(AudioTest, MusicAlreadyPlayingIsNotRestartedAndEveryCallIsRecorded)
{
    ASSERT_NE(rec, nullptr);
    audio.playMusic("GameQXMJ/sound/bgmusic1.mp3");
    audio.playMusic("GameQXMJ/sound/bgmusic1.mp3");
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("GameQXMJ/sound/bgmusic1.mp3");  // carries on, from where it was
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.playMusic("GameQXMJ/sound/csmj.mp3", true);
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("GameQXMJ/sound/csmj.mp3");  // after a stop it starts again
    EXPECT_EQ(ops(),
              "playMusic(GameQXMJ/sound/bgmusic1.mp3)+ playMusic(GameQXMJ/sound/bgmusic1.mp3)- "
              "pauseMusic(GameQXMJ/sound/bgmusic1.mp3) playMusic(GameQXMJ/sound/bgmusic1.mp3)- "
              "playMusic(GameQXMJ/sound/csmj.mp3)+ stopMusic(GameQXMJ/sound/csmj.mp3) "
              "playMusic(GameQXMJ/sound/csmj.mp3)+ ");
    // Record 4 is the first csmj.mp3 call, the one made with true; the four before it are play,
    // play, pause, play.
    EXPECT_TRUE(rec->calls()[4].loop);
}

TEST_F(AudioTest, EffectsGetIdsAndTheAllCallsAndVolumesAreRecorded)
{
    const int a = audio.playEffect("Audio_Button_Click.mp3");
    const int b = audio.playEffect("Audio_Button_Click.mp3");
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    audio.pauseAllEffects();
    EXPECT_TRUE(audio.effectsPaused());
    audio.resumeAllEffects();
    audio.stopAllEffects();
    const struct {
        // Out-of-range values go to the nearer end of 0 to 1. NaN needs its own case because it
        // compares false with both limits, so a plain clamp would let it through.
        float in, out;
    } volumes[] = {{0.5f, 0.5f}, {1.7f, 1.0f}, {-0.2f, 0.0f}, {std::nanf(""), 0.0f}};
    for (const auto& v : volumes) {
        audio.setMusicVolume(v.in);
        EXPECT_EQ(audio.musicVolume(), v.out);
        audio.setEffectsVolume(v.in);
        EXPECT_EQ(audio.effectsVolume(), v.out);
        EXPECT_EQ(rec->calls().back().value, v.out);
    }
    // Two plays, pause, resume and stop make 5 records, and the four volumes are set twice each,
    // giving 13.
    EXPECT_EQ(rec->calls().size(), 5u + 2 * std::size(volumes));
    EXPECT_EQ(rec->calls()[2].op, AudioOp::PauseAllEffects);
}

TEST_F(AudioTest, AMissingSoundIsLoggedOnceRecordedAndPlaysNothing)
{
    ScopedLogCapture logs;
    EXPECT_EQ(audio.playEffect("liaotian/Sound/mj/man/fix_msg_3.mp3"), AudioEngine::kInvalidEffect);
    EXPECT_EQ(audio.playEffect("liaotian/Sound/mj/man/fix_msg_3.mp3"), AudioEngine::kInvalidEffect);
    audio.playMusic("GamePaoHuZi/Sound/backmusic.mp3");
    // The file was asked for twice and both tries are recorded, yet it is logged once; the other
    // missing file still gets its own line.
    EXPECT_EQ(logs.count({"fix_msg_3.mp3"}), 1u);
    EXPECT_EQ(logs.count({"backmusic.mp3"}), 1u);
    EXPECT_EQ(ops(),
              "playEffect(liaotian/Sound/mj/man/fix_msg_3.mp3)- playEffect(liaotian/Sound/mj/man/fix_msg_3.mp3)- "
              "playMusic(GamePaoHuZi/Sound/backmusic.mp3)- ");
}

TEST_F(AudioTest, PreloadNamesTheResolvedFileAndTheBackgroundIsToldOnceEachWay)
{
    audio.preloadEffect("Audio_Button_Click.mp3");
    audio.preloadEffect("missing.mp3");
    audio.enterBackground();
    audio.enterBackground();
    EXPECT_TRUE(audio.inBackground());
    audio.enterForeground();
    audio.enterForeground();
    audio.unloadEffect("Audio_Button_Click.mp3");
    EXPECT_FALSE(audio.inBackground());
    // Two preloads, one background, one foreground and one unload: the repeated background and
    // foreground calls leave no record.
    ASSERT_EQ(rec->calls().size(), 5u);
    EXPECT_TRUE(rec->calls()[0].started);
    EXPECT_EQ(rec->calls()[0].path, dir.path() + "Audio_Button_Click.mp3");
    EXPECT_FALSE(rec->calls()[1].started);
    EXPECT_EQ(ops(), "preloadEffect(Audio_Button_Click.mp3) preloadEffect(missing.mp3) enterBackground enterForeground "
                     "unloadEffect(Audio_Button_Click.mp3) ");
}
