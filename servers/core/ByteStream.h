#pragma once

// Writes the variable-length records (room information, room end) in the byte-stream format the
// client reads: little-endian values with no padding; a vector is a uint32 count, then its elements.

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <string>
#include <vector>

namespace standin {

class ByteStream {
public:
    template <typename T>
    ByteStream& put(T v)
    {
        static_assert(std::is_arithmetic_v<T>);
        uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        bytes_.insert(bytes_.end(), b, b + sizeof(T));
        return *this;
    }
    template <typename T>
    ByteStream& vec(const std::vector<T>& v)
    {
        put(uint32_t(v.size()));
        for (const T& x : v) put(x);
        return *this;
    }
    ByteStream& str(const std::string& s)
    {
        put(int32_t(s.size()));
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return *this;
    }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    const uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace standin
