#include "games/poker/logic/PokerShareTexts.h"

#include <optional>
#include <vector>

namespace TestGame {
namespace {

std::optional<std::string> keyText(const std::optional<std::string>& key, const TextOf& text)
{
    return key ? std::optional<std::string>(text(*key)) : std::nullopt;
}

}  // namespace

ShareText DDZShareText(const ShareRoom& room, const TextOf& text)
{
    ShareText s;
    s.title = FillMarks(text("DDZRoomTitle"), {std::to_string(room.roomNumber)});
    const std::optional<std::string> hands =
        room.roundIndex == 0 ? std::optional<std::string>("6") : room.roundIndex == 2 ? std::optional<std::string>("12") : std::nullopt;
    s.body = FillMarks(text("DDZRoomInfo"), {keyText(PayTypeKey(room.payType), text), hands, std::to_string(room.baseScore),
                                             std::to_string(room.seated), std::to_string(3 - room.seated)});
    return s;
}

ShareText PDKShareText(const ShareRoom& room, int handSize, const TextOf& text)
{
    ShareText s;
    s.title = FillMarks(text("PDKRoomTitle"), {std::to_string(room.roomNumber)});
    const int rounds = room.roundIndex == 0 ? 8 : room.roundIndex == 1 ? 16 : 4;
    s.body = FillMarks(text("PDKRoomInfo"),
                       {keyText(PayTypeKey(room.payType), text), std::to_string(rounds), std::to_string(handSize),
                        (room.rule & 0x80) ? std::optional<std::string>(text("PDKRoomRule7")) : std::nullopt,
                        (room.rule & 0x100) ? std::optional<std::string>(text("PDKRoomRule8")) : std::nullopt,
                        std::to_string(room.seated), std::to_string(3 - room.seated)});
    return s;
}

}  // namespace TestGame
