#pragma once

// Cards written as text for readable tables: a face (A 2-9 T J Q K) and a suit digit 0-3, "w" the
// small joker and "W" the big joker, separated by spaces: "K3 T3 53 W".

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::uint8_t> cardsOf(const std::string& text)
{
    std::vector<std::uint8_t> out;
    static const std::string faces = "A23456789TJQK";
    for (std::size_t i = 0; i < text.size();) {
        char ch = text[i];
        if (ch == ' ') {
            ++i;
        } else if (ch == 'w' || ch == 'W') {
            out.push_back(ch == 'w' ? 0x4E : 0x4F);
            ++i;
        } else if (ch == '#' && i + 2 < text.size()) {  // a raw byte in hex: #3E
            out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 3;
        } else {
            auto f = faces.find(ch);
            int suit = (i + 1 < text.size()) ? text[i + 1] - '0' : 0;
            out.push_back(static_cast<std::uint8_t>((suit << 4) | (f == std::string::npos ? 0 : f + 1)));
            i += 2;
        }
    }
    return out;
}

inline std::vector<std::uint8_t> sortedDesc(std::vector<std::uint8_t> v, int (*rank)(std::uint8_t))
{
    for (std::size_t i = 0; i < v.size(); ++i)
        for (std::size_t j = i + 1; j < v.size(); ++j)
            if (rank(v[j]) > rank(v[i]) || (rank(v[j]) == rank(v[i]) && v[j] > v[i])) std::swap(v[i], v[j]);
    return v;
}
