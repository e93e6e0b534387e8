#pragma once

// A table's hold-to-talk button. Held, it records (the music paused); let go off the button it
// cancels; let go on it, a press held a whole second or longer is kept: the clip plays back here and,
// once the voice service has uploaded it, goes to the table as "url>ms". A shorter press sends nothing.
// The press is measured in milliseconds on the monotonic clock: counting whole seconds dropped a 0.9 s
// press and kept a 0.2 s one that crossed a second.
//
// One per table, owned by it; the table gives what differs between tables as hooks.

#include <cstdint>
#include <functional>
#include <string>

#include "device/VoiceService.h"
#include "engine/ui/Widget.h"

namespace QX {

class TalkButton : public device::VoiceListener {
public:
    static constexpr int64_t kKeepMs = 1000;
    // A recorded clip this short is not played back.
    static constexpr uint32_t kPlayAboveMs = 1000;

    struct Hooks {
        std::function<void(bool shown)> overlay;       // the recording overlay: shown on the press
        std::function<void(bool cancelling)> look;     // recording, or "let go to cancel"
        std::function<void()> playedHere;              // the own kept clip plays back (optional)
        std::function<void(const std::string& clip)> send;  // "url>ms", once uploaded
    };

    // The overlay and look of a table whose overlay node stands in its scene: "Sprite_1" shows while
    // recording, "Sprite_3" while a let-go would cancel. `find` gives the node, or null.
    static Hooks OverlayNode(std::function<engine::Node*()> find);

    explicit TalkButton(Hooks hooks) : hooks_(std::move(hooks)) {}
    ~TalkButton() override;
    TalkButton(const TalkButton&) = delete;
    TalkButton& operator=(const TalkButton&) = delete;

    // The button's touch; `button` tells whether a moving finger is still on it.
    void touch(engine::ui::Widget::TouchEventType type, const engine::ui::Widget* button);

    static constexpr bool Kept(int64_t pressedMs, int64_t releasedMs) { return releasedMs - pressedMs >= kKeepMs; }
    // Whether this button waits for the upload of a kept clip.
    bool uploading() const;

    void onUpLoadFileListern(const device::VoiceUploadEvent& event) override;

private:
    void stopListening();

    Hooks hooks_;
    int64_t pressedMs_ = 0;
    bool awaitingStop_ = false;
};

}  // namespace QX
