#pragma once

// Cards written as text for the tables: "3 4 10 J Q K A 2 sj bj", and "w" for the next card of the wild
// face. Each face takes its colours in order, so a hand never holds the same byte twice.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace pokertest {

using BYTE = std::uint8_t;

inline int FaceOf(const std::string& t)
{
    if (t == "A") return 1;
    if (t == "J") return 11;
    if (t == "Q") return 12;
    if (t == "K") return 13;
    return std::stoi(t);
}

inline std::vector<BYTE> Cards(const std::string& text, int wildFace = 0)
{
    std::vector<BYTE> out;
    int used[16] = {};
    std::istringstream in(text);
    std::string t;
    while (in >> t) {
        if (t == "sj") out.push_back(0x4E);
        else if (t == "bj") out.push_back(0x4F);
        else {
            int face = t == "w" ? wildFace : FaceOf(t);
            out.push_back(static_cast<BYTE>((used[face]++ % 4) << 4 | face));
        }
    }
    return out;
}

inline std::string FaceName(int face)
{
    static const char* names[] = {"?", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    return face >= 0 && face <= 13 ? names[face] : "?";
}

// Shown cards as text: a substitute card is "~" and its face; colours are dropped.
inline std::string Names(const BYTE* cards, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i) s += ' ';
        BYTE c = cards[i];
        if (c == 0x4E) s += "sj";
        else if (c == 0x4F) s += "bj";
        else if ((c >> 4) == 5) {
            s += '~';
            s += FaceName(c & 0x0F);
        }
        else s += FaceName(c & 0x0F);
    }
    return s;
}

inline std::string Names(const std::vector<BYTE>& v) { return Names(v.data(), static_cast<int>(v.size())); }

}  // namespace pokertest
