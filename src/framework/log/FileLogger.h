#pragma once

// The file logger: lines queued by any thread and written by a thread of its own (spdlog's async
// logger) into a rotating file in the main logger's folder. Every line it writes at or above its
// level is also handed to hook_log_func, which mirrors it to the device log under "qxlog".
//
// Files: <folder>/qxclient.log, rotated at 2 MiB into qxclient.1.log .. qxclient.3.log.
// start(), stop() and the level belong to the engine thread; write() and flush() may come from any
// thread while the logger runs.

#include <memory>
#include <string>
#include <string_view>

namespace QX {

// Mirrors one file-logger line to the device log: priority debug, tag "qxlog". Runs on the file
// logger's thread and touches nothing but the device log.
void hook_log_func(const char* text);

class FileLogger {
public:
    enum class Level { Trace, Debug, Info, Warn, Error, Fatal, Off };

    static constexpr size_t kFileBytes = 2u << 20;
    static constexpr size_t kRotatedFiles = 3;
    static constexpr const char* kFileName = "qxclient.log";

    static FileLogger& instance();
    static void destroyInstance();

    FileLogger();
    ~FileLogger();
    FileLogger(const FileLogger&) = delete;
    FileLogger& operator=(const FileLogger&) = delete;

    // Before start(); a later change takes effect at the next start.
    void setMainLoggerPath(const std::string& folder);
    const std::string& mainLoggerPath() const { return folder_; }
    // Also echoes each line to standard error before the hook. Off by default: on the desktop the
    // hook already writes there.
    void setConsoleOutput(bool on) { console_ = on; }

    // Makes the folder and opens the file. False (with a console line) when there is no folder or
    // the file cannot be opened; the logger then stays stopped and writes are dropped.
    bool start();
    bool isStarted() const;
    // Writes every queued line, closes the file and ends the thread.
    void stop();

    void setLevel(Level level);
    Level level() const { return level_; }
    // Whether a line of this level would be written: a caller with a costly line asks first.
    bool enabled(Level level) const { return impl_ != nullptr && level_ != Level::Off && level >= level_; }

    // Queues one printf-style line with its source position. False when the logger is not started.
    bool write(Level level, const char* file, int line, const char* format, ...)
        __attribute__((format(printf, 5, 6)));

    // Queues one line of text as it stands (no formatting pass). False when the logger is not started.
    bool writeText(Level level, const char* file, int line, std::string_view text);

    // Blocks until every line queued before the call is in the file and through the hook.
    bool flush();

    std::string filePath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string folder_;
    Level level_ = Level::Debug;
    bool console_ = false;
};

// The launch's log set-up: "<writable>QXLog" becomes the main logger's folder, the logger starts and
// writes the folder at error level. Returns whether the logger started.
bool initLogSystem(const std::string& writablePath);

}  // namespace QX

#define QX_FILE_LOG(level, ...) \
    ::QX::FileLogger::instance().write(::QX::FileLogger::Level::level, __FILE__, __LINE__, __VA_ARGS__)
