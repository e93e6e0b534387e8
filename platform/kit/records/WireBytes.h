#pragma once

// Small helpers shared by the wire records of this folder. Every record is copied in and out with
// memcpy; a buffer pointer is never cast to a record, because a body carries no alignment.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

static_assert(std::endian::native == std::endian::little,
              "wire records are little-endian and copied as they lie in memory");

namespace records {

// Text of a fixed field: its bytes up to the first zero, never past the field, so a field the server
// filled to the brim without a terminator still reads as a bounded text.
inline std::string FixedText(const char* field, std::size_t size)
{
    const void* nul = std::memchr(field, 0, size);
    return std::string(field, nul ? static_cast<const char*>(nul) - field : size);
}

inline std::string FixedText(const uint8_t* field, std::size_t size)
{
    return FixedText(reinterpret_cast<const char*>(field), size);
}

// Writes text into a zeroed field of size bytes: at most size - 1 bytes and always a terminator.
inline void PutFixedText(char* field, std::size_t size, std::string_view text)
{
    std::memset(field, 0, size);
    if (size == 0) return;
    std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(field, text.data(), n);
}

// The first N bytes of a record, as they go on the wire (N may stop short of trailing fields).
template <std::size_t N, typename R>
std::array<uint8_t, N> BytesOf(const R& r)
{
    static_assert(sizeof(R) >= N);
    std::array<uint8_t, N> out{};
    std::memcpy(out.data(), &r, N);
    return out;
}

// A body of exactly sizeof(R) bytes as that record; nothing for any other size. The games' readers
// check every size this way before a field is looked at.
template <typename R>
std::optional<R> Exact(const void* body, std::size_t size)
{
    if (body == nullptr || size != sizeof(R)) return std::nullopt;
    R r;
    std::memcpy(&r, body, sizeof r);
    return r;
}

// Copies up to sizeof(R) bytes of the body into a zeroed record: a shorter body leaves the fields it
// does not reach at zero, a longer one is cut at the record's end.
template <typename R>
R ZeroPadded(const void* body, std::size_t size)
{
    R r;
    std::memset(&r, 0, sizeof r);
    std::memcpy(&r, body, size < sizeof r ? size : sizeof r);
    return r;
}

// Reads a T at offset of a body already known to hold it.
template <typename T>
inline T ReadAt(const uint8_t* body, std::size_t offset)
{
    T v;
    std::memcpy(&v, body + offset, sizeof(T));
    return v;
}

}  // namespace records
