// The hold-to-talk button: which presses are kept (by milliseconds held, not by whole clock
// seconds), what a kept clip does, and that a button that is gone leaves nothing hooked to the voice
// manager, which outlives every table.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/VoiceService.h"
#include "engine/core/Engine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/SettingsStore.h"
#include "framework/chat/TalkButton.h"
#include "framework/device/YvVoiceManager.h"
#include "kit/sound/SoundFun.h"
#include "tests/support/TempFolder.h"

namespace {

using QX::TalkButton;
using QX::YvVoiceManager;
using Touch = engine::ui::Widget::TouchEventType;

// Accepts every start and recording but reports nothing back: the listener given to start is
// dropped and dispatchOne has no event to hand out. The tests therefore play the service's part by
// calling the manager's listener methods themselves.
struct SilentVoice : device::VoiceService {
    std::vector<std::string> calls;
    bool start(const std::string&, const std::string&, device::VoiceListener*) override { return true; }
    void login(const std::string&, const std::string&) override {}
    void setRecordLimit(int) override {}
    bool startRecord(const std::string&) override { return calls.push_back("record"), true; }
    void stopRecord() override { calls.push_back("stop"); }
    void upload(const std::string&) override {}
    void playOnline(const std::string&) override {}
    void playLocal(const std::string& path) override { calls.push_back("local " + path); }
    void release() override {}
    bool dispatchOne() override { return false; }
};

// Gives each test its own clock, engine and voice manager. clock_ and voice_ only borrow objects
// whose ownership has moved to the engine and the manager, so they must not be used once the
// destructor has torn those down.
class TalkButtonTest : public ::testing::Test {
protected:
    TalkButtonTest()
    {
        engine::FileUtils::instance().setWritablePath(writable_.path());
        auto clock = std::make_unique<engine::ManualClock>(1700000000.0, 0);
        clock_ = clock.get();
        engine::Engine::create(std::move(clock));
        // Drops a manager left by an earlier test, so that GetInstance below starts a new one
        // without old hooks.
        YvVoiceManager::destroyInstance();
        auto voice = std::make_unique<SilentVoice>();
        voice_ = voice.get();
        YvVoiceManager::GetInstance()->setService(std::move(voice));
        YvVoiceManager::GetInstance()->Init();
        // The dropped-press checks expect the first-run volume, which holds only while no volume
        // is stored; a value stored by another test would change the result.
        engine::SettingsStore::instance().remove(SoundFun::kMusicVolumeKey);
    }
    ~TalkButtonTest() override
    {
        // Undoes the set-up in reverse order: the manager with its voice service goes while the
        // engine and the file utilities still exist.
        YvVoiceManager::destroyInstance();
        engine::Engine::destroy();
        engine::FileUtils::destroyInstance();
    }
    // The hooks write what the button asks for into one list, so a test can check the order across
    // all four. They capture the fixture, so a button must not outlive it.
    TalkButton::Hooks hooks()
    {
        TalkButton::Hooks h;
        h.overlay = [this](bool shown) { events.push_back(shown ? "overlay on" : "overlay off"); };
        h.look = [this](bool cancelling) { events.push_back(cancelling ? "cancel look" : "record look"); };
        h.playedHere = [this] { events.push_back("played here"); };
        h.send = [this](const std::string& clip) { events.push_back("send " + clip); };
        return h;
    }
    // The clock moves by steps, so the target time is turned into a difference: from 10.9,
    // at(11.1) advances 0.2. Targets have to ascend within a test.
    void at(double monotonic) { clock_->advance(monotonic - clock_->monotonicSeconds()); }

    testsupport::TempFolder writable_{"talk"};
    engine::ManualClock* clock_ = nullptr;
    SilentVoice* voice_ = nullptr;
    std::vector<std::string> events;
};

TEST_F(TalkButtonTest, APressIsKeptFromOneSecondHeldWhereverItFallsInTheSecond)
{
    struct Case {
        const char* name;
        // Seconds counted from base, not absolute times. The first case runs from 10.9 to 11.1:
        // the whole second changes from 10 to 11, yet the press lasted 0.2 s and must be dropped.
        double pressed, released;
        bool kept;
    };
    YvVoiceManager* voice = YvVoiceManager::GetInstance();
    TalkButton button(hooks());
    double base = 10;
    for (const Case& c : {Case{"0.2 s across a second", 0.9, 1.1, false}, Case{"0.9 s within a second", 2.0, 2.9, false},
                          Case{"exactly 1 s", 3.0, 4.0, true}, Case{"1.9 s", 5.05, 6.95, true}}) {
        SCOPED_TRACE(c.name);
        at(base + c.pressed);
        // Sets a volume apart from the stored settings, so a dropped press has something to put
        // back; the check below expects kFirstRunMusicVolume in place of this 0.1.
        SoundFun::Instance()->setMusicVolume(0.1f);
        button.touch(Touch::Began, nullptr);
        at(base + c.released);
        button.touch(Touch::Ended, nullptr);
        EXPECT_EQ(button.uploading(), c.kept);
        // The stop callback stays hooked only for a kept press, where the clip is still to come.
        EXPECT_EQ(bool(voice->stopRecordCallback), c.kept);
        // A dropped press gives the music back at once, at the first-run volume when none is stored.
        if (!c.kept) {
            EXPECT_FLOAT_EQ(SoundFun::Instance()->musicVolume(), SoundFun::kFirstRunMusicVolume);
        }
        // No stop event arrives in this test, so a kept clip's hooks are cleared by hand;
        // otherwise they would still be set when the next press is checked.
        voice->uploadListener = nullptr;
        voice->stopRecordCallback = nullptr;
        // Ten seconds per case keeps the clock moving forward, as the offsets within a case stay
        // below 7.
        base += 10;
    }
}

TEST_F(TalkButtonTest, AKeptClipPlaysHereAndGoesOutOnceUploadedAsUrlAndLength)
{
    YvVoiceManager* voice = YvVoiceManager::GetInstance();
    // With 0.8 stored, the end of playback must bring back this value and not the first-run one.
    engine::SettingsStore::instance().setFloat(SoundFun::kMusicVolumeKey, 0.8f);
    TalkButton button(hooks());
    button.touch(Touch::Began, nullptr);
    at(1.5);
    button.touch(Touch::Ended, nullptr);
    // Releasing takes the overlay away but neither plays nor sends: both wait for events from the
    // voice manager.
    EXPECT_EQ(events, (std::vector<std::string>{"overlay on", "record look", "overlay off"}));
    // The length reported here, 1500 ms, is the one joined to the url after the ">" further down.
    voice->onStopRecordListern(1500, "clip.amr");
    EXPECT_EQ(events.back(), "played here");
    EXPECT_EQ(voice_->calls.back(), "local clip.amr");
    ASSERT_TRUE(voice->playFinishedCallback);
    // Called by hand because the silent service never reports the end of playback; this is the
    // step that restores the music.
    voice->playFinishedCallback();
    EXPECT_FLOAT_EQ(SoundFun::Instance()->musicVolume(), 0.8f);

    device::VoiceUploadEvent uploaded;
    uploaded.url = "http://voice.example/clip.amr";
    voice->onUpLoadFileListern(uploaded);
    EXPECT_EQ(events.back(), "send http://voice.example/clip.amr>1500");
    EXPECT_FALSE(button.uploading());
}

TEST_F(TalkButtonTest, OffTheButtonTheLookSaysCancelAndCancellingLeavesNothingHooked)
{
    YvVoiceManager* voice = YvVoiceManager::GetInstance();
    TalkButton button(hooks());
    button.touch(Touch::Began, nullptr);
    // Passed as the touched widget; its highlight tells the button whether the finger is still on
    // it.
    auto on = engine::ui::Widget::create();
    on->setHighlighted(true);
    button.touch(Touch::Moved, on.get());
    EXPECT_EQ(events.back(), "record look");
    on->setHighlighted(false);  // the finger has left it
    button.touch(Touch::Moved, on.get());
    EXPECT_EQ(events.back(), "cancel look");
    button.touch(Touch::Canceled, on.get());
    EXPECT_EQ(events.back(), "overlay off");
    EXPECT_EQ(voice->uploadListener, nullptr);
    EXPECT_FALSE(voice->stopRecordCallback);
}

// A table left while its clip is still recording or uploading: the voice manager must not call back
// into it.
TEST_F(TalkButtonTest, AButtonDestroyedWhileItsClipIsOnTheWayLeavesNothingHooked)
{
    YvVoiceManager* voice = YvVoiceManager::GetInstance();
    {
        // The inner block ends the button's life while uploading() is still true, so its
        // destructor has to do the unhooking.
        TalkButton button(hooks());
        button.touch(Touch::Began, nullptr);
        at(2);
        button.touch(Touch::Ended, nullptr);
        ASSERT_TRUE(button.uploading());
    }
    EXPECT_EQ(voice->uploadListener, nullptr);
    EXPECT_FALSE(voice->stopRecordCallback);
    voice->onStopRecordListern(1500, "clip.amr");  // nothing left to call
    // The last event is still the one from the release, so the late clip added neither "played
    // here" nor a send.
    EXPECT_EQ(events.back(), "overlay off");
}

}  // namespace
