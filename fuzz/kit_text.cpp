// Arbitrary bytes through the text utilities and the GBK conversion. Checks what callers rely on:
// cuts end on character boundaries and stay in bounds, conversions and the emoji filter give
// well-formed text, split and replace keep every byte, and the script-table reader survives any file.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/services/Log.h"
#include "kit/util/GbkText.h"
#include "kit/util/ScriptData.h"
#include "kit/util/TextUtil.h"

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

bool wellFormedUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const size_t n = utility::utf8CharLength(s, i);
        if (n == 1 && static_cast<unsigned char>(s[i]) >= 0x80) return false;
        i += n;
    }
    return true;
}

// The cut by walking every character from the start, as the UTF-8 cut must agree with it.
size_t forwardCut(std::string_view s, size_t maxBytes)
{
    size_t i = 0;
    while (i < s.size()) {
        const size_t n = utility::utf8CharLength(s, i);
        if (i + n > maxBytes) break;
        i += n;
    }
    return i;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        engine::setLogSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size < 2) return 0;
    const size_t limit = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    for (auto enc : {utility::TextEncoding::Utf8, utility::TextEncoding::Gbk}) {
        char buf[257];
        std::memset(buf, 0x5A, sizeof buf);
        const size_t n = utility::strncpyBounded(buf, text, limit + 1, enc);
        check(n <= limit && buf[n] == '\0');
        check(limit + 1 >= sizeof buf || buf[limit + 1] == 0x5A);
        check(std::memcmp(buf, text.data(), n) == 0);
        if (enc == utility::TextEncoding::Utf8 && wellFormedUtf8(text.substr(0, text.find('\0'))))
            check(wellFormedUtf8(std::string_view(buf, n)));
    }

    check(utility::boundedLength(text, limit) == forwardCut(text, limit));

    const std::string u8 = utility::a_u8(text);
    check(wellFormedUtf8(u8));
    const std::string gbk = utility::u8_a(text);
    check(wellFormedUtf8(utility::a_u8(gbk)));

    const std::string filtered = utility::FilterEmoji(text);
    check(wellFormedUtf8(filtered) && utility::FilterEmoji(filtered) == filtered);

    const std::string cut = utility::TruncationName(text, limit % 16, limit % 7);
    check(cut.size() <= text.size() + 3);

    const std::string sep(1, static_cast<char>(data[0]));
    const auto pieces = utility::split(text, sep);
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) joined += (i ? sep : "") + pieces[i];
    check(joined == text);
    check(utility::StringReplace(text, sep, sep, true) == text);

    volatile int v = utility::parseInt(text.substr(0, limit));
    (void)v;
    const std::string filled = utility::fillPlaceholders(std::string(text), {u8, "", sep});
    check(filled.size() <= text.size() + u8.size() + sep.size());

    ScriptData table;
    table.parseStrings(text, "fuzz");
    return 0;
}
