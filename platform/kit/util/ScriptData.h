#pragma once

// The script-value and script-string tables, read at start-up from "Script/QXScriptValue.xml" and
// "Script/QXScriptValueStr.xml" (a game adds its own strings later, e.g. "Game510K/XML/ScriptValueStr.xml").
// Both files have one format (docs/kit-ui.md):
//
//   <ScriptValueStr>
//       <item key="NoGameRoom">No room of this kind is open</item>
//       <item key="CreateRoomAward">You received # diamonds</item>
//   </ScriptValueStr>
//
// The root element's name is free; every child element with a "key" attribute is one entry whose value
// is its text, kept exactly as written (an element without text is the empty value). A later file or
// a later entry with the same key replaces the earlier value. A file that is missing or not XML leaves
// the table as it was, with one log line naming the file.
//
// Engine thread only.

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kit/KdSingleton.h"

class ScriptData : public KdSingleton<ScriptData> {
public:
    static constexpr std::string_view kMissingSuffix = " Can't Find ScriptConstValue";

    bool loadValues(const std::string& file);
    bool loadStrings(const std::string& file);
    // The same from XML text already in memory; `name` is used in log lines.
    bool parseValues(std::string_view xml, const std::string& name);
    bool parseStrings(std::string_view xml, const std::string& name);

    // The text of the key, or the key followed by " Can't Find ScriptConstValue".
    std::string getString(const std::string& key) const;
    bool hasString(const std::string& key) const { return strings_.count(key) != 0; }

    void setValue(const std::string& key, std::string value) { values_[key] = std::move(value); }
    bool hasValue(const std::string& key) const { return values_.count(key) != 0; }
    // Typed reads give `fallback` for a missing key or a text that is not wholly of that type.
    std::string getValueStr(const std::string& key, const std::string& fallback = "") const;
    int getValueInt(const std::string& key, int fallback = 0) const;
    float getValueFloat(const std::string& key, float fallback = 0) const;

    size_t stringCount() const { return strings_.size(); }
    size_t valueCount() const { return values_.size(); }

private:
    using Table = std::unordered_map<std::string, std::string>;
    static bool parseInto(Table& table, std::string_view xml, const std::string& name);
    static bool loadInto(Table& table, const std::string& file);

    Table values_;
    Table strings_;
};

namespace utility {

// Each non-empty value replaces the first "#" still unfilled, left to right. The search goes on after
// the inserted text, so a value that itself holds "#" (a player's name) is never filled into; values
// beyond the last "#" are dropped.
std::string fillPlaceholders(std::string text, std::initializer_list<std::string_view> values);
// The same, but an empty value fills its "#" too: for texts whose every mark is a named slot, where a
// value left out must leave its slot empty rather than move the later values into it.
std::string fillInTurn(std::string text, std::initializer_list<std::string_view> values);

std::string getScriptString(const std::string& key);
std::string getScriptReplaceValueStr(const std::string& key, std::string_view a, std::string_view b = "",
                                     std::string_view c = "");

template <std::integral T>
std::string getScriptReplaceValue(const std::string& key, T value)
{
    return getScriptReplaceValueStr(key, std::to_string(value), "", "");
}

}  // namespace utility
