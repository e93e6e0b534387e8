/*
 * Converts attribute text from a scene description into numbers, flags, colours and vectors, and
 * records which attributes have been asked for. The parsers in sceneparse return nothing for
 * malformed text; the SceneAttributes getters find an item, mark it taken, parse it and log a
 * value that does not fit. A caller thus gets an empty result for both a missing and a malformed
 * attribute, but only the malformed one is logged. Once the getters have run, untaken lists what
 * nobody asked for.
 */
#include "engine/scene/SceneAttributes.h"

#include <charconv>
#include <cmath>

#include "engine/services/Log.h"

namespace engine {

namespace sceneparse {

namespace {
// Text made only of blanks becomes empty, which the parsers built on this reject.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Returns -1 for a character that is not a hex digit, which color uses to refuse the whole value.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

namespace {
// Most numbers in a description are short decimals ("590", "-0.5"): up to seven significant digits
// are exact in a float, and so is a power of ten up to 10^7, so one float division rounds as
// from_chars would.
bool shortDecimal(std::string_view s, float& out)
{
    static constexpr float kTen[] = {1.f, 10.f, 100.f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    size_t i = 0;
    const bool negative = s[0] == '-';
    if (negative) ++i;
    uint32_t m = 0;
    // `fraction` is -1 until the point is seen, then counts the digits after it. "-0.5" ends with
    // m = 5 and fraction = 1, giving 5 / 10 and then the sign.
    int digits = 0, significant = 0, fraction = -1;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            // Leading zeros do not count as significant. Seven digits keep m at or below 9999999,
            // under the 2^24 limit up to which a float holds every integer.
            if ((m > 0 || c != '0') && ++significant > 7) return false;
            m = m * 10 + uint32_t(c - '0');
            // This limit also keeps the index into kTen within its eight entries.
            if (fraction >= 0 && ++fraction > 7) return false;
        } else if (c == '.' && fraction < 0 && digits > 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    // Text without digits, or ending in the point, is left to from_chars.
    if (digits == 0 || fraction == 0) return false;
    const float v = fraction > 0 ? float(m) / kTen[fraction] : float(m);
    out = negative ? -v : v;
    return true;
}
}  // namespace

std::optional<float> number(std::string_view s)
{
    s = trim(s);
    if (s.empty()) return std::nullopt;
    // from_chars does not accept a leading plus sign, so it is removed here.
    if (s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    float v = 0;
    if (shortDecimal(s, v)) return v;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // NaN or infinity would poison every transform below the node.
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> integer(std::string_view s)
{
    s = trim(s);
    if (s.empty()) return std::nullopt;
    if (s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be consumed, so "12px" and "3.5" are refused rather than cut to 12 and
    // 3; a value outside the range of int fails through ec.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Matching is exact apart from surrounding blanks: "TRUE" or "2" gives no value, not false.
std::optional<bool> flag(std::string_view s)
{
    s = trim(s);
    if (s == "1" || s == "true" || s == "True" || s == "yes") return true;
    if (s == "0" || s == "false" || s == "False" || s == "no") return false;
    return std::nullopt;
}

std::optional<Color4B> color(std::string_view s)
{
    s = trim(s);
    if (s.empty() || s.front() != '#' || (s.size() != 7 && s.size() != 9)) return std::nullopt;
    // Alpha starts at 255 and is replaced only by the nine-character form. "#ff8000" fills three
    // bytes, 255, 128 and 0, and stays opaque.
    uint8_t v[4] = {0, 0, 0, 255};
    for (size_t i = 1, k = 0; i + 1 < s.size(); i += 2, ++k) {
        int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        v[k] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return Color4B(v[0], v[1], v[2], v[3]);
}

// Succeeds only with exactly n numbers, separated by any run of spaces, commas or tabs. `out`
// needs room for n values and may be partly written when the result is false.
bool numbers(std::string_view s, float* out, int n)
{
    int got = 0;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == ',' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != ',' && s[j] != '\t') ++j;
        // Checked before storing, so an extra number fails instead of writing past the end of
        // `out`.
        if (got == n) return false;
        auto v = number(s.substr(i, j - i));
        if (!v) return false;
        out[got++] = *v;
        i = j;
    }
    return got == n;
}

std::optional<Vec2> pair(std::string_view s)
{
    float v[2];
    if (!numbers(s, v, 2)) return std::nullopt;
    return Vec2(v[0], v[1]);
}

}  // namespace sceneparse

const SceneAttributes::Item* SceneAttributes::find(std::string_view name) const
{
    const uint8_t slot = slotOf(name);
    // A clear bit answers for an absent name without touching the items; first_[slot] is read only
    // when the bit is set. The names are still compared, since different names can share a slot.
    if (!(present_ & (uint64_t(1) << slot))) return nullptr;
    std::span<const Item> all = items();
    // Names rarely share a slot: the first one of it is nearly always the one asked for.
    for (std::size_t i = first_[slot]; i < all.size(); ++i)
        if (all[i].slot == slot && all[i].name == name) return &all[i];
    return nullptr;
}

SceneAttributes::Item* SceneAttributes::find(std::string_view name)
{
    // The const_cast is sound because this overload runs only on a non-const object, whose items
    // may be modified.
    return const_cast<Item*>(static_cast<const SceneAttributes*>(this)->find(name));
}

bool SceneAttributes::hasOf(std::string_view name) const { return find(name) != nullptr; }

bool SceneAttributes::isTakenOf(std::string_view name) const
{
    const Item* it = find(name);
    return it && it->taken;
}

// The views carry no terminating null, so their lengths are passed through %.*s.
void SceneAttributes::bad(const Item& it, const char* expected) const
{
    engine::log("scene %s:%d: attribute %.*s=\"%.*s\" is not %s; ignored", file_->c_str(), line_,
                static_cast<int>(it.name.size()), it.name.data(), static_cast<int>(it.value.size()), it.value.data(),
                expected);
}

std::optional<std::string> SceneAttributes::strOf(std::string_view name)
{
    Item* it = find(name);
    if (!it) return std::nullopt;
    it->taken = true;
    return std::string(it->value);
}

// The item is marked taken before parsing, so a malformed value is reported once by bad and does
// not appear again in untaken.
template <class Parse>
auto SceneAttributes::read(std::string_view name, Parse parse, const char* expected)
    -> decltype(parse(std::string_view()))
{
    Item* it = find(name);
    if (!it) return std::nullopt;
    it->taken = true;
    auto v = parse(it->value);
    if (!v) bad(*it, expected);
    return v;
}

std::optional<float> SceneAttributes::numberOf(std::string_view name)
{
    return read(name, sceneparse::number, "a number");
}

std::optional<int> SceneAttributes::integerOf(std::string_view name)
{
    return read(name, sceneparse::integer, "an integer");
}

std::optional<bool> SceneAttributes::flagOf(std::string_view name)
{
    return read(name, sceneparse::flag, "a flag (0/1, true/false)");
}

std::optional<Color4B> SceneAttributes::color4Of(std::string_view name)
{
    return read(name, sceneparse::color, "a colour (#rrggbb)");
}

// Reads the same text as the four-channel getter and drops alpha, so "#ff800040" is accepted and
// yields 255, 128, 0.
std::optional<Color3B> SceneAttributes::colorOf(std::string_view name)
{
    auto c = color4(name);
    if (!c) return std::nullopt;
    return Color3B(c->r, c->g, c->b);
}

std::optional<Vec2> SceneAttributes::pairOf(std::string_view name)
{
    return read(name, sceneparse::pair, "two numbers (\"x y\")");
}

// Does the steps of read by hand because numbers fills an array instead of returning an optional.
// The four values go to Rect in the order written.
std::optional<Rect> SceneAttributes::quadOf(std::string_view name)
{
    Item* it = find(name);
    if (!it) return std::nullopt;
    it->taken = true;
    float v[4];
    if (!sceneparse::numbers(it->value, v, 4)) {
        bad(*it, "four numbers (\"l t r b\")");
        return std::nullopt;
    }
    return Rect(v[0], v[1], v[2], v[3]);
}

std::optional<uint8_t> SceneAttributes::byteOf(std::string_view name)
{
    auto v = number(name);
    if (!v) return std::nullopt;
    // Rounds, then clamps before the cast, since converting an out-of-range float to uint8_t is
    // undefined: 127.5 gives 128, -3 gives 0 and 300 gives 255.
    float f = std::round(*v);
    return static_cast<uint8_t>(f < 0 ? 0 : f > 255 ? 255 : f);
}

// Names and values are copied into strings, so the result does not depend on the text behind the
// items. Call it after the getters, as an attribute not yet read counts as untaken.
std::vector<std::pair<std::string, std::string>> SceneAttributes::untaken() const
{
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& it : items())
        if (!it.taken) out.emplace_back(it.name, it.value);
    return out;
}

}  // namespace engine
