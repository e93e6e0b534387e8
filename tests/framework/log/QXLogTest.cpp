/*
 * Checks the printf-style logger at its two outputs, the device log and the console. Each message
 * must reach both as one line, with a line end in the device log and without it on the console.
 * The first test covers where an overlong line is cut, the second the priority that goes with each
 * level.
 */
#include <gtest/gtest.h>

#include <string>

#include "DeviceLogRecorder.h"
#include "engine/services/Log.h"
#include "framework/log/QXLog.h"

namespace {

std::string rep(const std::string& s, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

const std::string kHan = "\xE4\xB8\xAD";          // 3 bytes
const std::string kEmoji = "\xF0\x9F\x98\x80";    // 4 bytes
constexpr size_t kMax = QX::QXLog::kFormatLimit - 1;  // text bytes a line keeps

struct CutCase {
    const char* name;
    std::string text;
    // Bytes of text that survive the cut, not counting the line end.
    size_t kept;
};

TEST(QXLog, LongLinesAreCutToTheLimitOnAWholeCharacter)
{
    // A character that does not fit whole is dropped whole. With kMax - 2 letters before it, a
    // three-byte character would end at kMax + 1, so only the letters stay; with kMax - 3 it ends
    // exactly at kMax and is kept. In the last case one letter leaves kMax - 1 bytes, which hold
    // (kMax - 1) / 3 whole characters.
    const CutCase cases[] = {
        {"short line", "hello", 5},
        {"exactly the limit", std::string(kMax, 'a'), kMax},
        {"one byte over", std::string(kMax + 1, 'a'), kMax},
        {"three-byte character across the limit", std::string(kMax - 2, 'a') + kHan, kMax - 2},
        {"three-byte character ending on the limit", std::string(kMax - 3, 'a') + kHan, kMax},
        {"character after one that ends on the limit", std::string(kMax - 3, 'a') + kHan + kHan, kMax},
        {"four-byte character one byte in", std::string(kMax - 1, 'a') + kEmoji, kMax - 1},
        {"Chinese all the way", std::string(1, 'a').append(rep(kHan, 6000)), 1 + 3 * ((kMax - 1) / 3)},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both recorders are made anew for each case, so the counts of one below cover this call
        // alone.
        qxtest::DeviceLogRecorder device;
        engine::ScopedLogCapture console;
        QX::QXLog::logInfo("%s", c.text.c_str());

        const std::string expected = c.text.substr(0, c.kept);
        const auto lines = device.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].priority, QX::kDeviceLogInfo);
        EXPECT_EQ(lines[0].tag, "qx");
        // The line end is added after the cut and does not use up any of the limit.
        EXPECT_EQ(lines[0].text.size(), c.kept + 1);
        EXPECT_TRUE(lines[0].text == expected + "\n");
        const auto consoleLines = console.lines();
        ASSERT_EQ(consoleLines.size(), 1u);
        EXPECT_TRUE(consoleLines[0] == expected);
    }
}

TEST(QXLog, EachLevelWritesItsPriorityUnderTheTagQx)
{
    qxtest::DeviceLogRecorder device;
    engine::ScopedLogCapture console;
    QX::QXLog::logDebug("d %d", 1);
    QX::QXLog::logInfo("i %s", "x");
    QX::QXLog::logWarning("w");
    QX::QXLog::logError("e %.1f", 2.5);
    // This call must show up in neither output, which is why four lines are expected from five
    // calls.
    QX::QXLog::logFile("never written");

    const auto lines = device.lines();
    ASSERT_EQ(lines.size(), 4u);
    const std::pair<int, std::string> expected[] = {
        {QX::kDeviceLogDebug, "d 1\n"}, {QX::kDeviceLogInfo, "i x\n"}, {QX::kDeviceLogWarn, "w\n"},
        {QX::kDeviceLogError, "e 2.5\n"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].priority, expected[i].first);
        EXPECT_EQ(lines[i].tag, "qx");
        EXPECT_EQ(lines[i].text, expected[i].second);
    }
    EXPECT_EQ(console.lines(), (std::vector<std::string>{"d 1", "i x", "w", "e 2.5"}));
}

}  // namespace
