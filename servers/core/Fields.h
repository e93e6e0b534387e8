#pragma once

// Field-by-field access to records at their documented offsets. The servers never include the
// client's record structs, so a layout mistake on either side fails a test instead of being mirrored.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace standin {

// A zero-filled record of a fixed size; writes past the end are dropped (and flagged).
class FieldWriter {
public:
    explicit FieldWriter(std::size_t size) : bytes_(size, 0) {}

    FieldWriter& u8(std::size_t at, uint8_t v) { return put(at, &v, 1); }
    FieldWriter& u16(std::size_t at, uint16_t v) { return put(at, &v, 2); }
    FieldWriter& u32(std::size_t at, uint32_t v) { return put(at, &v, 4); }
    FieldWriter& i32(std::size_t at, int32_t v) { return put(at, &v, 4); }
    FieldWriter& i64(std::size_t at, int64_t v) { return put(at, &v, 8); }
    FieldWriter& f64(std::size_t at, double v) { return put(at, &v, 8); }
    // At most field-1 bytes and a zero; a text is never cut inside a GBK or UTF-8 character here
    // because callers pass texts already cut to fit.
    FieldWriter& text(std::size_t at, std::size_t field, const std::string& s)
    {
        if (field == 0) return *this;
        std::size_t n = std::min(s.size(), field - 1);
        return put(at, s.data(), n);
    }
    // Appends bytes after the fixed part (variable-length replies).
    FieldWriter& append(const void* p, std::size_t n)
    {
        auto b = static_cast<const uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
        return *this;
    }
    FieldWriter& append(const std::string& s) { return append(s.data(), s.size()); }
    // The first max bytes of a row of cards or tiles at their place; the rest of the field stays zero.
    FieldWriter& row(std::size_t at, const std::vector<uint8_t>& v, std::size_t max)
    {
        return put(at, v.data(), std::min(v.size(), max));
    }
    std::vector<uint8_t> take() { return std::move(bytes_); }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    const uint8_t* data() const { return bytes_.data(); }
    bool overflowed() const { return overflowed_; }

private:
    FieldWriter& put(std::size_t at, const void* p, std::size_t n)
    {
        if (n == 0) return *this;
        if (at > bytes_.size() || n > bytes_.size() - at) {
            overflowed_ = true;
            return *this;
        }
        std::memcpy(bytes_.data() + at, p, n);
        return *this;
    }

    std::vector<uint8_t> bytes_;
    bool overflowed_ = false;
};

// A byte stream as replays and record lists carry it: numbers little-endian one after another, a
// string as its u32 length and bytes.
class StreamWriter {
public:
    template <typename T>
    StreamWriter& put(T v)
    {
        static_assert(std::is_integral_v<T>, "numbers of the stream are integers");
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes_.push_back(uint8_t(uint64_t(v) >> (8 * i)));
        return *this;
    }
    StreamWriter& text(const std::string& s)
    {
        put(uint32_t(s.size()));
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return *this;
    }
    // A vector of bytes: its u32 count, then the bytes.
    StreamWriter& block(const std::vector<uint8_t>& v)
    {
        put(uint32_t(v.size()));
        return raw(v.data(), v.size());
    }
    StreamWriter& raw(const uint8_t* p, std::size_t n)
    {
        if (n == 0) return *this;
        bytes_.insert(bytes_.end(), p, p + n);
        return *this;
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// Reads fields of a received record; a field past the end reads as zero or empty.
class FieldReader {
public:
    FieldReader(const uint8_t* p, std::size_t size) : p_(p), size_(size) {}

    std::size_t size() const { return size_; }
    uint8_t u8(std::size_t at) const { return get<uint8_t>(at); }
    uint16_t u16(std::size_t at) const { return get<uint16_t>(at); }
    uint32_t u32(std::size_t at) const { return get<uint32_t>(at); }
    int32_t i32(std::size_t at) const { return get<int32_t>(at); }
    int64_t i64(std::size_t at) const { return get<int64_t>(at); }
    double f64(std::size_t at) const { return get<double>(at); }
    // A fixed text field, up to its first zero or its length, never past the record.
    std::string text(std::size_t at, std::size_t field) const
    {
        if (at >= size_) return {};
        std::size_t n = std::min(field, size_ - at);
        const char* s = reinterpret_cast<const char*>(p_ + at);
        return std::string(s, strnlen(s, n));
    }
    std::string rest(std::size_t at) const
    {
        if (at >= size_) return {};
        return std::string(reinterpret_cast<const char*>(p_ + at), size_ - at);
    }

private:
    template <typename T>
    T get(std::size_t at) const
    {
        T v{};
        if (at <= size_ && sizeof(T) <= size_ - at) std::memcpy(&v, p_ + at, sizeof(T));
        return v;
    }

    const uint8_t* p_;
    std::size_t size_;
};

// GBK <-> UTF-8 for the texts the servers send and store. Unconvertible bytes are dropped.
std::string utf8ToGbk(const std::string& s);
std::string gbkToUtf8(const std::string& s);
// Cuts a UTF-8 text to at most maxBytes without splitting a character.
std::string cutUtf8(const std::string& s, std::size_t maxBytes);

}  // namespace standin
