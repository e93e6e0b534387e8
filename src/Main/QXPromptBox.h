#pragma once

// Tells the player the diamonds do not suffice to create or join a room, and offers the shop.

#include "engine/core/Node.h"
#include "framework/screen/NodeSingleton.h"

class QXPromptBox : public engine::Node, public QX::NodeSingleton<QXPromptBox> {
public:
    static constexpr const char* kSceneFile = "platform/Zuanshibuzu/Node_zuanshibuzu.csb";

    QXPromptBox();

    void ShowPromptchuangjian();
    void ShowPromptjiaru();
    void HideAll();

    engine::Node* box() const { return box_.get(); }
    engine::Node* createPicture() const { return create_; }
    engine::Node* joinPicture() const { return join_; }
    const char* typeName() const override { return "QXPromptBox"; }

private:
    void show(bool create);

    engine::RefPtr<engine::Node> box_;
    engine::Node* create_ = nullptr;  // "Image_wufachuangjian"
    engine::Node* join_ = nullptr;    // "Image_wufajiaru"
};
