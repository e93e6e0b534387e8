#pragma once

// The player card, opened by clicking a player's head at a table: name, id and diamonds (shown on the
// player's own card only), a kick button for the room owner, and seven interaction buttons that throw
// an emote at the shown player, or from the own card at every other player of the table.
//
// It sits beside the confirm box (PopScence): opening the card closes the box first, without calling
// either of its operations, and closes any card before it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "framework/screen/NodeSingleton.h"

class GameBase;

namespace QX {

class PopPlayerCard : public engine::Node, public NodeSingleton<PopPlayerCard> {
public:
    static constexpr const char* kCardFile = "platform/HeadNode/HeadNode.csb";
    static constexpr int kCardZ = 18;
    static constexpr float kPopIn = 0.2f;
    static constexpr int kInteractions = 7;

    PopPlayerCard() = default;

    void showIPInfo(bool isSelf, const std::string& nickname, uint32_t userId, int32_t diamonds,
                    const std::string& headUrl, engine::Node* seatHeadNode);
    void setGameBasePoint(GameBase* scene) { scene_ = scene; }
    void setOtherUserID(std::vector<uint32_t> ids) { others_ = std::move(ids); }
    void ShowOrHideBtnTiRen(bool show);
    void setIsForbidJiaoHu(bool forbid) { forbid_ = forbid; }
    void removePlayerInfoCab();
    void HideAll();
    void redownLoadCallBack(int code, const std::string& url, uint32_t userId, engine::Node* node);
    // An interaction button of type 0 to 6 was clicked.
    void interact(int type);

    engine::Node* card() const { return card_.get(); }
    uint32_t shownUserId() const { return userId_; }
    const char* typeName() const override { return "PopPlayerCard"; }

private:
    void requestHead();
    std::function<void(int)> headCallback(const std::string& url, uint32_t userId);

    GameBase* scene_ = nullptr;
    std::vector<uint32_t> others_;
    bool forbid_ = false;
    engine::RefPtr<engine::Node> card_;
    engine::Node* kick_ = nullptr;
    bool isSelf_ = false;
    uint32_t userId_ = 0;
    int32_t diamonds_ = 0;
    std::string headUrl_;
    engine::Node* seatHead_ = nullptr;
};

}  // namespace QX
