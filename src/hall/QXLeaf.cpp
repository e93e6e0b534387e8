/*
 * Starts ten sprites on their falls and swaps each for a new sprite when it lands. The constructor
 * and resetLeafPos both end in playLeafAnim, whose landing callback schedules the next
 * resetLeafPos, so the cycle feeds itself. The tag, 1 to 10, is what carries over: it picks the
 * picture and the motion row, and the new sprite takes it on with the z-order.
 */
#include "hall/QXLeaf.h"

#include <cstdlib>
#include <string>

#include "engine/core/EaseActions.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/ui/Sprite.h"

namespace {

std::function<long()>& source()
{
    static std::function<long()> s;
    return s;
}

std::string pictureOf(int tag) { return "ScenceHome/texiao/GoldPic" + std::to_string(tag) + ".png"; }

// Seconds of fall, seconds of one swing, then degrees out and back. The first row turns -40 and
// then +70, so it gains 30 degrees per cycle; the second turns -80 and +80 and ends where it
// began.
const QXLeaf::Motion kMotions[QXLeaf::kPieces] = {
    {24, 5.5f, -40, 70}, {3, 3.2f, -80, 80},   {20, 4.5f, -100, 100}, {6, 2.2f, -140, 140}, {16, 2.5f, -30, 30},
    {9, 2.5f, -70, 70},  {12, 2.5f, -50, 50},  {5, 2.5f, -80, 80},    {21, 2.5f, -30, 30},  {13, 2.5f, -140, 140},
};

}  // namespace

// Tag 1 reads row 0 and tag 10 reads row 9; a tag outside that range gets row 0 instead of reading
// past the table.
const QXLeaf::Motion& QXLeaf::motionOf(int tag) { return kMotions[(tag < 1 || tag > kPieces) ? 0 : tag - 1]; }

void QXLeaf::setRandom(std::function<long()> d) { source() = std::move(d); }

long QXLeaf::draw() { return source() ? source()() : lrand48(); }

engine::RefPtr<QXLeaf> QXLeaf::create() { return engine::make<QXLeaf>(); }

QXLeaf::QXLeaf()
{
    setName("QXLeaf");
    for (int tag = 1; tag <= kPieces; ++tag) {
        auto piece = engine::Sprite::create(pictureOf(tag));
        // An anchor height of 3 lies two sprite heights above the top edge, so a rotation swings
        // the piece like a pendulum instead of spinning it in place.
        piece->setAnchorPoint(engine::Vec2(0.5f, 3.0f));
        piece->setRotation(50);
        piece->setPosition(engine::Vec2(float(draw() % 1000), 800));
        piece->setScale(0.1f);
        // The first fall is unseen.
        piece->setVisible(false);
        piece->setTag(tag);
        addChild(piece.get(), tag - 1);
        playLeafAnim(piece.get());
    }
}

void QXLeaf::playLeafAnim(engine::Node* piece)
{
    const Motion& m = motionOf(piece->getTag());
    // The callbacks hold this reference, so the piece still exists when the delayed reset reads
    // its tag. The timer key contains the tag, which gives pieces landing together separate
    // timers.
    engine::RefPtr<engine::Node> keep(piece);
    piece->runAction(engine::Sequence::create(engine::MoveTo::create(m.fall, engine::Vec2(float(draw() % 1000), 30)),
                                              engine::CallFunc::create([this, keep] {
                                                  // Replaced after this step, not from inside its own action.
                                                  scheduleOnce([this, keep](float) { resetLeafPos(keep.get()); },
                                                               "QXLeaf.reset" + std::to_string(keep->getTag()), 0);
                                              })));
    piece->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseInOut::create(engine::RotateBy::create(m.swing, m.out), 3),
                                 engine::EaseInOut::create(engine::RotateBy::create(m.swing, m.back), 3))));
    piece->runAction(engine::RepeatForever::create(engine::OrbitCamera::create(8, 1, 0, 100, 360, 45, 0)));
}

void QXLeaf::resetLeafPos(engine::Node* piece)
{
    const int tag = piece->getTag();
    const int z = piece->getLocalZOrder();
    piece->stopAllActions();
    piece->removeFromParent();
    // The order of draws matters to a fixed source: x, rotation, a scale for tags 1 to 5 only,
    // then the landing x in playLeafAnim.
    const float x = float(draw() % 1300);
    const float rotation = float(draw() % 100);
    auto fresh = engine::Sprite::create(pictureOf(tag));
    // A draw of 150 gives 50 / 300, about 0.17; the largest result is 0.33.
    fresh->setScale(tag <= 5 ? float(draw() % 100) / 300.0f : 0.2f);
    fresh->setAnchorPoint(engine::Vec2(0.5f, 3.0f));
    fresh->setRotation(rotation);
    fresh->setPosition(engine::Vec2(x, 750));
    fresh->setVisible(true);
    fresh->setTag(tag);
    addChild(fresh.get(), z);
    playLeafAnim(fresh.get());
}
