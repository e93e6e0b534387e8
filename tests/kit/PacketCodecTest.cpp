/*
 * Runs the packet encoder and the incremental reader against each other and against hand-written
 * bytes. stream() joins encoded packets into one byte run, feedAll() hands a run to a PacketReader
 * in pieces of a chosen size, and the packets that come out are compared with those that went in.
 * A reader keeps unfinished bytes and its first error between feed calls, so no reader is shared
 * between cases.
 */
#include "kit/net/PacketCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kit;

namespace {

struct Got {
    uint16_t main, sub;
    std::string body;
    bool operator==(const Got&) const = default;
};

// Stops at the first piece that feed refuses, leaving the error in err and returning the packets
// delivered before it. The last piece is cut to what is left: 10 bytes by 3 go in as 3, 3, 3 and
// 1. chunk must be above zero, or the loop would not advance.
std::vector<Got> feedAll(PacketReader& r, const std::vector<uint8_t>& bytes, std::size_t chunk, PacketError* err)
{
    std::vector<Got> got;
    *err = PacketError::None;
    for (std::size_t at = 0; at < bytes.size() && *err == PacketError::None; at += chunk) {
        std::size_t n = std::min(chunk, bytes.size() - at);
        *err = r.feed(bytes.data() + at, n, [&](const PacketView& v) {
            got.push_back({v.main, v.sub, std::string(reinterpret_cast<const char*>(v.body), v.size)});
        });
    }
    return got;
}

std::vector<uint8_t> stream(const std::vector<Got>& packets)
{
    std::vector<uint8_t> out;
    // encodePacket appends, so the packets lie back to back. ASSERT_TRUE cannot be used in a
    // function that returns a value.
    for (auto& p : packets) EXPECT_TRUE(encodePacket(out, p.main, p.sub, p.body.data(), p.body.size()));
    return out;
}

}  // namespace

TEST(PacketCodec, HeaderBytesAreLittleEndian)
{
    std::vector<uint8_t> out;
    const uint8_t body[] = {0x10, 0x32};
    ASSERT_TRUE(encodePacket(out, 0x0102, 0x0304, body, sizeof body));
    // Version 1, check 0x22 (the body bytes 0x10 ^ 0x32), size 10 with the 8-byte header counted
    // in, then main and sub.
    const std::vector<uint8_t> want = {0x01, 0x22, 0x0a, 0x00, 0x02, 0x01, 0x04, 0x03, 0x10, 0x32};
    EXPECT_EQ(out, want);
}

TEST(PacketCodec, EveryChunkingOfAStreamGivesThePacketsInOrder)
{
    const std::vector<Got> packets = {
        {1, 2, "hello"}, {200, 7, ""}, {100, 12, std::string(514, 'x')}, {10, 405, std::string(3000, '\x7f')}};
    const auto bytes = stream(packets);
    // Sizes 7, 8 and 9 end the first read just before, at and just after the end of the 8-byte
    // header.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{8}, std::size_t{9},
                              std::size_t{513}, bytes.size()}) {
        PacketReader r;
        PacketError err;
        EXPECT_EQ(feedAll(r, bytes, chunk, &err), packets) << "chunk " << chunk;
        EXPECT_EQ(err, PacketError::None);
        EXPECT_EQ(r.buffered(), 0u);
    }
}

// A packet cut by a read is checked as it is kept: a changed body byte is refused wherever the reads
// cut it, and the packets before it still arrive.
TEST(PacketCodec, ChangedByteOfACutPacketIsRefusedWhereverTheReadsCut)
{
    const std::vector<Got> packets = {{1, 2, "first"}, {3, 4, std::string(77, 'q')}};
    auto bytes = stream(packets);
    const std::size_t second = kHeaderSize + 5;
    // The second packet starts at 8 + 5 = 13, so these are bytes 21, 61 and 97: the first, one
    // inside and the last of its 77 body bytes.
    for (std::size_t flipped : {second + kHeaderSize, second + kHeaderSize + 40, bytes.size() - 1}) {
        auto bad = bytes;
        bad[flipped] ^= 0x20;
        for (std::size_t chunk = 1; chunk <= bad.size(); ++chunk) {
            PacketReader r;
            PacketError err;
            const auto got = feedAll(r, bad, chunk, &err);
            EXPECT_EQ(err, PacketError::BadCheck) << "byte " << flipped << " chunk " << chunk;
            ASSERT_EQ(got.size(), 1u) << "byte " << flipped << " chunk " << chunk;
            EXPECT_EQ(got[0], packets[0]);
        }
    }
}

TEST(PacketCodec, LargestBodyPassesAndOneMoreIsRefused)
{
    std::vector<uint8_t> out;
    std::string body(kMaxBodySize + 1, 'a');
    EXPECT_FALSE(encodePacket(out, 1, 1, body.data(), body.size()));
    // A refused packet must leave nothing behind, as the same buffer takes the next encode.
    EXPECT_TRUE(out.empty());
    body.pop_back();
    ASSERT_TRUE(encodePacket(out, 1, 1, body.data(), body.size()));
    PacketReader r;
    PacketError err;
    auto got = feedAll(r, out, 4096, &err);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body.size(), kMaxBodySize);
}

TEST(PacketCodec, BadHeadersCloseTheLink)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        PacketError want;
    };
    // Sizes are low byte first: 0x01, 0x40 is 16385, one over the limit. The last row declares 9
    // bytes, so its single body byte 0x04 is checked against 0x05 and fails.
    const Case cases[] = {
        {"version 0", {0x00, 0x00, 0x08, 0x00, 1, 0, 1, 0}, PacketError::BadVersion},
        {"version 2", {0x02, 0x00, 0x08, 0x00, 1, 0, 1, 0}, PacketError::BadVersion},
        {"size below header", {0x01, 0x00, 0x07, 0x00, 1, 0, 1, 0}, PacketError::BadSize},
        {"size 0", {0x01, 0x00, 0x00, 0x00, 1, 0, 1, 0}, PacketError::BadSize},
        {"size over 16384", {0x01, 0x00, 0x01, 0x40, 1, 0, 1, 0}, PacketError::BadSize},
        {"bad check", {0x01, 0x05, 0x09, 0x00, 1, 0, 1, 0, 0x04}, PacketError::BadCheck},
    };
    for (const auto& c : cases) {
        for (std::size_t chunk : {std::size_t{1}, c.bytes.size()}) {
            PacketReader r;
            PacketError err;
            EXPECT_TRUE(feedAll(r, c.bytes, chunk, &err).empty()) << c.what;
            EXPECT_EQ(err, c.want) << c.what << " chunk " << chunk;
            // The error sticks: good bytes after it are not read.
            auto good = stream({{1, 1, "ok"}});
            EXPECT_EQ(r.feed(good.data(), good.size(), [](const PacketView&) { FAIL(); }), c.want);
        }
    }
}

TEST(PacketCodec, HeaderThatStopsHalfwayWaits)
{
    auto bytes = stream({{3, 4, "abc"}});
    PacketReader r;
    int n = 0;
    // Five of eleven bytes: the size is already in but main is cut in half, so the bytes are kept
    // and no packet is delivered.
    EXPECT_EQ(r.feed(bytes.data(), 5, [&](const PacketView&) { ++n; }), PacketError::None);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(r.buffered(), 5u);
}

namespace {
// XOR with a fixed byte undoes itself, so both directions are the same operation.
struct XorCipher : PacketCipher {
    void encrypt(std::span<uint8_t> b) override { for (auto& c : b) c ^= 0x5a; }
    void decrypt(std::span<uint8_t> b) override { for (auto& c : b) c ^= 0x5a; }
};
}  // namespace

TEST(PacketCodec, CipherSeamRunsOnTheBodyOnly)
{
    XorCipher cipher;
    std::vector<uint8_t> out;
    ASSERT_TRUE(encodePacket(out, 9, 9, "abc", 3, &cipher));
    // Index 8 is the first body byte, right after the header.
    EXPECT_EQ(out[8], 'a' ^ 0x5a);
    PacketReader r(&cipher);
    PacketError err;
    auto got = feedAll(r, out, 2, &err);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].body, "abc");
}
