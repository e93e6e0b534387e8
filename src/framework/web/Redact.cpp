#include "framework/web/Redact.h"

#include <array>
#include <cctype>

namespace QX {

namespace {

// ASCII only, as the "C" locale reads it: bytes of other characters never form a key.
constexpr std::array<bool, 256> kKeyChars = [] {
    std::array<bool, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) t[c] = t[c - 'a' + 'A'] = true;
    t['_'] = t['-'] = t['.'] = true;
    return t;
}();

bool isKeyChar(char c) { return kKeyChars[static_cast<unsigned char>(c)]; }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

constexpr size_t kLongestSecretKey = [] {
    size_t n = 0;
    for (std::string_view k : kSecretKeys) n = k.size() > n ? k.size() : n;
    return n;
}();

size_t skipBlanks(std::string_view t, size_t i)
{
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n')) ++i;
    return i;
}

// End of a JSON string whose opening quote is at `i`: one past the closing quote, or the end.
size_t endOfQuoted(std::string_view t, size_t i)
{
    for (size_t j = i + 1; j < t.size(); ++j) {
        if (t[j] == '\\') {
            ++j;
        } else if (t[j] == '"') {
            return j + 1;
        }
    }
    return t.size();
}

// End of a JSON object or array opening at `i`, strings respected; the end of the text when cut.
size_t endOfNested(std::string_view t, size_t i)
{
    int depth = 0;
    for (size_t j = i; j < t.size(); ++j) {
        const char c = t[j];
        if (c == '"') {
            j = endOfQuoted(t, j) - 1;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) return j + 1;
        }
    }
    return t.size();
}

// End of the value starting at `i`, by the form it is written in.
size_t endOfValue(std::string_view t, size_t i, bool json)
{
    if (i >= t.size()) return i;
    if (t[i] == '"') return endOfQuoted(t, i);
    if (json && (t[i] == '{' || t[i] == '[')) return endOfNested(t, i);
    size_t j = i;
    if (json) {
        while (j < t.size() && t[j] != ',' && t[j] != '}' && t[j] != ']' && !std::isspace(static_cast<unsigned char>(t[j])))
            ++j;
    } else {
        while (j < t.size() && t[j] != '&' && t[j] != '#' && t[j] != ' ' && t[j] != '"' && t[j] != '\r' && t[j] != '\n')
            ++j;
    }
    return j;
}

}  // namespace

bool isSecretKey(std::string_view key)
{
    for (std::string_view k : kSecretKeys) {
        if (equalsNoCase(k, key)) return true;
    }
    return false;
}

std::string redactSecrets(std::string_view t)
{
    // Text is copied only up to each masked value and after the last one: most text has none.
    std::string out;
    size_t copied = 0;
    size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && (!isKeyChar(t[i]) || (i > 0 && isKeyChar(t[i - 1])))) ++i;
        if (i >= t.size()) break;
        const size_t keyStart = i;
        size_t keyEnd = i;
        while (keyEnd < t.size() && isKeyChar(t[keyEnd])) ++keyEnd;
        const std::string_view key = t.substr(i, keyEnd - i);
        i = keyEnd;
        if (key.size() > kLongestSecretKey || !isSecretKey(key)) continue;

        // A JSON member name is quoted on both sides; a query key stands bare before "=".
        const bool quoted = keyStart > 0 && t[keyStart - 1] == '"' && keyEnd < t.size() && t[keyEnd] == '"';
        size_t j = keyEnd + (quoted ? 1 : 0);
        j = skipBlanks(t, j);
        bool json = false;
        if (j < t.size() && t[j] == ':' && quoted) {
            json = true;
        } else if (j >= t.size() || t[j] != '=') {
            continue;
        }
        const size_t valueStart = skipBlanks(t, j + 1);
        const size_t valueEnd = endOfValue(t, valueStart, json);
        if (valueEnd == valueStart) continue;
        if (out.empty()) out.reserve(t.size());
        out.append(t.substr(copied, valueStart - copied));
        const bool wasString = t[valueStart] == '"';
        if (wasString) out.push_back('"');
        out.append(kRedactedValue);
        if (wasString) out.push_back('"');
        i = copied = valueEnd;
    }
    out.append(t.substr(copied));
    return out;
}

}  // namespace QX
