// The 3D look of the mahjong table: the wall around the middle, the dice at a deal's start and the
// 3D cloth. The tiles in the seats keep their one look.

#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Sprite.h"
#include "games/mahjong/view/QXMJGameScence.h"

namespace QXMJ {

using engine::Node;
using engine::SceneLookups;

namespace {

// A side's stacks run along it from its start; the upper tile of a stack sits a little higher.
struct SideLayout {
    float stepX, stepY;  // from one stack to the next
    float upX, upY;      // from the lower tile of a stack to the upper
};
// The sides run right, up, left and down in turn, and in each of them the upper tile is raised by
// 8.
constexpr SideLayout kSideLayouts[QXMJWall::kSides] = {
    {24, 0, 0, 8}, {0, 22, 0, 8}, {-24, 0, 0, 8}, {0, -22, 0, 8},
};

}  // namespace

// A replay is drawn flat whatever the stored setting says.
bool QXMJGameScence::threeD() const
{
    return !replay_ && engine::SettingsStore::instance().getBool("3DMode", false);
}

// The setting is written before the redraws, because both read it back through threeD(). In a
// replay the stored value still changes, but the table stays flat.
void QXMJGameScence::toggle3D()
{
    auto& store = engine::SettingsStore::instance();
    store.setBool("3DMode", !store.getBool("3DMode", false));
    store.flush();
    drawCloth();
    drawWall();
}

void QXMJGameScence::drawCloth()
{
    auto* cloth = SceneLookups::child<engine::ui::ImageView>(root_.get(), "Image_BG");
    if (!cloth) return;
    int n = engine::SettingsStore::instance().getInt("Zhuobu", 1);
    // A stored number outside 1 to 3 would name a picture that is not in the set, so it falls back
    // to 1.
    if (n < 1 || n > 3) n = 1;
    const std::string number = std::to_string(n);
    cloth->loadTexture(threeD() ? "GameQXMJ/Games/MJ3d/background" + number + ".png"
                                : "GameQXMJ/Games/gamebgtest" + number + ".png");
}

// Fills each side with copies of the tile found in the scene, which itself becomes index 0. A side
// without its node or model is left with an empty list, so code that walks wallTiles_ goes by the
// list's size and not by kTilesPerSide.
void QXMJGameScence::buildWall()
{
    Node* panel = SceneLookups::child(root_.get(), "Panel_paiQiang");
    for (int s = 0; panel && s < QXMJWall::kSides; ++s) {
        Node* side = SceneLookups::child(panel, "Image_player" + std::to_string(s));
        auto* model = side ? SceneLookups::child<engine::Sprite>(side, "Image_0") : nullptr;
        if (!model) continue;
        model->setVisible(false);
        wallTiles_[s].assign(QXMJWall::kTilesPerSide, nullptr);
        wallTiles_[s][0] = model;
        for (int j = 1; j < QXMJWall::kTilesPerSide; ++j) {
            auto tile = engine::Sprite::create(model->getFileName());
            tile->setScale(model->getScale());
            tile->setVisible(false);
            side->addChild(tile.get());
            wallTiles_[s][j] = tile.get();
        }
    }
}

engine::Node* QXMJGameScence::wallTile(int side, int index) const
{
    if (side < 0 || side >= QXMJWall::kSides || index < 0 || std::size_t(index) >= wallTiles_[side].size()) return nullptr;
    return wallTiles_[side][index];
}

// Lays the tiles out when the deal's key changes, then sets which of them show on each call. A
// hidden wall returns before the layout, so it is laid out when it is next drawn.
void QXMJGameScence::drawWall()
{
    Node* panel = SceneLookups::child(root_.get(), "Panel_paiQiang");
    if (!panel) return;
    const bool playing = model_->gameState() == GameState::Playing || model_->gameState() == GameState::Dealt;
    panel->setVisible(threeD() && playing);
    if (!panel->isVisible()) return;
    const uint8_t* dice = model_->dice();
    const std::array<int, 4> key{model_->kind(), model_->viewOfChair(model_->banker()), dice[0], dice[1]};
    // wallKey_ is stored after Start has succeeded, so a refused start is tried again at the next
    // draw. An unchanged key skips the placing.
    if (key != wallKey_ && wall_.Start(model_->kind(), key[1], dice[0], dice[1])) {
        wallKey_ = key;
        // Each side is centred on its place, its stacks laid along it.
        for (int s = 0; s < QXMJWall::kSides; ++s) {
            const SideLayout& l = kSideLayouts[s];
            const float stacks = float(wall_.perSide() / 2);
            // With a perSide() of 34 there are 17 stacks, so on the first side x0 is -24 * 16 / 2
            // = -192 and the last stack stands at +192.
            const float x0 = -l.stepX * (stacks - 1) / 2, y0 = -l.stepY * (stacks - 1) / 2;
            for (int j = 0; j < int(wallTiles_[s].size()); ++j) {
                Node* tile = wallTiles_[s][j];
                const int stack = j / 2;
                // Tiles go in pairs, upper first: indices 0 and 1 are the upper and lower tile of
                // stack 0, 2 and 3 those of stack 1.
                const bool upper = j % 2 == 0;
                tile->setPosition(x0 + l.stepX * float(stack) + (upper ? l.upX : 0), y0 + l.stepY * float(stack) + (upper ? l.upY : 0));
                // Upper tiles over lower ones; along the sides nearer the bottom of the screen in front.
                tile->setLocalZOrder((upper ? 200 : 100) + (l.stepY > 0 ? -stack : l.stepY < 0 ? stack : 0));
            }
        }
    }
    wall_.SetLeft(model_->wallLeft());
    for (int s = 0; s < QXMJWall::kSides; ++s)
        for (int j = 0; j < int(wallTiles_[s].size()); ++j) wallTiles_[s][j]->setVisible(wall_.shown(s, j));
}

// Values outside 1 to 6 are skipped one by one, so a single good value still shows its die; with
// two bad ones the dice already on the table are left alone.
void QXMJGameScence::playDice(int a, int b)
{
    if ((a < 1 || a > 6) && (b < 1 || b > 6)) return;
    Node* place = SceneLookups::child(root_.get(), "Node_dice");
    if (!place) return;
    place->removeAllChildren();
    const int values[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        if (values[i] < 1 || values[i] > 6) continue;
        char file[40];
        std::snprintf(file, sizeof file, "GameQXMJ/dice/dice%02d.csb", values[i]);
        engine::RefPtr<Node> die = engine::SceneReader::instance().load(file);
        engine::RefPtr<engine::ActionTimeline> timeline = engine::SceneReader::instance().loadTimeline(file);
        die->setPosition(i == 0 ? -40.0f : 40.0f, 0);
        place->addChild(die.get());
        if (!timeline) continue;
        Node* d = die.get();
        d->runAction(timeline);
        // The die waits kDiceLinger after its last frame and then removes itself, so nothing else
        // has to clear it. The callback is set before play starts, so that the end of the
        // animation cannot be missed.
        timeline->setLastFrameCallFunc([d] {
            d->runAction(engine::Sequence::create({engine::DelayTime::create(kDiceLinger), engine::RemoveSelf::create()}));
        });
        timeline->gotoFrameAndPlay(0, false);
    }
}

}  // namespace QXMJ
