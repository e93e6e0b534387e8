// The window's mixer backend, on SDL's dummy driver: what the audio engine asks is what the mixer
// does, the background silences without forgetting what the client paused, and voice clips go
// through the same backend.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include <SDL.h>

#include "audio/SdlMixerAudio.h"
#include "device/DesktopVoiceService.h"
#include "device/SilentClip.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "kit/sound/SoundFun.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::SdlMixerAudioBackend;

std::vector<int16_t> tone(int rate, double seconds)
{
    std::vector<int16_t> s(size_t(rate * seconds));
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(8000 * std::sin(double(i) * 440.0 * 6.2831853 / rate));
    return s;
}

template <class F>
bool waitFor(F done, double seconds = 5)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// SDL keeps some state until SDL_Quit, which the host calls last; so does this program.
struct SdlQuit : ::testing::Environment {
    void TearDown() override { SDL_Quit(); }
};
const auto* const kSdlQuit = ::testing::AddGlobalTestEnvironment(new SdlQuit);

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string tmpl = (fs::temp_directory_path() / "qx-mixer-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir = tmpl + "/";
        engine::FileUtils::destroyInstance();
        engine::FileUtils::instance().setResourceRoot(dir);
        ASSERT_TRUE(device::writeWav(dir + "long.wav", tone(22050, 3.0), 22050));
        std::string error;
        auto backend = SdlMixerAudioBackend::open(error);
        ASSERT_TRUE(backend) << error;
        mixer = backend.get();
        AudioEngine::install(std::move(backend));
    }
    void TearDown() override
    {
        AudioEngine::destroyInstance();
        engine::FileUtils::destroyInstance();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static AudioEngine& audio() { return AudioEngine::instance(); }

    std::string dir;
    SdlMixerAudioBackend* mixer = nullptr;
};

TEST_F(MixerTest, APreloadedEffectIsDecodedOnceAndPlaysOnItsOwnChannelAtTheEffectsVolume)
{
    audio().preloadEffect("long.wav");
    EXPECT_EQ(mixer->decodedEffects(), 1u);
    audio().setEffectsVolume(0.5f);
    const int a = audio().playEffect("long.wav", true);
    const int b = audio().playEffect("long.wav", true);
    EXPECT_EQ(mixer->decodedEffects(), 1u);
    EXPECT_TRUE(mixer->effectPlaying(a));
    EXPECT_TRUE(mixer->effectPlaying(b));
    EXPECT_EQ(mixer->playingChannels(), 2);
    EXPECT_EQ(mixer->channelVolume(a), MIX_MAX_VOLUME / 2);
    audio().stopEffect(a);
    EXPECT_FALSE(mixer->effectPlaying(a));
    EXPECT_TRUE(mixer->effectPlaying(b));
    audio().unloadEffect("long.wav");
    EXPECT_EQ(mixer->decodedEffects(), 0u);
    EXPECT_EQ(mixer->playingChannels(), 0);
}

TEST_F(MixerTest, TheBackgroundSilencesAndTheForegroundRestoresOnlyWhatTheClientHadPlaying)
{
    audio().playMusic("long.wav");
    EXPECT_TRUE(mixer->musicPlaying());
    const int e = audio().playEffect("long.wav", true);
    audio().enterBackground();
    EXPECT_FALSE(mixer->musicPlaying());
    EXPECT_FALSE(mixer->effectPlaying(e));
    audio().enterForeground();
    EXPECT_TRUE(mixer->musicPlaying());
    EXPECT_TRUE(mixer->effectPlaying(e));

    // Paused by the client (the talk button), then away and back: still paused.
    audio().pauseMusic();
    audio().pauseAllEffects();
    audio().enterBackground();
    audio().enterForeground();
    EXPECT_FALSE(mixer->musicPlaying());
    EXPECT_FALSE(mixer->effectPlaying(e));
    // Asking for the current music again carries it on.
    audio().playMusic("long.wav");
    EXPECT_TRUE(mixer->musicPlaying());
    audio().resumeAllEffects();
    EXPECT_TRUE(mixer->effectPlaying(e));
    audio().stopMusic();
    EXPECT_FALSE(mixer->musicLoaded());
}

TEST_F(MixerTest, ASoundThatCannotBeDecodedIsLoggedOnceAndPlaysNothing)
{
    std::ofstream(dir + "broken.mp3") << "not a sound";
    engine::ScopedLogCapture logs;
    const int id = audio().playEffect("broken.mp3");
    audio().playEffect("broken.mp3");
    audio().playMusic("broken.mp3");
    EXPECT_FALSE(mixer->effectPlaying(id));
    EXPECT_EQ(mixer->decodedEffects(), 0u);
    EXPECT_FALSE(mixer->musicPlaying());
    size_t decodeLines = 0;
    for (const std::string& l : logs.lines()) decodeLines += l.find("cannot decode") != std::string::npos;
    EXPECT_EQ(decodeLines, 1u);
}

TEST_F(MixerTest, TheGeneratedMp3sDecode)
{
    engine::FileUtils::instance().setGeneratedRoot(std::getenv("QX_GENERATED_RESOURCES") ? std::getenv("QX_GENERATED_RESOURCES") : "");
    for (const char* file : {SoundFun::kButtonClick, "GameQXMJ/sound/putong/woman/peng.mp3", "GameQXMJ/sound/csmj.mp3"}) {
        audio().preloadEffect(file);
        SCOPED_TRACE(file);
        EXPECT_NE(audio().playEffect(file, true), AudioEngine::kInvalidEffect);
    }
    EXPECT_EQ(mixer->decodedEffects(), 3u);
    EXPECT_EQ(mixer->playingChannels(), 3);
}

// A microphone that hears a tone.
struct ToneCapture : device::VoiceCapture {
    bool works = true;
    bool start(int rate) override
    {
        rate_ = rate;
        return works;
    }
    std::vector<int16_t> stop() override { return tone(rate_, 0.3); }
    int rate_ = 0;
};

struct NoNetwork : device::VoiceTransport {
    Result upload(const std::string&, const std::string&) override { return {}; }
    Result download(const std::string&, const std::string&) override { return {}; }
};

struct Stops : device::VoiceListener {
    uint32_t ms = 0;
    std::string path;
    int finished = 0;
    void onStopRecordListern(uint32_t d, const std::string& p) override
    {
        ms = d;
        path = p;
    }
    void onFinishPlayListern() override { ++finished; }
};

TEST_F(MixerTest, ARecordingIsWhatTheMicrophoneHeardAndPlaysBackThroughTheMixer)
{
    device::DesktopVoiceService voice("", std::make_unique<NoNetwork>(), {}, std::make_unique<ToneCapture>());
    Stops seen;
    ASSERT_TRUE(voice.start("app", dir, &seen));
    ASSERT_TRUE(voice.startRecord(dir + "clip.amr"));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    voice.stopRecord();
    voice.waitIdle();
    ASSERT_TRUE(waitFor([&] { voice.dispatchOne(); return !seen.path.empty(); }));
    EXPECT_EQ(seen.ms, 300u);
    EXPECT_EQ(device::clipDurationMs(seen.path), 300);

    voice.playLocal(seen.path);
    EXPECT_TRUE(voice.playing());
    EXPECT_EQ(mixer->decodedEffects(), 1u);
    EXPECT_EQ(mixer->playingChannels(), 1);
    ASSERT_TRUE(waitFor([&] { voice.dispatchOne(); return seen.finished == 1; }, 10));
    // Heard once, then let go.
    EXPECT_EQ(mixer->decodedEffects(), 0u);
}

TEST_F(MixerTest, WithoutAMicrophoneTheRecordingIsSilenceOfTheHeldLength)
{
    auto capture = std::make_unique<ToneCapture>();
    capture->works = false;
    device::DesktopVoiceService voice("", std::make_unique<NoNetwork>(), {}, std::move(capture));
    Stops seen;
    ASSERT_TRUE(voice.start("app", dir, &seen));
    ASSERT_TRUE(voice.startRecord(dir + "quiet.amr"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    voice.stopRecord();
    voice.waitIdle();
    ASSERT_TRUE(waitFor([&] { voice.dispatchOne(); return !seen.path.empty(); }));
    std::ifstream in(seen.path, std::ios::binary);
    std::string head(6, '\0');
    in.read(head.data(), 6);
    EXPECT_EQ(head, "#!AMR\n");
    EXPECT_GE(seen.ms, 100u);
}

}  // namespace
