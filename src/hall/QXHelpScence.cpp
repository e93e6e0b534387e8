/*
 * Shows the rules for one help id inside a loaded panel scene. The constructor loads the panel,
 * and the content is filled in when the node first enters. An id is shown as four tabbed pages, as
 * a single picture from the id table, or as a line of text when the table has no picture for it.
 * Closing takes the node off its parent.
 */
#include "hall/QXHelpScence.h"

#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "hall/HallPanelKit.h"
#include "kit/util/ScriptData.h"

using engine::SceneLookups;
using engine::ui::ListView;

namespace {

constexpr const char* kDir = "platform/help/images/guize/";

// A picture as wide as the list and as high as the picture drawn at that width.
engine::RefPtr<engine::ui::ImageView> fullWidth(const std::string& file, ListView* list)
{
    auto image = engine::ui::ImageView::create(file);
    const engine::Size s = image->getContentSize();
    const float w = list->getContentSize().width;
    if (s.width > 0) image->setScale(w / s.width);
    image->ignoreContentAdaptWithSize(false);
    // The height follows the width: a 1000 by 3000 picture in a list 500 wide gets 500 by 1500. A
    // width of 0 keeps its own height, which avoids dividing by zero.
    image->setContentSize(engine::Size(w, s.width > 0 ? s.height * w / s.width : s.height));
    return image;
}

}  // namespace

// An empty name means there is no picture for the id, and onEnter then shows the text instead.
std::string QXHelpScence::pictureOf(int id)
{
    switch (id) {
    case 11: return "hs_fc.png";
    case 12: return "hs_hongzhong.png";
    case 31: return "hs_daye.png";
    case 32: return "hs_daye_zhuang.png";
    case 51: return "258.png";
    case 52: return "yanxain_luan.png";
    case 110: return "wushiK.png";
    case 111: return "dagong.png";
    case 112: return "gdy_guize.png";
    case 113: return "ddz_help.png";
    case 114: return "pdk_help.png";
    case 115: return "3rdagong.png";
    case 200: return "PaoHuZi_help.png";
    case 201: return "dayezipai.png";
    default: return "";
    }
}

engine::RefPtr<QXHelpScence> QXHelpScence::create(int helpId)
{
    auto help = engine::make<QXHelpScence>(helpId);
    // A constructor cannot report failure, so a panel whose scene did not load is dropped here and
    // the caller gets null.
    return help->node_ ? help : nullptr;
}

QXHelpScence::QXHelpScence(int helpId) : helpId_(helpId)
{
    setName("QXHelpScence");
    node_ = engine::SceneReader::instance().load(kSceneFile);
    if (!node_) return;
    addChild(node_.get(), 100);
    node_->setPosition(engine::Vec2(640, 360));
    hall::onClick(SceneLookups::descendant(node_.get(), "Button_close"), [this] { exit(); });
}

void QXHelpScence::onEnter()
{
    engine::Node::onEnter();
    // A node can enter more than once; without this flag a second entry would append the content
    // again.
    if (entered_ || !node_) return;
    entered_ = true;
    auto* list = SceneLookups::descendant<ListView>(node_.get(), "ListView_3");
    if (!list) return;
    list->setScrollBarEnabled(false);
    if (helpId_ == kNiuniu) {
        list->setVisible(false);
        pages_ = engine::SceneReader::instance().load(kNiuniuFile);
        if (!pages_) return;
        node_->addChild(pages_.get(), 10);
        for (int i = 0; i < 4; ++i) {
            tabs_[size_t(i)] = SceneLookups::descendant<engine::ui::Button>(pages_.get(), "Button_" + std::to_string(i + 1));
            // A missing button leaves a null slot, which showNiuniuPage skips.
            if (!tabs_[size_t(i)]) continue;
            tabs_[size_t(i)]->setTag(i);
            hall::onClick(tabs_[size_t(i)], [this, i] { showNiuniuPage(i + 1); });
        }
        showNiuniuPage(1);
        return;
    }
    const std::string picture = pictureOf(helpId_);
    if (!picture.empty()) {
        list->pushBackCustomItem(fullWidth(kDir + picture, list).get());
        return;
    }
    auto text = engine::ui::Text::create(ScriptData::Instance()->getString("zanwu"), "font/fangzhengjian.ttf", 40);
    // The list positions its own items, so the text is centred inside a holder of the list's size.
    auto holder = engine::ui::Widget::create();
    holder->setContentSize(list->getContentSize());
    text->setPosition(engine::Vec2(list->getContentSize().width / 2, list->getContentSize().height / 2));
    holder->addChild(text.get());
    list->pushBackCustomItem(holder.get());
}

void QXHelpScence::showNiuniuPage(int page)
{
    // Pages count from 1 and tabs from 0: page 2 disables tabs_[1] and enables the rest.
    for (int i = 0; i < 4; ++i)
        if (tabs_[size_t(i)]) tabs_[size_t(i)]->setEnabled(i + 1 != page);
    auto* list = pages_ ? SceneLookups::descendant<ListView>(pages_.get(), "ListView_1") : nullptr;
    if (!list) return;
    list->setVisible(true);
    list->setScrollBarEnabled(false);
    list->removeAllItems();
    list->pushBackCustomItem(fullWidth(std::string(kDir) + "nn_" + std::to_string(page) + ".png", list).get());
    list->jumpToTop();
}

void QXHelpScence::exit()
{
    // Removal may drop the last outside reference, so this one keeps the object alive until the
    // function returns.
    engine::RefPtr<engine::Node> keep(this);
    removeFromParent();
}
