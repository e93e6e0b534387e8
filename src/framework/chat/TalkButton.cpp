/*
 * Turns the touches on a hold-to-talk button into a recording and, for a kept press, a playback
 * and a chat message. touch() starts the shared voice manager on the press and stops it on the
 * release; a kept release first hooks this object to the manager, whose stop callback plays the
 * clip and whose upload event sends it. Those hooks point at this object, so stopListening() takes
 * them back on a cancel, a short press and destruction.
 */
#include "framework/chat/TalkButton.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/SceneLookups.h"
#include "framework/device/YvVoiceManager.h"
#include "kit/sound/SoundFun.h"

namespace QX {

namespace {

// Without an engine both ends of a press read 0, so the difference is 0 and the press counts as
// too short.
int64_t monotonicMs()
{
    engine::Engine* e = engine::Engine::instance();
    return e ? static_cast<int64_t>(std::llround(e->clock().monotonicSeconds() * 1000.0)) : 0;
}

}  // namespace

TalkButton::Hooks TalkButton::OverlayNode(std::function<engine::Node*()> find)
{
    Hooks hooks;
    // The node is looked up again on each call, so an overlay that is missing or has been replaced
    // leaves no stale pointer here.
    hooks.overlay = [find](bool shown) {
        if (engine::Node* overlay = find()) overlay->setVisible(shown);
    };
    hooks.look = [find](bool cancelling) {
        engine::Node* overlay = find();
        if (!overlay) return;
        if (engine::Node* on = engine::SceneLookups::child(overlay, "Sprite_1")) on->setVisible(!cancelling);
        if (engine::Node* off = engine::SceneLookups::child(overlay, "Sprite_3")) off->setVisible(cancelling);
    };
    return hooks;
}

TalkButton::~TalkButton() { stopListening(); }

bool TalkButton::uploading() const { return YvVoiceManager::GetInstance()->uploadListener == this; }

// The voice manager outlives every table: nothing of a table that is gone may stay hooked to it.
void TalkButton::stopListening()
{
    YvVoiceManager* voice = YvVoiceManager::GetInstance();
    if (voice->uploadListener == this) voice->uploadListener = nullptr;
    // The callback slot does not tell who filled it; awaitingStop_ does, so another button's
    // callback is left alone.
    if (awaitingStop_) voice->stopRecordCallback = nullptr;
    awaitingStop_ = false;
}

void TalkButton::touch(engine::ui::Widget::TouchEventType type, const engine::ui::Widget* button)
{
    using Type = engine::ui::Widget::TouchEventType;
    YvVoiceManager* voice = YvVoiceManager::GetInstance();
    auto overlay = [this](bool shown) {
        if (hooks_.overlay) hooks_.overlay(shown);
    };
    auto look = [this](bool cancelling) {
        if (hooks_.look) hooks_.look(cancelling);
    };
    switch (type) {
    case Type::Began:
        overlay(true);
        look(false);
        SoundFun::Instance()->pauseMusic();
        voice->StartRecord();
        pressedMs_ = monotonicMs();
        break;
    case Type::Moved:
        look(button && !button->isHighlighted());
        break;
    case Type::Canceled:
        overlay(false);
        voice->StopRecord();
        stopListening();
        SoundFun::Instance()->resumeMusic();
        break;
    case Type::Ended:
        overlay(false);
        // Pressed at 5000 ms, a release at 5999 is dropped and one at 6000 is kept.
        if (!Kept(pressedMs_, monotonicMs())) {
            stopListening();
            SoundFun::Instance()->restoreStoredMusicVolume();
            voice->StopRecord();
            break;
        }
        // Both hooks are in place before StopRecord(), so a result delivered inside that call is
        // not missed.
        voice->uploadListener = this;
        awaitingStop_ = true;
        voice->stopRecordCallback = [this, voice](const std::string& path) {
            awaitingStop_ = false;
            // A clip of exactly 1000 ms is not played, but the upload listener stays set, so it
            // can still be sent.
            if (voice->lastDurationMs <= kPlayAboveMs) {
                SoundFun::Instance()->restoreStoredMusicVolume();
                return;
            }
            voice->playFinishedCallback = [] { SoundFun::Instance()->restoreStoredMusicVolume(); };
            voice->PlayLocalfileRecode(path);
            if (hooks_.playedHere) hooks_.playedHere();
        };
        voice->StopRecord();
        break;
    }
}

void TalkButton::onUpLoadFileListern(const device::VoiceUploadEvent& event)
{
    YvVoiceManager* voice = YvVoiceManager::GetInstance();
    // One kept press takes one upload event, even a failed one with an empty url.
    if (voice->uploadListener == this) voice->uploadListener = nullptr;
    if (event.url.empty() || !hooks_.send) return;
    hooks_.send(event.url + ">" + std::to_string(voice->lastDurationMs));
}

}  // namespace QX
