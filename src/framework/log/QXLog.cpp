#include "framework/log/QXLog.h"

#include <cstdio>
#include <string_view>

#include "engine/services/Log.h"
#include "framework/log/DeviceLog.h"
#include "kit/util/TextUtil.h"

namespace QX {

size_t QXLog::formatLine(char* buffer, const char* format, va_list args)
{
    constexpr size_t kMaxText = kFormatLimit - 1;
    // One byte more than the limit keeps, so the cut can see the first byte it leaves out and tell
    // whether it falls inside a character.
    const int n = std::vsnprintf(buffer, kFormatLimit + 1, format, args);
    size_t len = 0;
    if (n > 0) {
        const size_t have = static_cast<size_t>(n) < kFormatLimit ? static_cast<size_t>(n) : kFormatLimit;
        len = utility::boundedLength(std::string_view(buffer, have), kMaxText, utility::TextEncoding::Utf8,
                                      utility::TextEnd::Cut);
    }
    buffer[len] = '\n';
    buffer[len + 1] = '\0';
    return len + 1;
}

void QXLog::write(int priority, const char* format, va_list args)
{
    char buffer[kBufferBytes];
    const size_t len = formatLine(buffer, format, args);
    const std::string_view line(buffer, len);
    deviceLogWrite(priority, "qx", line);
    // Console lines carry no newline of their own.
    engine::log("%.*s", static_cast<int>(len - 1), buffer);
}

#define QX_LOG_LEVEL(name, priority)    \
    void QXLog::name(const char* format, ...) \
    {                                   \
        va_list args;                   \
        va_start(args, format);         \
        write(priority, format, args);  \
        va_end(args);                   \
    }

QX_LOG_LEVEL(logDebug, kDeviceLogDebug)
QX_LOG_LEVEL(logInfo, kDeviceLogInfo)
QX_LOG_LEVEL(logWarning, kDeviceLogWarn)
QX_LOG_LEVEL(logError, kDeviceLogError)

#undef QX_LOG_LEVEL

void QXLog::logFile(const char* format, ...)
{
    char buffer[kBufferBytes];
    va_list args;
    va_start(args, format);
    formatLine(buffer, format, args);
    va_end(args);
}

}  // namespace QX
