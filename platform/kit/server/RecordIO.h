#pragma once

// Reading records from outside: sizes are checked before any field is read, records are copied
// with memcpy (a body pointer is never cast to a record), texts stop at their field's end.

#include "kit/server/GameRecords.h"

struct CMD_GF_Private_Room_Info;
struct CMD_GF_Private_End_Info;

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace kit {

// Copies a body of exactly sizeof(T) bytes; false (out untouched) for any other size.
template <typename T>
bool readExact(const void* data, std::size_t size, T& out)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (data == nullptr || size != sizeof(T)) return false;
    std::memcpy(&out, data, sizeof(T));
    return true;
}

// Copies what a body holds of a T and zeroes the rest: for replies whose missing tail counts as zero.
template <typename T>
T readPadded(const void* data, std::size_t size)
{
    static_assert(std::is_trivially_copyable_v<T>);
    T out;
    std::memset(&out, 0, sizeof(T));
    if (data != nullptr) std::memcpy(&out, data, size < sizeof(T) ? size : sizeof(T));
    return out;
}

// A text field of n bytes: up to its first zero, never past n.
inline std::string fieldText(const char* field, std::size_t n)
{
    const void* z = std::memchr(field, 0, n);
    return std::string(field, z ? static_cast<const char*>(z) - field : n);
}

template <std::size_t N>
std::string fieldText(const char (&field)[N])
{
    return fieldText(field, N);
}

// Writes at most N-1 bytes and always the terminating zero; the rest of the field is zeroed.
template <std::size_t N>
void copyText(char (&field)[N], std::string_view text)
{
    std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), n);
}

// The text after a fixed head (failure records: code, then text to the end, at most max bytes).
inline std::string tailText(const uint8_t* data, std::size_t size, std::size_t at, std::size_t max = 256)
{
    if (data == nullptr || size <= at) return {};
    std::size_t n = size - at < max ? size - at : max;
    return fieldText(reinterpret_cast<const char*>(data + at), n);
}

// CMD_CM_SystemMessage (also the failure body of private-room commands): false when the head is
// missing or the length runs past the body.
inline bool readSystemMessage(const uint8_t* data, std::size_t size, uint16_t& type, std::string& text)
{
    CMD_CM_SystemMessageHead head{};
    if (data == nullptr || size < sizeof head) return false;
    std::memcpy(&head, data, sizeof head);
    if (head.wLength > size - sizeof head) return false;
    type = head.wType;
    text = fieldText(reinterpret_cast<const char*>(data + sizeof head), head.wLength);
    return true;
}

// Room information and room end; false for a truncated stream or one with more than 100 entries in
// a list (the caller logs the drop).
bool readPrivateRoomInfo(const uint8_t* data, std::size_t size, CMD_GF_Private_Room_Info& out);
bool readPrivateEndInfo(const uint8_t* data, std::size_t size, CMD_GF_Private_End_Info& out);

}  // namespace kit
