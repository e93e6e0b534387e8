#include "framework/web/Redact.h"

#include <cctype>

namespace QX {

namespace {

bool isKeyChar(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '-' || c == '.';
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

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
    std::string out;
    out.reserve(t.size());
    size_t i = 0;
    while (i < t.size()) {
        if (!isKeyChar(t[i]) || (i > 0 && isKeyChar(t[i - 1]))) {
            out.push_back(t[i++]);
            continue;
        }
        const size_t keyStart = i;
        size_t keyEnd = i;
        while (keyEnd < t.size() && isKeyChar(t[keyEnd])) ++keyEnd;
        const std::string_view key = t.substr(i, keyEnd - i);
        out.append(key);
        i = keyEnd;
        if (!isSecretKey(key)) continue;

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
        out.append(t.substr(i, valueStart - i));
        const bool wasString = t[valueStart] == '"';
        if (wasString) out.push_back('"');
        out.append(kRedactedValue);
        if (wasString) out.push_back('"');
        i = valueEnd;
    }
    return out;
}

}  // namespace QX
