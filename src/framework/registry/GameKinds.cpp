/*
 * Holds the kind rows in one constexpr array that find() walks front to back, so the pointers it
 * returns and the span from all() stay valid for the whole run.
 */
#include "framework/registry/GameKinds.h"

#include <array>

namespace QX {

namespace {
constexpr uint32_t kOld = 0x06060003;
constexpr uint32_t kNew = 0x06070103;

// The size is part of the type: a 17th row needs it raised.
constexpr std::array<GameKind, 16> kKinds{{
    {360, 4, kNew, "MJGame"},   {361, 4, kNew, "MJGame"}, {362, 4, kNew, "MJGame"},
    {364, 4, kNew, "MJGame"},   {365, 4, kNew, "MJGame"}, {366, 4, kNew, "MJGame"},
    {367, 4, kNew, "MJGame"},   {26, 6, kOld, "NNGame"},  {28, 3, kOld, "PDK"},
    {211, 3, kNew, "DDZ"},      {217, 4, kNew, "510KGame"}, {226, 5, kNew, "GDY"},
    {251, 4, kNew, "DaGong"},   {253, 3, kNew, "3RDaGong"}, {415, 3, kNew, "Paohuzi"},
    {417, 3, kNew, "dayezipai"},
}};
}  // namespace

namespace GameKinds {

std::span<const GameKind> all() { return kKinds; }

const GameKind* find(uint16_t kindId)
{
    for (const GameKind& k : kKinds)
        if (k.kind == kindId) return &k;
    return nullptr;
}

}  // namespace GameKinds

}  // namespace QX
