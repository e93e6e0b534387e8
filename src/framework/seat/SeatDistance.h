#pragma once

// How far apart two seated players are, as the location panels of every table show it: metres up to
// a kilometre, then kilometres to one decimal, from the script table's "GPSTipsMetre" and
// "GPSTipsKilometre"; a pair closer than kNearMetres is marked.

#include <functional>
#include <string>

class GamePlayer;

namespace QX {

constexpr double kNearMetres = 200;

constexpr bool DistanceIsFar(double metres) { return metres > kNearMetres; }

// Between the two players' last location fixes.
double DistanceBetween(const GamePlayer& a, const GamePlayer& b);

std::string DistanceText(double metres);
// The same with the texts from `text` (by script key).
std::string DistanceText(double metres, const std::function<std::string(const std::string& key)>& text);

}  // namespace QX
