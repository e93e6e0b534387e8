/*
 * Turns a server mask of operations into the buttons and choices to show, and each press into the
 * command to send. Plain, Gang and LiangOnly build the offer; the Press and Choose methods only
 * read it. A press that still has several choices returns nullopt, and the matching Choose method
 * then completes it.
 */
#include "games/mahjong/model/QXMJOffer.h"

#include <algorithm>

namespace QXMJ {
namespace {

// The kind tells where the offered tile c sits in the run. For 0x15, WIK_LEFT gives 15 16 17,
// WIK_CENTER 14 15 16 and WIK_RIGHT 13 14 15, all in hex. Nothing is checked against the suit's
// ends, so the mask must hold only runs that exist.
ChiChoice Run(uint32_t kind, uint8_t c)
{
    switch (kind) {
    case WIK_LEFT: return {kind, {c, uint8_t(c + 1), uint8_t(c + 2)}};
    case WIK_CENTER: return {kind, {uint8_t(c - 1), c, uint8_t(c + 1)}};
    default: return {kind, {uint8_t(c - 2), uint8_t(c - 1), c}};
    }
}

// The choice panel lists the highest run first; the button's laizi look follows the first kind
// present in the order lowest, middle, highest.
void FillChi(QXMJOffer& o, uint8_t laizi)
{
    for (uint32_t kind : {WIK_RIGHT, WIK_CENTER, WIK_LEFT})
        if (o.mask & kind) o.chiChoices.push_back(Run(kind, o.tile));
    for (uint32_t kind : {WIK_LEFT, WIK_CENTER, WIK_RIGHT}) {
        if (!(o.mask & kind)) continue;
        const ChiChoice run = Run(kind, o.tile);
        // A laizi of 0 means there is none, so the look stays off.
        o.chiLaiziLook = laizi != 0 && std::find(std::begin(run.tiles), std::end(run.tiles), laizi) != std::end(run.tiles);
        break;
    }
}

}  // namespace

QXMJOffer QXMJOffer::Plain(uint32_t mask, uint8_t tile, OfferSource source, bool passAllowed, uint8_t laizi)
{
    QXMJOffer o;
    if (mask == 0) return o;
    o.shown = true;
    o.source = source;
    o.mask = mask;
    o.tile = tile;
    o.pass = passAllowed;
    o.liang = (mask & WIK_LIANG) != 0;
    o.chi = (mask & kChiMask) != 0;
    o.peng = (mask & WIK_PENG) != 0;
    // Either bit lights the same button. gangChoices stays empty in this layout, so PressGang
    // names the offered tile.
    o.gang = (mask & (WIK_GANG | WIK_SPECIAL_GANG)) != 0;
    o.hu = (mask & kHuMask) != 0;
    if (o.chi) FillChi(o, laizi);
    // Compares the whole mask, not one bit: a gang offered together with anything else keeps its
    // pass button.
    if (mask == WIK_GANG && source == OfferSource::OwnTurn) o.pass = false;
    return o;
}

QXMJOffer QXMJOffer::Gang(uint32_t mask, uint8_t tile, const GangCandidates& candidates)
{
    QXMJOffer o;
    if (mask == 0) return o;
    o.shown = true;
    o.gangLayout = true;
    o.mask = mask;
    o.tile = tile;
    o.liang = (mask & WIK_LIANG) != 0;
    // In this layout pass appears only beside a hu.
    o.pass = (mask & kHuMask) != 0;
    o.chi = (mask & kChiMask) != 0;
    o.peng = (mask & WIK_PENG) != 0;
    o.gang = (mask & WIK_GANG) != 0;
    o.hu = (mask & kHuMask) != 0;
    if (o.chi) FillChi(o, 0);
    if (o.gang)
        for (uint8_t c : candidates) o.gangChoices.push_back(c);
    if (mask == WIK_GANG) o.pass = false;
    return o;
}

QXMJOffer QXMJOffer::LiangOnly()
{
    QXMJOffer o;
    o.shown = true;
    o.mask = WIK_LIANG;
    o.liang = true;
    o.liangCancel = true;
    return o;
}

std::optional<OperateCommand> QXMJOffer::PressPass() const
{
    if (!pass) return std::nullopt;
    return OperateCommand{WIK_NULL, 0};
}

std::optional<OperateCommand> QXMJOffer::PressPeng() const
{
    if (!peng) return std::nullopt;
    return OperateCommand{WIK_PENG, 0};
}

std::optional<OperateCommand> QXMJOffer::PressHu() const
{
    if (!hu) return std::nullopt;
    // Whichever bit of kHuMask lit the button, the command sent is WIK_CHI_HU.
    return OperateCommand{WIK_CHI_HU, 0};
}

std::optional<OperateCommand> QXMJOffer::PressChi() const
{
    if (!chi || chiChoices.size() != 1) return std::nullopt;
    return OperateCommand{chiChoices.front().kind, 0};
}

// A gang on somebody else's discard names the discard; an own-turn gang the candidate chosen.
std::optional<OperateCommand> QXMJOffer::PressGang() const
{
    if (!gang || gangChoices.size() > 1) return std::nullopt;
    return OperateCommand{WIK_GANG, gangChoices.empty() ? tile : gangChoices.front()};
}

std::optional<OperateCommand> QXMJOffer::ChooseChi(uint32_t kind) const
{
    // Only listed runs are accepted, and the list is filled only when chi is offered, so chi needs
    // no test of its own.
    for (const ChiChoice& c : chiChoices)
        if (c.kind == kind) return OperateCommand{kind, 0};
    return std::nullopt;
}

std::optional<OperateCommand> QXMJOffer::ChooseGang(uint8_t candidate) const
{
    // With an empty candidate list this refuses every tile; such a gang goes through PressGang.
    if (!gang || std::find(gangChoices.begin(), gangChoices.end(), candidate) == gangChoices.end())
        return std::nullopt;
    return OperateCommand{WIK_GANG, candidate};
}

}  // namespace QXMJ
