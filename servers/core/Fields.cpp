#include "servers/core/Fields.h"

#include <cerrno>
#include <iconv.h>

#include <mutex>

namespace standin {

namespace {

std::string convert(const char* to, const char* from, const std::string& s)
{
    // iconv descriptors are not thread-safe; the servers convert little, so one lock per call is fine.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out(s.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(s.data());
    std::size_t inLeft = s.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) break;
            ++in;  // skip a byte that does not convert
            --inLeft;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::string utf8ToGbk(const std::string& s) { return convert("GBK", "UTF-8", s); }
std::string gbkToUtf8(const std::string& s) { return convert("UTF-8", "GBK", s); }

std::string cutUtf8(const std::string& s, std::size_t maxBytes)
{
    if (s.size() <= maxBytes) return s;
    std::size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

}  // namespace standin
