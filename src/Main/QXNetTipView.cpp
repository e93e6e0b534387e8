/*
 * Loads the tip's scene and passes clicks on its two buttons to the callbacks given at creation,
 * either of which may be empty. A click leaves the tip in place, so closing it is up to the
 * callback or the owner.
 */
#include "Main/QXNetTipView.h"

#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Button.h"

using engine::SceneLookups;

engine::RefPtr<QXNetTipView> QXNetTipView::create(Callback back, Callback retry)
{
    return engine::make<QXNetTipView>(std::move(back), std::move(retry));
}

QXNetTipView::QXNetTipView(Callback back, Callback retry) : back_(std::move(back)), retry_(std::move(retry))
{
    setName("QXNetTipView");
    scene_ = engine::SceneFile::load(kSceneFile);
    scene_->setVisible(true);
    addChild(scene_.get());
    if (auto* b = SceneLookups::descendant<engine::ui::Button>(scene_.get(), "Button_1")) {
        // Hidden but still wired: making the button visible is enough for it to run back_.
        b->setVisible(false);
        b->addClickEventListener([this](engine::Ref*) {
            if (back_) back_();
        });
    }
    if (auto* b = SceneLookups::descendant<engine::ui::Button>(scene_.get(), "Button_2")) {
        b->addClickEventListener([this](engine::Ref*) {
            if (retry_) retry_();
        });
    }
}
