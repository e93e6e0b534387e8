/*
 * Queues log lines from callers and lets one spdlog worker thread pass each to the file, then the
 * optional console, then a hook that mirrors it to the device log. start() builds all of this in
 * an Impl, and the existence of that Impl is what "started" means to every other method. flush()
 * posts a numbered request through the same queue and waits until the hook sink, last in line, has
 * counted it. stop() drains the queue before the Impl goes.
 */
#include "framework/log/FileLogger.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/details/thread_pool.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/services/Log.h"
#include "framework/log/DeviceLog.h"
#include "framework/log/QXLog.h"

namespace QX {

void hook_log_func(const char* text)
{
    deviceLogWrite(kDeviceLogDebug, "qxlog", text ? text : "");
}

namespace {

constexpr const char* kPattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] [%s:%#] %v";

// Last sink of the logger: sinks run in order, so when this one sees a line or a flush, the file
// sink (and the console) already have.
class HookSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Flushes come only from FileLogger::flush(), posted in ticket order, so the n-th flush this
    // sink sees is ticket n.
    bool waitFlush(uint64_t ticket, std::chrono::milliseconds limit)
    {
        // countMutex_ is separate from the mutex base_sink holds while sinking, so a waiting
        // caller does not hold up the worker. The test is >= because later flushes may already be
        // counted: ticket 4 is also satisfied when the count stands at 5.
        std::unique_lock lock(countMutex_);
        return cv_.wait_for(lock, limit, [&] { return flushes_ >= ticket; });
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        // The formatted buffer has no terminating null, which hook_log_func needs, so the line is
        // copied. The pattern's line ending is then cut off, leaving the device log to end the
        // line in its own way.
        std::string line(formatted.data(), formatted.size());
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        hook_log_func(line.c_str());
    }
    void flush_() override
    {
        std::lock_guard lock(countMutex_);
        ++flushes_;
        cv_.notify_all();
    }

private:
    mutable std::mutex countMutex_;
    std::condition_variable cv_;
    uint64_t flushes_ = 0;
};

spdlog::level::level_enum toSpd(FileLogger::Level level)
{
    switch (level) {
    case FileLogger::Level::Trace: return spdlog::level::trace;
    case FileLogger::Level::Debug: return spdlog::level::debug;
    case FileLogger::Level::Info: return spdlog::level::info;
    case FileLogger::Level::Warn: return spdlog::level::warn;
    case FileLogger::Level::Error: return spdlog::level::err;
    case FileLogger::Level::Fatal: return spdlog::level::critical;
    case FileLogger::Level::Off: return spdlog::level::off;
    }
    return spdlog::level::off;
}

// Returning a reference to the pointer lets destroyInstance() set it back to null, after which
// instance() makes a new logger that is stopped and has no folder.
FileLogger*& slot()
{
    static FileLogger* logger = nullptr;
    return logger;
}

}  // namespace

// Exists only between a successful start() and stop(). Kept out of the header so that users of the
// logger do not include spdlog.
struct FileLogger::Impl {
    // The logger holds the pool only weakly; the pool must outlive every queued line.
    std::shared_ptr<spdlog::details::thread_pool> pool;
    std::shared_ptr<spdlog::async_logger> logger;
    std::shared_ptr<HookSink> hook;
    std::string file;
    std::mutex flushMutex;
    // Number of the last flush posted, guarded by flushMutex. It starts at 0 like the hook's
    // count, so the first ticket is 1 in both.
    uint64_t flushTickets = 0;
};

FileLogger& FileLogger::instance()
{
    if (!slot()) slot() = new FileLogger();
    return *slot();
}

void FileLogger::destroyInstance()
{
    delete slot();
    slot() = nullptr;
}

// Defined here, as is the destructor, because unique_ptr needs the complete Impl to destroy it.
FileLogger::FileLogger() = default;

FileLogger::~FileLogger() { stop(); }

void FileLogger::setMainLoggerPath(const std::string& folder) { folder_ = folder; }

bool FileLogger::isStarted() const { return impl_ != nullptr; }

std::string FileLogger::filePath() const { return impl_ ? impl_->file : std::string(); }

bool FileLogger::start()
{
    if (impl_) return true;
    if (folder_.empty()) {
        engine::log("FileLogger::start: no folder set");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // The result of create_directories is not used, since it is also false when the folder already
    // exists; the error code and this check decide instead.
    if (ec || !std::filesystem::is_directory(folder_, ec)) {
        engine::log("FileLogger::start: %s: cannot make the folder", folder_.c_str());
        return false;
    }
    // Built in a local and moved into impl_ only at the end, so an exception from spdlog, such as
    // a file that cannot be opened, leaves the logger stopped.
    auto impl = std::make_unique<Impl>();
    impl->file = (std::filesystem::path(folder_) / kFileName).string();
    try {
        std::vector<spdlog::sink_ptr> sinks;
        sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(impl->file, kFileBytes, kRotatedFiles));
        if (console_) sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
        impl->hook = std::make_shared<HookSink>();
        sinks.push_back(impl->hook);
        // Room for 8192 queued messages and a single worker. One worker is what keeps lines and
        // flushes in the order they were queued; with two, a flush could overtake a line.
        impl->pool = std::make_shared<spdlog::details::thread_pool>(8192, 1);
        // Block rather than drop when the queue is full: a lost line is worse than a short wait.
        impl->logger = std::make_shared<spdlog::async_logger>("qx", sinks.begin(), sinks.end(), impl->pool,
                                                              spdlog::async_overflow_policy::block);
        // Comes after the sinks are in the logger, because set_pattern hands a formatter to each
        // sink it finds there.
        impl->logger->set_pattern(kPattern);
        impl->logger->set_level(toSpd(level_));
    } catch (const std::exception& e) {
        engine::log("FileLogger::start: %s: %s", impl->file.c_str(), e.what());
        return false;
    }
    impl_ = std::move(impl);
    return true;
}

void FileLogger::stop()
{
    if (!impl_) return;
    // Drops only this reference: messages still queued hold their own to the logger, so they can
    // be written while the pool shuts down.
    impl_->logger.reset();
    // The pool's threads finish the queue before they join.
    impl_->pool.reset();
    impl_.reset();
}

void FileLogger::setLevel(Level level)
{
    level_ = level;
    if (impl_) impl_->logger->set_level(toSpd(level));
}

bool FileLogger::write(Level level, const char* file, int line, const char* format, ...)
{
    if (!impl_) return false;
    // A line below the level counts as handled, so false is left to mean that the logger is not
    // started.
    if (!impl_->logger->should_log(toSpd(level))) return true;
    // One formatting pass for the usual short line; a longer one is formatted again at its size.
    char small[1024];
    va_list args;
    va_start(args, format);
    va_list copy;
    // vsnprintf uses up the list it is given, so the first pass works on a copy and args stays
    // fresh for a second one.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string big;
    std::string_view text;
    // n excludes the terminating null, so 1023 characters still fit. At 1024 the line is formatted
    // again into 1025 bytes and trimmed back to 1024. If n is 0 or negative, text stays empty and
    // an empty line is queued.
    if (n > 0 && static_cast<size_t>(n) < sizeof small) {
        text = std::string_view(small, static_cast<size_t>(n));
    } else if (n > 0) {
        big.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, args);
        big.resize(static_cast<size_t>(n));
        text = big;
    }
    va_end(args);
    return writeText(level, file, line, text);
}

bool FileLogger::writeText(Level level, const char* file, int line, std::string_view text)
{
    if (!impl_) return false;
    // Checked here too because callers may come directly, without passing through write().
    if (!impl_->logger->should_log(toSpd(level))) return true;
    impl_->logger->log(spdlog::source_loc{file ? file : "", line, ""}, toSpd(level),
                       spdlog::string_view_t(text.data(), text.size()));
    return true;
}

bool FileLogger::flush()
{
    if (!impl_) return false;
    uint64_t ticket = 0;
    {
        // Taking the ticket and posting the flush together keeps the queue in ticket order.
        std::lock_guard lock(impl_->flushMutex);
        ticket = ++impl_->flushTickets;
        impl_->logger->flush();
    }
    // Waits outside the lock so that other threads can post their flushes meanwhile. False after
    // ten seconds means the flush was not seen in time, not that lines were lost.
    return impl_->hook->waitFlush(ticket, std::chrono::seconds(10));
}

bool initLogSystem(const std::string& writablePath)
{
    std::string folder = writablePath;
    // "/data/app" and "/data/app/" both give "/data/app/QXLog"; an empty path gives the relative
    // folder "QXLog".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    folder += "QXLog";
    QXLog::logDebug("initLogSystem:%s", folder.c_str());
    FileLogger& logger = FileLogger::instance();
    logger.setMainLoggerPath(folder);
    if (!logger.start()) return false;
    // Written at error level so that the path still appears when the level is set as high as
    // Error.
    QX_FILE_LOG(Error, "************log store path:%s", folder.c_str());
    return true;
}

}  // namespace QX
