/*
 * Fetches a table's notices from the web service and shows them. Each reply refills the list, in
 * which position decides the role: entry 0 scrolls in the strip and entry 1 is the urgent notice
 * with its time window. UpdateState then shows the banner and runs a refresh timer while the
 * window is open, and each tick sends the next request, closing the loop. ComparativeTime must run
 * before LastTime, IsEmergencyNotice or ShowPrompt give useful results, since it fills the end
 * fields they read.
 */
#include "framework/notice/GameNotice.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "framework/web/TWWebReq.h"
#include "framework/web/WebSettings.h"
#include "kit/util/ScriptData.h"

using engine::RefPtr;
using engine::SceneLookups;

namespace {

// Tags let the banner and the prompt stop their own running animation without touching other
// actions on the node.
constexpr int kActionBanner = 0x4e01;
constexpr int kActionPrompt = 0x4e02;

// Empty fields are kept, so "5--7" gives three fields and an empty text gives one empty field. The
// result therefore has at least one element, and callers check for six before using the helpers
// below.
std::vector<std::string> splitFields(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t dash = text.find('-', start);
        out.push_back(text.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    return out;
}

// The leading decimal number of a field; 0 when it has none.
int number(const std::string& text)
{
    // from_chars leaves the value untouched on failure, so this start value is also the result for
    // a number too large for int.
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Packs a date into one comparable integer: 2024, 5 and 1 give 20240000 + 500 + 1 = 20240501.
// Needs at least three fields; secondsOf needs six.
int dateOf(const std::vector<std::string>& f) { return number(f[0]) * 10000 + number(f[1]) * 100 + number(f[2]); }
int secondsOf(const std::vector<std::string>& f) { return number(f[3]) * 3600 + number(f[4]) * 60 + number(f[5]); }
int today(const engine::LocalDateTime& t) { return t.year * 10000 + t.month * 100 + t.day; }

std::string memberText(const rapidjson::Value& v, const char* key)
{
    // HasMember, not FindMember: comparing rapidjson's member iterators is ambiguous in C++20.
    if (!v.HasMember(key) || !v[key].IsString()) return std::string();
    return std::string(v[key].GetString(), v[key].GetStringLength());
}

}  // namespace

// The nodes are built before the request is sent, because the reply handlers write into them.
RefPtr<GameNotice> GameNotice::create(int messageType, int gameId)
{
    auto notice = engine::make<GameNotice>();
    notice->messageType_ = messageType;
    notice->gameId_ = gameId;
    notice->build();
    notice->sendRequest();
    return notice;
}

RefPtr<GameNotice> GameNotice::create() { return engine::make<GameNotice>(); }

GameNotice::GameNotice() = default;

GameNotice::~GameNotice()
{
    // A reply that arrives after the notice is gone must find no callback.
    if (QX::TWWebReq::hasInstance())
        for (int number : pending_) QX::TWWebReq::instance()->deleteDecumentCallBack(number);
    // The timer's function captures this, so it must not outlive the node.
    unschedule(kRefreshKey);
}

// Loads the scene and keeps plain pointers to the nodes the handlers fill; the scene root, added
// as a child, keeps them alive. A missing panel makes the lookups fall back to the root. The
// strip, the banner and the prompt start hidden until there is something to show.
void GameNotice::build()
{
    RefPtr<engine::Node> root = engine::SceneReader::instance().load(kSceneFile);
    root->setPosition(640, 360);
    addChild(root.get());
    panel_ = SceneLookups::descendant(root.get(), "Panel_Notice");
    engine::Node* base = panel_ ? panel_ : root.get();
    tips_ = SceneLookups::descendant(base, "Image_tips");
    time_ = SceneLookups::descendant(base, "AtlasLabel_Time");
    urgent_ = SceneLookups::descendant(base, "Panel_urgent");
    if (urgent_) {
        urgentImage_ = SceneLookups::descendant(urgent_, "Image_urgent");
        urgentLabel_ = SceneLookups::descendant(urgent_, "Text_urgent");
    }
    prompt_ = SceneLookups::descendant(base, "Image_Tishi");
    if (tips_) tips_->setVisible(false);
    if (urgent_) urgent_->setVisible(false);
    if (prompt_) {
        prompt_->setVisible(false);
        if (auto* w = dynamic_cast<engine::ui::Widget*>(prompt_)) {
            w->setTouchEnabled(true);
            w->addClickEventListener([this](engine::Ref*) { hidePrompt(); });
        }
    }
}

void GameNotice::sendRequest()
{
    char path[128];
    std::snprintf(path, sizeof path, kRequestPath, messageType_, gameId_);
    // The number is known only after the call returns; the callback finds it through the list.
    auto slot = std::make_shared<int>(0);
    int number = QX::TWWebReq::instance()->sendRequestDocument(
        QX::WebSettings::url(path), [this, slot](rapidjson::Document* reply) {
            pending_.erase(std::remove(pending_.begin(), pending_.end(), *slot), pending_.end());
            if (reply != nullptr) {
                onNoticeReply(*reply);
            } else {
                // A failed request is handled as a JSON null: it is not an object, so the notice
                // list ends up empty and the strip is hidden.
                rapidjson::Value none;
                onNoticeReply(none);
            }
        });
    *slot = number;
    pending_.push_back(number);
}

engine::LocalDateTime GameNotice::now() const
{
    engine::Engine* e = engine::Engine::instance();
    return e ? e->clock().localTime() : engine::LocalDateTime{};
}

void GameNotice::onNoticeReply(const rapidjson::Value& reply)
{
    notices_.clear();
    if (reply.IsObject()) {
        if (reply.HasMember("Message") && reply["Message"].IsArray()) {
            for (const auto& item : reply["Message"].GetArray()) {
                // Skipped items take no place in the list, so the roles of entries 0 and 1 are
                // counted over the valid objects only.
                if (!item.IsObject()) continue;
                notices_.push_back({memberText(item, "status"), memberText(item, "content"),
                                    memberText(item, "StartTime"), memberText(item, "EndTime")});
            }
        }
    }
    showPlainNotice();
    if (notices_.size() >= 2) {
        if (auto* atlas = dynamic_cast<engine::ui::TextAtlas*>(time_)) atlas->setString(notices_[1].endTime);
    }
    UpdateState();
}

void GameNotice::showPlainNotice()
{
    if (notices_.empty() || notices_[0].content.empty()) {
        if (tips_) tips_->setVisible(false);
        return;
    }
    if (notices_[0].status != "1" || !tips_) return;
    tips_->setVisible(true);
    // One game id gets the strip at height 568 instead of 700.
    tips_->setPositionY(gameId_ == kStripKindLow ? 568 : 700);
    engine::Node* bg = SceneLookups::descendant(tips_, "Panel_text_bg");
    auto* text = bg ? SceneLookups::descendant<engine::ui::Text>(bg, "tip") : nullptr;
    if (!text) return;
    text->setString(notices_[0].content);
    float width = text->getContentSize().width;
    float startX = bg->getContentSize().width;
    float y = std::floor(text->getPositionY());
    // Every refresh comes through here again; without this stop a second endless scroll would
    // fight the first over the position.
    text->stopAllActions();
    text->setPosition(startX, y);
    // The text runs from the right edge of the background until it has fully left on the left
    // side, then jumps back. Longer texts get more time: a width of 500 takes 500 / 250 + 10 = 12
    // seconds.
    auto scroll = engine::Sequence::create(engine::MoveTo::create(width / 250 + 10, {-width, y}),
                                           engine::Place::create({startX, y}));
    text->runAction(engine::RepeatForever::create(scroll));
}

// Tells whether the urgent notice's window is open now, with both ends included. It also stores
// the split end time in endFields_, which the other time methods and the prompt read.
bool GameNotice::ComparativeTime()
{
    if (notices_.size() < 2) return false;
    const NoticeMessage& n = notices_[1];
    if (number(n.status) == 0 || n.startTime.empty() || n.endTime.empty()) return false;
    std::vector<std::string> start = splitFields(n.startTime);
    endFields_ = splitFields(n.endTime);
    if (start.size() < 6 || endFields_.size() < 6) return false;
    engine::LocalDateTime t = now();
    int day = dateOf(start);
    // Both ends must fall on today's date, which is why comparing seconds of the day is enough
    // below; a window crossing midnight never counts as open.
    if (day != dateOf(endFields_) || day != today(t)) return false;
    int at = t.hour * 3600 + t.minute * 60 + t.second;
    return secondsOf(start) <= at && at <= secondsOf(endFields_);
}

// Minutes left until the end, counting the current one, with seconds ignored. For an end of 12:30
// at 12:25 this is 750 - 745 + 1 = 6; it is 1 in the final minute and 0 or less afterwards.
int GameNotice::LastTime()
{
    if (endFields_.size() < 6) return 0;
    engine::LocalDateTime t = now();
    return number(endFields_[3]) * 60 + number(endFields_[4]) - (t.hour * 60 + t.minute) + 1;
}

bool GameNotice::IsEmergencyNotice()
{
    engine::LocalDateTime t = now();
    if (endFields_.size() < 6 || dateOf(endFields_) != today(t)) return false;
    // Unsigned on purpose: a notice already past its end (negative minutes) is no longer urgent.
    return static_cast<unsigned>(LastTime() - 1) <= kUrgentMinutes;
}

// Shows the banner and picks the refresh interval: 30 seconds when at most 9 minutes remain, 180
// otherwise. With an end of 12:30 the faster rate applies from 12:21.
void GameNotice::UpdateState()
{
    if (!ComparativeTime()) return;
    showUrgentBanner();
    float interval = static_cast<unsigned>(LastTime() - 1) <= kUrgentMinutes ? kUrgentRefresh : kNormalRefresh;
    // An unchanged interval leaves the running timer alone, so a reply does not restart its
    // countdown.
    if (interval == refreshInterval_) return;
    refreshInterval_ = interval;
    schedule([this](float) { onRefreshTick(); }, kRefreshKey, interval);
}

void GameNotice::onRefreshTick()
{
    if (!ComparativeTime()) {
        unschedule(kRefreshKey);
        // Zero marks the timer as stopped; otherwise UpdateState would see an unchanged interval
        // and not schedule it again if a later reply opens a new window.
        refreshInterval_ = 0;
    }
    // Sent even when the window has just closed, so one last reply can still bring a new notice.
    sendRequest();
}

// Requires at least two notices, which UpdateState ensures by calling ComparativeTime first.
void GameNotice::showUrgentBanner()
{
    const NoticeMessage& n = notices_[1];
    if (n.content.empty()) {
        if (urgent_) urgent_->setVisible(false);
        return;
    }
    if (n.status != "1") return;
    urgentText_ = n.content;
    std::size_t mark = urgentText_.find('#');
    // Only the first "#" is replaced by the minutes left: with 6 left, "closing in # min" becomes
    // "closing in 6 min".
    if (mark != std::string::npos) urgentText_.replace(mark, 1, std::to_string(LastTime()));
    if (!urgent_) return;
    urgent_->setVisible(true);
    if (auto* label = dynamic_cast<engine::ui::Text*>(urgentLabel_)) {
        label->setString(urgentText_);
        if (urgentImage_) {
            engine::Size s = urgentImage_->getContentSize();
            // The background follows the text width, with 200 units to spare, and keeps its
            // height.
            urgentImage_->setContentSize({label->getContentSize().width + 200, s.height});
        }
    }
    urgent_->stopActionByTag(kActionBanner);
    engine::Vec2 kept{urgent_->getPositionX(), urgent_->getPositionY()};
    urgent_->setScale(0.1f);
    // One pass takes 1.5 + 3 + 1.5 = 6 seconds: grow and fade in, drift up, shrink and fade out.
    // The final Place puts the node back where the run began; four passes make 24 seconds before
    // the banner hides.
    auto once = engine::Sequence::create(
        engine::Spawn::create(engine::FadeIn::create(1.5f), engine::ScaleTo::create(1.5f, 1.0f),
                              engine::MoveTo::create(1.5f, {640, 300})),
        engine::MoveTo::create(3.0f, {640, 500}),
        engine::Spawn::create(engine::FadeOut::create(1.5f), engine::ScaleTo::create(1.5f, 0.1f),
                              engine::MoveTo::create(1.5f, {640, 600})),
        engine::Place::create(kept));
    auto all = engine::Sequence::create(engine::Repeat::create(once, 4), engine::Hide::create());
    all->setTag(kActionBanner);
    urgent_->runAction(all);
}

void GameNotice::ShowPrompt()
{
    auto field = [this](std::size_t i) { return i < endFields_.size() ? endFields_[i] : std::string(); };
    auto* label = prompt_ ? SceneLookups::descendant<engine::ui::Text>(prompt_, "Text_tishi0") : nullptr;
    std::string pattern = label ? label->getString() : std::string();
    // Setting the label overwrites its placeholders, so the pattern is saved the first time and
    // later prompts are filled from the saved copy.
    if (label && promptPattern_.empty()) promptPattern_ = pattern;
    promptText_ = utility::fillPlaceholders(promptPattern_.empty() ? pattern : promptPattern_,
                                            {field(0), field(1), field(2), field(3), field(4)});
    engine::log("GameNotice::ShowPrompt %s", promptText_.c_str());
    if (!prompt_) return;
    label->setString(promptText_);
    prompt_->stopActionByTag(kActionPrompt);
    prompt_->setVisible(true);
    prompt_->setScale(0.1f);
    // Visible for 11 seconds in all, unless a click starts hidePrompt, which stops this sequence
    // by its tag first.
    auto show = engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.0f), engine::DelayTime::create(10.0f),
                                         engine::ScaleTo::create(0.5f, 0.1f), engine::Hide::create());
    show->setTag(kActionPrompt);
    prompt_->runAction(show);
}

void GameNotice::hidePrompt()
{
    if (!prompt_) return;
    prompt_->stopActionByTag(kActionPrompt);
    auto hide = engine::Sequence::create(engine::ScaleTo::create(0.5f, 0.1f), engine::Hide::create());
    hide->setTag(kActionPrompt);
    prompt_->runAction(hide);
}

void GameNotice::loadTalkNode()
{
    RefPtr<engine::Node> tip = engine::SceneReader::instance().load(kTalkTipFile);
    tip->setPosition(640, 360);
    addChild(tip.get());
    // The tip removes itself from this node after two seconds, so no pointer to it is kept.
    tip->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::RemoveSelf::create()));
}
