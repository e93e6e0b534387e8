#pragma once

// Formatted trace lines at four levels, written to the device log under the tag "qx" and to the
// engine console. Nothing is kept between calls: each line is formatted into a buffer on the stack.

#include <cstdarg>
#include <cstddef>

namespace QX {

class QXLog {
public:
    // The stack buffer, and the formatting limit inside it (the terminating zero included). The
    // gap leaves room for the "\n" appended after the text.
    static constexpr size_t kBufferBytes = 16384;
    static constexpr size_t kFormatLimit = 16381;

    static void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Formats its line and writes it nowhere; kept for callers of the old interface.
    static void logFile(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Formats into `buffer` (kBufferBytes long) as the four levels do: cut to the limit on a whole
    // character, then "\n". Returns the length written, newline included.
    static size_t formatLine(char* buffer, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

private:
    static void write(int priority, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
};

}  // namespace QX
