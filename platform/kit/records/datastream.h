#pragma once

// The byte stream of the login server's record replies and of every replay.
//
//   int, unsigned int      4 bytes        unsigned short   2 bytes
//   unsigned char, bool    1 byte         long long        8 bytes
//   double                 8 bytes, IEEE 754 binary64
//   string                 int32 byte length, then the bytes; no terminator; "" is the length 0 alone
//   vector                 uint32 element count, then the elements in their own encoding
//   list of records        int32 count, then each record through its StreamValue
//
// Everything is little-endian with no padding: 0x01234567 is written as 67 45 23 01.
//
// Reads take bytes from the front only while enough remain; a read that cannot be satisfied leaves
// its target unchanged, consumes nothing and marks the stream as short (failed()). The mark is
// sticky, so a caller can read a whole record and ask once. Callers that never ask still get what
// the records have always given: a damaged reply reads as default or partly filled values.
//
// The stream keeps a read offset instead of erasing consumed bytes, and it never reserves from a
// count it read: a vector count of four billion costs nothing until elements actually arrive.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

class datastream {
public:
    datastream() = default;
    // A copy of length bytes; a length of 0 or below gives an empty stream.
    datastream(const void* data, int length);

    // --- appends --------------------------------------------------------------------------------
    template <typename T>
    datastream& push(T value)
    {
        static_assert(std::is_arithmetic_v<T>, "push takes numbers; texts and vectors use pushValue");
        if constexpr (std::is_same_v<T, bool>) {
            bytes_.push_back(value ? 1 : 0);
        } else {
            appendRaw(&value, sizeof(T));
        }
        return *this;
    }
    datastream& pushValue(const std::string& text);
    datastream& pushValue(const std::vector<std::string>& texts);
    template <typename T>
    datastream& pushValue(const std::vector<T>& values)
    {
        static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
        push(static_cast<uint32_t>(values.size()));
        if (!values.empty()) appendRaw(values.data(), values.size() * sizeof(T));
        return *this;
    }
    datastream& pushValue(const void* block, unsigned length)
    {
        appendRaw(block, length);
        return *this;
    }
    // Grows the stream by n zero bytes and gives the first of them (valid until the next append).
    uint8_t* inc_size(std::size_t n);

    // --- reads ----------------------------------------------------------------------------------
    template <typename T>
    datastream& pop(T& value)
    {
        static_assert(std::is_arithmetic_v<T>, "pop takes numbers; texts and vectors use popValue");
        if (remaining() < sizeof(T)) return fail();
        if constexpr (std::is_same_v<T, bool>) {
            value = bytes_[offset_] != 0;
        } else {
            std::memcpy(&value, bytes_.data() + offset_, sizeof(T));
        }
        offset_ += sizeof(T);
        return *this;
    }
    template <typename T>
        requires std::is_arithmetic_v<T>
    datastream& popValue(T& value)
    {
        return pop(value);
    }
    datastream& popValue(void* target, unsigned length);
    // Drops n bytes when n is positive and at least n remain.
    datastream& popSize(int n);
    // Length 0 leaves the target as it was; a negative length, or one past the end, consumes only
    // the length field.
    datastream& popValue(std::string& text);
    datastream& popValue(std::vector<std::string>& texts);
    // Appends up to count elements; stops at the first one that is not there whole.
    template <typename T>
        requires std::is_arithmetic_v<T>
    datastream& popValue(std::vector<T>& values)
    {
        uint32_t count = 0;
        pop(count);
        std::size_t whole = remaining() / sizeof(T);
        std::size_t take = count < whole ? count : whole;
        if (take < count) fail();
        if (take == 0) return *this;
        std::size_t at = values.size();
        values.resize(at + take);
        if constexpr (std::is_same_v<T, bool>) {
            for (std::size_t i = 0; i < take; ++i) values[at + i] = bytes_[offset_ + i] != 0;
        } else {
            std::memcpy(values.data() + at, bytes_.data() + offset_, take * sizeof(T));
        }
        offset_ += take * sizeof(T);
        return *this;
    }

    // --- state ----------------------------------------------------------------------------------
    // The unread bytes.
    const uint8_t* data() const { return bytes_.data() + offset_; }
    std::size_t size() const { return bytes_.size() - offset_; }
    std::size_t remaining() const { return size(); }
    bool empty() const { return size() == 0; }
    // True once any read fell short; stays true until clearFailed().
    bool failed() const { return failed_; }
    void clearFailed() { failed_ = false; }
    // For readers of composite values that find fewer parts than announced.
    void markShort() { failed_ = true; }
    void clear();

    // Two streams are equal when their unread bytes are.
    bool operator==(const datastream& other) const;

private:
    void appendRaw(const void* p, std::size_t n);
    datastream& fail()
    {
        failed_ = true;
        return *this;
    }

    std::vector<uint8_t> bytes_;
    std::size_t offset_ = 0;
    bool failed_ = false;
};

// The base of every record that travels in the stream: one function for both directions keeps the
// field order in one place.
class RecordDataStructure {
public:
    virtual ~RecordDataStructure() = default;
    virtual void StreamValue(datastream& stream, bool write) = 0;
    bool operator==(const RecordDataStructure&) const = default;

protected:
    RecordDataStructure() = default;
    RecordDataStructure(const RecordDataStructure&) = default;
    RecordDataStructure& operator=(const RecordDataStructure&) = default;
};

namespace records {

// A list of records: int32 count, then each record. A count of 0 or below gives none; reading stops
// when the stream runs dry before the next record (marked short). Each record starts from a default
// one, and nothing is reserved from the count.
//
// The trap: a failed read consumes nothing, so with one to three bytes left every record reads as a
// default one without moving on, and a damaged count of two billion would append two billion of
// them. A record that took no byte therefore ends the list; every record kept has taken at least one.
template <typename R>
void ReadRecordList(datastream& stream, std::vector<R>& out)
{
    int32_t count = 0;
    stream.pop(count);
    for (int32_t i = 0; i < count; ++i) {
        if (stream.empty()) {
            stream.markShort();
            return;
        }
        std::size_t before = stream.remaining();
        R record;
        record.StreamValue(stream, false);
        if (stream.remaining() == before) {
            stream.markShort();
            return;
        }
        out.push_back(std::move(record));
    }
}

template <typename R>
void WriteRecordList(datastream& stream, std::vector<R>& list)
{
    stream.push(static_cast<int32_t>(list.size()));
    for (R& record : list) record.StreamValue(stream, true);
}

}  // namespace records
