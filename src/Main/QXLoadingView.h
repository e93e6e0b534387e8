#pragma once

// The spinning view shown while the client waits for a server. With a positive time it counts
// whole ticks of 1.0 s (not the real time that passed) and runs its time-out callback on tick N + 1,
// at most once; hiding it first means the callback never runs.

#include <functional>
#include <string>

#include "engine/core/Layer.h"

namespace engine {
namespace ui { class Text; }
}

class QXLoadingView : public engine::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kSceneFile = "platform/loading/loading.csb";
    static constexpr const char* kTickKey = "QXLoadingView::myUpdate";
    static constexpr int kSpinTag = 0x51584c56;

    static engine::RefPtr<QXLoadingView> create(const std::string& key, Callback callback);

    QXLoadingView(const std::string& key, Callback callback);

    void startLoadingView(const std::string& key, float seconds, Callback callback);
    void hideLaodingView();

    float remaining() const { return remaining_; }
    bool hasCallback() const { return bool(callback_); }
    bool isCounting() const { return isScheduled(kTickKey); }
    engine::ui::Text* label() const { return label_; }

    bool onTouchBegan(engine::Touch* t, engine::Event* e) override { return true; }
    const char* typeName() const override { return "QXLoadingView"; }

private:
    void myUpdate(float dt);
    void stopSpin();

    std::string key_;
    Callback callback_;
    float remaining_ = 0;
    engine::RefPtr<engine::Node> scene_;
    engine::Node* panel_ = nullptr;
    engine::ui::Text* label_ = nullptr;
    engine::Node* icon_ = nullptr;
};
