/*
 * Converts text between GBK and UTF-8 through iconv. Each public function holds its own static
 * converter, opened on the first call, and hands it the text. The converter works through the
 * input in 1 KB output chunks, stepping over what iconv rejects. If the descriptor could not be
 * opened, text comes back unconverted but still cut at its first NUL.
 */
#include "kit/util/GbkText.h"

#include <cerrno>
#include <iconv.h>

#include "engine/services/Log.h"
#include "kit/util/TextUtil.h"

namespace utility {

namespace {

bool isGbkPair(char leadChar, char trailChar)
{
    const auto lead = static_cast<unsigned char>(leadChar);
    const auto trail = static_cast<unsigned char>(trailChar);
    return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

class Converter {
public:
    Converter(const char* to, const char* from, bool fromUtf8) : fromUtf8_(fromUtf8)
    {
        cd_ = iconv_open(to, from);
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            engine::log("text: iconv cannot convert %s to %s; texts pass unconverted", from, to);
    }
    ~Converter()
    {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::string convert(std::string_view in)
    {
        if (const size_t nul = in.find('\0'); nul != std::string_view::npos) in = in.substr(0, nul);
        if (!ok()) return std::string(in);
        // Returns the reused descriptor to its initial state, so nothing left from the previous
        // text affects this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        out.reserve(in.size() * 2 + 8);
        char buf[1024];
        // iconv's input pointer is not const in its prototype; it never writes through it.
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        while (srcLeft > 0) {
            char* dst = buf;
            size_t dstLeft = sizeof buf;
            const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            // Saved at once because the append below may allocate and change errno.
            const int err = errno;
            out.append(buf, static_cast<size_t>(dst - buf));
            if (r != static_cast<size_t>(-1)) break;
            // The buffer filled up; iconv has already moved src and srcLeft, so the next round
            // resumes there with buf empty.
            if (err == E2BIG) continue;
            if (err == EINVAL) break;  // cut sequence at the end
            // EILSEQ (or anything unexpected): one "?" for the offending character, then go on.
            out.push_back('?');
            const std::string_view rest(src, srcLeft);
            size_t skip = 1;
            // A well-formed character is skipped whole, so a four-byte emoji gives one "?" and not
            // four; malformed bytes count as length 1. Neither step can exceed srcLeft, which
            // keeps the subtraction from wrapping.
            if (fromUtf8_) skip = utf8CharLength(rest, 0);
            else if (srcLeft >= 2 && isGbkPair(rest[0], rest[1]))
                skip = 2;  // a well-formed pair that has no mapping
            src += skip;
            srcLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    iconv_t cd_;
    bool fromUtf8_;
};

}  // namespace

std::string a_u8(std::string_view gbk)
{
    static Converter conv("UTF-8", "GBK", false);
    return conv.convert(gbk);
}

std::string u8_a(std::string_view utf8)
{
    static Converter conv("GBK", "UTF-8", true);
    return conv.convert(utf8);
}

}  // namespace utility
