#pragma once

// Plays a scene file's timeline on the tree loaded from the same file:
//     auto root = SceneReader::instance().load("a.csb");
//     auto tl = SceneReader::instance().loadTimeline("a.csb");
//     root->runAction(tl);
//     tl->gotoFrameAndPlay(0, false);
//
// Time: 60 frames per second times the speed. The playhead sits on `start` when play begins (that
// frame's values are applied at once; its events fire on the next step, so callbacks set after the
// call still hear them). Each step moves it forward by the whole frames the step spans, one frame at
// a time: every frame's events fire in order, so with steps of 1/60 s an event at frame n fires on
// the n-th step after play from 0. Arriving at `end` fires the end frame's events, then the
// last-frame callback; a looping play then jumps back to `start` in the same step (end and start are
// one instant of the loop, so one pass lasts end - start frames, the same as playing once), a single
// play stops there and keeps the end frame's values.
//
// A callback may remove the node or stop its actions; the step ends there. The timeline never
// finishes by itself: it stays on its node, paused at the end, until stopped or played again.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Node.h"
#include "engine/scene/TimelineData.h"

namespace engine {

class ActionTimeline : public Action {
public:
    static constexpr int kFramesPerSecond = 60;

    struct FrameEvent {
        std::string name;
        int frame = 0;
        Node* node = nullptr;  // the node the timeline runs on
    };
    using FrameEventCallback = std::function<void(const FrameEvent&)>;
    using LastFrameCallback = std::function<void()>;

    // `file` names the timeline's scene file in log lines.
    ActionTimeline(std::shared_ptr<const TimelineData> data, std::string file);
    static RefPtr<ActionTimeline> create(std::shared_ptr<const TimelineData> data, std::string file)
    {
        return make<ActionTimeline>(std::move(data), std::move(file));
    }

    // A copy stands at the same frame with the same play settings; callbacks are not copied.
    RefPtr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    // --- length ----------------------------------------------------------------------------------
    // The timeline's length in frames (the last frame's index).
    int getDuration() const { return data_->duration; }
    float getDurationSeconds() const { return float(data_->duration) / kFramesPerSecond; }
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }
    int getCurrentFrame() const { return current_; }

    // --- playing ---------------------------------------------------------------------------------
    // From `start` to the end of the timeline.
    void gotoFrameAndPlay(int start, bool loop = true);
    void gotoFrameAndPlay(int start, int end, bool loop);
    // Shows one frame and stops there.
    void gotoFrameAndPause(int frame);
    // Plays a named animation's range; false (and a log line) when the timeline has no such name.
    bool play(const std::string& animationName, bool loop);
    bool isAnimationInfoExists(const std::string& name) const;
    const TimelineAnimation* getAnimationInfo(const std::string& name) const;

    void pause() { playing_ = false; }
    void resume();
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }
    // Multiplies the file's own speed.
    void setTimeSpeed(float speed);
    float getTimeSpeed() const { return speed_; }

    void setFrameEventCallFunc(FrameEventCallback cb) { onEvent_ = std::move(cb); }
    void clearFrameEventCallFunc() { onEvent_ = nullptr; }
    void setLastFrameCallFunc(LastFrameCallback cb) { onLastFrame_ = std::move(cb); }
    void clearLastFrameCallFunc() { onLastFrame_ = nullptr; }

    const std::string& getFile() const { return file_; }

private:
    struct Bound {
        const TimelineTrack* track;
        RefPtr<Node> node;
        int lastPicture = -1;  // texture tracks apply a picture only when it changes
    };
    int clampFrame(int f) const;
    void bindTracks();
    void applyFrame(int frame);
    // Fires the events of one frame; false when a callback took the timeline off its node.
    bool fireEvents(int frame);
    bool stillRunning() const;

    std::shared_ptr<const TimelineData> data_;
    std::string file_;
    std::vector<Bound> bound_;
    int start_ = 0;
    int end_ = 0;
    int current_ = 0;
    bool loop_ = false;
    bool playing_ = false;
    bool startEventsPending_ = false;
    float speed_ = 1;
    double pendingFrames_ = 0;
    FrameEventCallback onEvent_;
    LastFrameCallback onLastFrame_;
};

}  // namespace engine
