#pragma once

// The operations offered to the local player and what each press sends: the row of operation
// buttons, the chi choice and the gang choice, without widgets.
//
// Two layouts exist. The plain one serves every offer without a gang candidate list; the gang one an
// own-turn offer with the gang bit and candidates. Pass is always offered on another player's
// discard (declining there must never need a discard out of turn); on the own turn a lone gang offer
// hides it, since a discard declines it.

#include "games/mahjong/protocol/QXMJProtocol.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace QXMJ {

enum class OfferSource : uint8_t {
    OwnTurn,         // a draw, a tian hu, a snapshot of the own turn
    OthersDiscard,   // sub 104: somebody else's discard
};

struct ChiChoice {
    uint32_t kind = 0;  // WIK_LEFT, WIK_CENTER or WIK_RIGHT
    uint8_t tiles[3] = {};
};

struct OperateCommand {
    uint32_t code = 0;
    uint8_t tile = 0;
    bool operator==(const OperateCommand&) const = default;
};

struct QXMJOffer {
    bool shown = false;
    bool gangLayout = false;
    OfferSource source = OfferSource::OwnTurn;
    uint32_t mask = 0;
    uint8_t tile = 0;  // the offered tile
    bool pass = false, liang = false, liangCancel = false, chi = false, peng = false, gang = false, hu = false;
    bool chiLaiziLook = false;        // one of the chi runs holds the laizi
    std::vector<ChiChoice> chiChoices;  // in the order the choice panel lists them
    std::vector<uint8_t> gangChoices;   // every candidate the server offered, in its order

    // Lays out an offer. A mask of 0 offers nothing.
    static QXMJOffer Plain(uint32_t mask, uint8_t tile, OfferSource source, bool passAllowed, uint8_t laizi);
    static QXMJOffer Gang(uint32_t mask, uint8_t tile, const GangCandidates& candidates);
    // Only the two liang buttons (sub 114 and snapshots with a liang state).
    static QXMJOffer LiangOnly();

    // What a press sends; nullopt when the press opens a choice instead (or the button is not offered).
    std::optional<OperateCommand> PressPass() const;
    std::optional<OperateCommand> PressPeng() const;
    std::optional<OperateCommand> PressHu() const;
    std::optional<OperateCommand> PressChi() const;
    std::optional<OperateCommand> PressGang() const;
    bool ChiNeedsChoice() const { return chi && chiChoices.size() > 1; }
    bool GangNeedsChoice() const { return gang && gangChoices.size() > 1; }
    std::optional<OperateCommand> ChooseChi(uint32_t kind) const;
    std::optional<OperateCommand> ChooseGang(uint8_t candidate) const;
};

}  // namespace QXMJ
