#pragma once

// Helpers of the record tests of this folder.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace recordtest {

using Bytes = std::vector<uint8_t>;

// Packed fields are read by value: a reference to one may be misaligned.
template <typename T>
T v(T x)
{
    return x;
}

template <std::size_t N>
Bytes vec(const std::array<uint8_t, N>& a)
{
    return Bytes(a.begin(), a.end());
}

}  // namespace recordtest
