/*
 * Gives a test a folder of its own and turns bytes into strings and back. File contents pass
 * through std::string in both directions, so a byte vector written here can be compared after
 * reading with a plain equality.
 */
#pragma once

// Helpers shared by the services tests: a scratch folder per test and hex conversion.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace qxtest {

class ScratchDir : public testsupport::TempFolder {
public:
    ScratchDir() : TempFolder("services") {}
    void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        // Built from an iterator pair, so a zero byte does not end the content early.
        write(name, std::string(bytes.begin(), bytes.end()));
    }
    std::string read(const std::string& name) const
    {
        // The name is appended directly, so path() has to end in a separator. A file that cannot
        // be opened reads as an empty string.
        std::ifstream in(path() + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

inline std::vector<uint8_t> fromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    // "0aff" gives {10, 255}. An odd last digit is dropped, and std::stoi throws when a pair does
    // not start with a hex digit.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

inline std::string toHex(const std::vector<uint8_t>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        // High half first: 0xAF gives 10, then 15, so "af".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

inline std::vector<uint8_t> bytesOf(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace qxtest
