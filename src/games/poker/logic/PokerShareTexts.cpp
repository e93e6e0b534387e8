/*
 * Builds the title and body of a room invitation by looking up templates and filling their marks.
 * The two table functions turn the room's choices into slots, and RoomShareText puts the common
 * slots around them. Position carries the meaning, so an unknown value is passed as an empty slot
 * and not left out.
 */
#include "games/poker/logic/PokerShareTexts.h"

namespace TestGame {
namespace {

Slot keyText(const Slot& key, const TextOf& text) { return key ? Slot(text(*key)) : std::nullopt; }

}  // namespace

ShareText RoomShareText(const std::string& titleKey, const std::string& textKey, const ShareRoom& room,
                        const std::vector<Slot>& tableSlots, const TextOf& text)
{
    ShareText s;
    s.title = FillMarks(text(titleKey), {std::to_string(room.roomNumber)});
    // The order here must match the marks in the template. A doudizhu room with pay type 1, round
    // choice 2, base score 1 and two players gives the RoomTypeAA text, 12, 1, 2 and 1.
    std::vector<Slot> slots{keyText(PayTypeKey(room.payType), text)};
    slots.insert(slots.end(), tableSlots.begin(), tableSlots.end());
    slots.push_back(std::to_string(room.seated));
    slots.push_back(std::to_string(3 - room.seated));
    s.body = FillMarks(text(textKey), slots);
    return s;
}

// Doudizhu: hands (6 for choice 0, 12 for choice 2) and the base score.
ShareText DDZShareText(const ShareRoom& room, const TextOf& text)
{
    // Another round choice gives an empty slot, so the base score still lands on its own mark.
    const Slot hands = room.roundIndex == 0 ? Slot("6") : room.roundIndex == 2 ? Slot("12") : std::nullopt;
    return RoomShareText("DDZRoomTitle", "DDZRoomInfo", room, {hands, std::to_string(room.baseScore)}, text);
}

// Paodekuai: rounds (8, 16, else 4), the hand size and the texts of rules 0x80 and 0x100.
ShareText PDKShareText(const ShareRoom& room, int handSize, const TextOf& text)
{
    const int rounds = room.roundIndex == 0 ? 8 : room.roundIndex == 1 ? 16 : 4;
    return RoomShareText("PDKRoomTitle", "PDKRoomInfo", room,
                         {std::to_string(rounds), std::to_string(handSize),
                          (room.rule & 0x80) ? Slot(text("PDKRoomRule7")) : std::nullopt,
                          (room.rule & 0x100) ? Slot(text("PDKRoomRule8")) : std::nullopt},
                         text);
}

}  // namespace TestGame
