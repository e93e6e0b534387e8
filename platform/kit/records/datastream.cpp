/*
 * Appends numbers, texts and blocks to a byte vector and reads them back through an offset that
 * moves forward until clear() resets it. appendRaw() and inc_size() start again from an empty
 * vector once the offset has reached the end. Reads compare lengths with remaining() before they
 * copy, and a shortfall sets the sticky mark through fail().
 */
#include "kit/records/datastream.h"

datastream::datastream(const void* data, int length)
{
    if (data != nullptr && length > 0) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.assign(p, p + length);
    }
}

void datastream::appendRaw(const void* p, std::size_t n)
{
    if (n == 0) return;
    // Once everything was read, the consumed front is dropped before the stream grows again.
    if (offset_ == bytes_.size()) clear();
    const auto* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
}

datastream& datastream::pushValue(const std::string& text)
{
    push(static_cast<int32_t>(text.size()));
    appendRaw(text.data(), text.size());
    return *this;
}

datastream& datastream::pushValue(const std::vector<std::string>& texts)
{
    push(static_cast<uint32_t>(texts.size()));
    for (const std::string& t : texts) pushValue(t);
    return *this;
}

uint8_t* datastream::inc_size(std::size_t n)
{
    if (offset_ == bytes_.size()) clear();
    std::size_t at = bytes_.size();
    bytes_.resize(at + n, 0);
    return bytes_.data() + at;
}

datastream& datastream::popValue(void* target, unsigned length)
{
    if (remaining() < length) return fail();
    // A length of 0 skips the copy, because data() may be null on an empty stream and memcpy must
    // not get a null pointer even for 0 bytes.
    if (length > 0) std::memcpy(target, data(), length);
    offset_ += length;
    return *this;
}

datastream& datastream::popSize(int n)
{
    if (n <= 0) return *this;
    if (remaining() < static_cast<std::size_t>(n)) return fail();
    offset_ += static_cast<std::size_t>(n);
    return *this;
}

datastream& datastream::popValue(std::string& text)
{
    int32_t length = 0;
    pop(length);
    // A failed pop() leaves length at 0, so a missing length field also returns here, with the
    // mark already set.
    if (length == 0) return *this;
    if (length < 0 || remaining() < static_cast<std::size_t>(length)) return fail();
    text.assign(reinterpret_cast<const char*>(data()), static_cast<std::size_t>(length));
    offset_ += static_cast<std::size_t>(length);
    return *this;
}

datastream& datastream::popValue(std::vector<std::string>& texts)
{
    uint32_t count = 0;
    pop(count);
    for (uint32_t i = 0; i < count; ++i) {
        // An element counts only when its length field and all its bytes are there.
        if (remaining() < 4) return fail();
        int32_t length;
        std::memcpy(&length, data(), 4);
        // With 10 bytes left, a length of 6 fits after its 4-byte field and 7 does not. On failure
        // the offset stays at that field, and the elements read before it are kept.
        if (length < 0 || remaining() - 4 < static_cast<std::size_t>(length)) return fail();
        offset_ += 4;
        texts.emplace_back(reinterpret_cast<const char*>(data()), static_cast<std::size_t>(length));
        offset_ += static_cast<std::size_t>(length);
    }
    return *this;
}

void datastream::clear()
{
    bytes_.clear();
    offset_ = 0;
}

bool datastream::operator==(const datastream& other) const
{
    return size() == other.size() && (size() == 0 || std::memcmp(data(), other.data(), size()) == 0);
}
