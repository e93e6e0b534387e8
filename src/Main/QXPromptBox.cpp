/*
 * Shows one box for two refusals, with a different picture for each. Both public show methods go
 * through show(), which picks the picture, and the box stays up until one of its buttons or
 * HideAll() hides it. The node itself is left visible; only box_ is switched.
 */
#include "Main/QXPromptBox.h"

#include "hall/QXJoinRoom.h"
#include "hall/QXPrivateScenceQX.h"
#include "hall/QXTopUpScence.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Button.h"
#include "kit/sound/SoundFun.h"

using engine::SceneLookups;

QXPromptBox::QXPromptBox()
{
    setName("QXPromptBox");
    box_ = engine::SceneFile::load(kSceneFile);
    box_->setPosition(640, 360);
    create_ = SceneLookups::descendant(box_.get(), "Image_wufachuangjian");
    join_ = SceneLookups::descendant(box_.get(), "Image_wufajiaru");
    if (auto* b = SceneLookups::descendant<engine::ui::Button>(box_.get(), "Button_quxiao")) {
        b->addClickEventListener([this](engine::Ref*) {
            HideAll();
            SoundFun::Instance()->playButtonEffect();
        });
    }
    if (auto* b = SceneLookups::descendant<engine::ui::Button>(box_.get(), "Button_chongzhi")) {
        b->addClickEventListener([this](engine::Ref*) {
            HideAll();
            // The shop opens over the hall, so a creation or join panel still open is closed first.
            if (QXPrivateScenceQX::hasInstance() && QXPrivateScenceQX::Instance()->isVisible())
                QXPrivateScenceQX::Instance()->hideAll();
            // hasInstance() comes first because Instance() would build a panel that does not exist
            // yet, only to find it closed.
            if (QXJoinRoom::hasInstance() && QXJoinRoom::Instance()->isVisible()) QXJoinRoom::Instance()->hideAll();
            SoundFun::Instance()->playButtonEffect();
            QXTopUpScence::Instance()->button_showTop(1);
        });
    }
    box_->setVisible(false);
    addChild(box_.get());
}

// The pictures exclude each other: true shows create_ and hides join_, false does the reverse.
// Either may be missing from the scene file, and the box then opens without it.
void QXPromptBox::show(bool create)
{
    if (create_) create_->setVisible(create);
    if (join_) join_->setVisible(!create);
    box_->setVisible(true);
}

void QXPromptBox::ShowPromptchuangjian() { show(true); }

void QXPromptBox::ShowPromptjiaru() { show(false); }

void QXPromptBox::HideAll() { box_->setVisible(false); }
