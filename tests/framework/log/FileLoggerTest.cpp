/*
 * Runs the file logger in a new temporary folder for each test and compares the two places where a
 * line lands, the log file and the device log. Lines pass through a queue, so a test flushes or
 * stops the logger before it reads the file. The logger is a single shared instance, which
 * teardown destroys so that level, path and state do not leak into the next test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "DeviceLogRecorder.h"
#include "engine/services/Log.h"
#include "framework/log/FileLogger.h"

namespace {

class FileLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qx-filelog-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so tmpl holds the real folder name
        // afterwards.
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        writable_ = tmpl + "/";
    }
    void TearDown() override
    {
        // The logger goes before its folder, so the folder is not deleted under an instance that
        // may still have its file there.
        QX::FileLogger::destroyInstance();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of teardown.
        std::filesystem::remove_all(writable_, ec);
    }
    std::string readLog() const
    {
        std::ifstream in(writable_ + "QXLog/" + QX::FileLogger::kFileName, std::ios::binary);
        // A file that cannot be opened reads as an empty string, so the checks on its content fail
        // instead of throwing.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string writable_;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(FileLoggerTest, LaunchLineReachesTheFileAndTheDeviceLogUnderQxlog)
{
    qxtest::DeviceLogRecorder device;
    engine::ScopedLogCapture console;
    ASSERT_TRUE(QX::initLogSystem(writable_));
    const std::string folder = writable_ + "QXLog";
    EXPECT_EQ(QX::FileLogger::instance().mainLoggerPath(), folder);

    EXPECT_TRUE(QX_FILE_LOG(Info, "room %d joined by %s", 123456, "\xE7\x8E\xA9\xE5\xAE\xB6"));
    ASSERT_TRUE(QX::FileLogger::instance().flush());

    const std::string file = readLog();
    EXPECT_TRUE(contains(file, "************log store path:" + folder)) << file;
    // The line logged above is Info, so this tag has to come from the launch line.
    EXPECT_TRUE(contains(file, "[error]")) << file;
    EXPECT_TRUE(contains(file, "room 123456 joined by \xE7\x8E\xA9\xE5\xAE\xB6")) << file;
    EXPECT_TRUE(contains(file, "FileLoggerTest.cpp:")) << "source position missing: " << file;

    const auto mirrored = device.withTag("qxlog");
    // The launch line comes first and the room line second, which the indexes below rely on.
    ASSERT_EQ(mirrored.size(), 2u);
    // The mirror uses debug priority whatever the line's own level, even for the launch line.
    for (const auto& line : mirrored) EXPECT_EQ(line.priority, QX::kDeviceLogDebug);
    EXPECT_TRUE(contains(mirrored[0].text, "************log store path:" + folder));
    EXPECT_TRUE(contains(mirrored[1].text, "room 123456 joined by"));
    // Each mirrored line is the file's line, without its line end.
    EXPECT_TRUE(contains(file, mirrored[1].text + "\n"));

    const auto qx = device.withTag("qx");
    // This message goes through the other logger, so it has the tag qx and keeps its line end.
    ASSERT_EQ(qx.size(), 1u);
    EXPECT_EQ(qx[0].text, "initLogSystem:" + folder + "\n");
}

TEST_F(FileLoggerTest, LinesBelowTheLevelReachNeitherTheFileNorTheHook)
{
    qxtest::DeviceLogRecorder device;
    QX::FileLogger& logger = QX::FileLogger::instance();
    logger.setMainLoggerPath(writable_ + "QXLog");
    logger.setLevel(QX::FileLogger::Level::Warn);
    ASSERT_TRUE(logger.start());
    QX_FILE_LOG(Info, "quiet line");
    QX_FILE_LOG(Warn, "loud line");
    // Stopping writes the queue out: what a flush would show, the closed file shows too.
    logger.stop();

    const std::string file = readLog();
    EXPECT_FALSE(contains(file, "quiet line"));
    EXPECT_TRUE(contains(file, "loud line"));
    const auto mirrored = device.withTag("qxlog");
    // Calling start() directly writes no launch line, so only the Warn line is mirrored here.
    ASSERT_EQ(mirrored.size(), 1u);
    EXPECT_TRUE(contains(mirrored[0].text, "loud line"));
    EXPECT_FALSE(QX_FILE_LOG(Error, "after stop"));
}

TEST_F(FileLoggerTest, AFolderThatCannotBeMadeLeavesTheLoggerStoppedWithAConsoleLine)
{
    // A plain file already holds the name QXLog, so making the folder fails whatever rights the
    // test runs with.
    std::ofstream(writable_ + "QXLog") << "a file where the folder should be";
    engine::ScopedLogCapture console;
    EXPECT_FALSE(QX::initLogSystem(writable_));
    EXPECT_FALSE(QX::FileLogger::instance().isStarted());
    EXPECT_EQ(console.count({"FileLogger::start", "QXLog"}), 1u);
    EXPECT_FALSE(QX_FILE_LOG(Error, "dropped"));
    EXPECT_FALSE(QX::FileLogger::instance().flush());
}

}  // namespace
