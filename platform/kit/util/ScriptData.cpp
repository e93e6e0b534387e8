/*
 * Keeps two key-to-text tables, values and strings, filled from XML files or from memory through
 * one shared parser. A lookup that finds nothing still answers: value reads return the caller's
 * fallback, and string reads return a visible marker text. The utility functions fetch a string
 * from the singleton and put values in its "#" marks, so they work on the marker text until the
 * tables are loaded.
 */
#include "kit/util/ScriptData.h"

#include <charconv>
#include <cmath>
#include <tinyxml2.h>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "kit/util/TextUtil.h"

bool ScriptData::parseInto(Table& table, std::string_view xml, const std::string& name)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        engine::log("script: %s: not XML (%s)", name.c_str(), doc.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        engine::log("script: %s: no root element", name.c_str());
        return false;
    }
    // Parse everything first so a bad entry cannot leave half a file in the table.
    Table read;
    for (const auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* key = e->Attribute("key");
        if (!key || !*key) {
            engine::log("script: %s: line %d: <%s> has no key, skipped", name.c_str(), e->GetLineNum(),
                        e->Name());
            continue;
        }
        const char* text = e->GetText();
        // GetText gives null for an element without text, and a std::string must not be built from
        // null. A key repeated in the file keeps its last text.
        read[key] = text ? text : "";
    }
    // Merges over the existing entries: keys absent from this file stay.
    for (auto& [k, v] : read) table[k] = std::move(v);
    return true;
}

bool ScriptData::loadInto(Table& table, const std::string& file)
{
    std::vector<uint8_t> bytes;
    if (!engine::FileUtils::instance().readFile(file, bytes)) return false;  // logged by FileUtils
    return parseInto(table, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                     file);
}

bool ScriptData::loadValues(const std::string& file) { return loadInto(values_, file); }
bool ScriptData::loadStrings(const std::string& file) { return loadInto(strings_, file); }
bool ScriptData::parseValues(std::string_view xml, const std::string& name)
{
    return parseInto(values_, xml, name);
}
bool ScriptData::parseStrings(std::string_view xml, const std::string& name)
{
    return parseInto(strings_, xml, name);
}

std::string ScriptData::getString(const std::string& key) const
{
    const auto it = strings_.find(key);
    if (it != strings_.end()) return it->second;
    return key + std::string(kMissingSuffix);
}

std::string ScriptData::getValueStr(const std::string& key, const std::string& fallback) const
{
    const auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

int ScriptData::getValueInt(const std::string& key, int fallback) const
{
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string& t = it->second;
    int v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be one number that fits an int: "12" gives 12, while "12px", " 12",
    // "+12" and an empty text give the fallback.
    return ec == std::errc() && end == t.data() + t.size() ? v : fallback;
}

float ScriptData::getValueFloat(const std::string& key, float fallback) const
{
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string& t = it->second;
    float v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars also accepts "inf" and "nan"; isfinite sends these to the fallback too.
    return ec == std::errc() && end == t.data() + t.size() && std::isfinite(v) ? v : fallback;
}

namespace utility {

namespace {

std::string fill(std::string text, std::initializer_list<std::string_view> values, bool skipEmpty)
{
    size_t pos = 0;
    for (std::string_view v : values) {
        // For "#-#" with the values "" and "x", skipping gives "x-#"; not skipping gives "-x".
        if (skipEmpty && v.empty()) continue;
        const size_t at = text.find('#', pos);
        if (at == std::string::npos) break;
        text.replace(at, 1, v);
        // In "# beat #", the value "a#b" moves pos to 3, past its own mark, so the next value
        // lands in the last "#".
        pos = at + v.size();
    }
    return text;
}

}  // namespace

std::string fillPlaceholders(std::string text, std::initializer_list<std::string_view> values)
{
    return fill(std::move(text), values, true);
}

std::string fillInTurn(std::string text, std::initializer_list<std::string_view> values)
{
    return fill(std::move(text), values, false);
}

std::string getScriptString(const std::string& key) { return ScriptData::Instance()->getString(key); }

std::string getScriptReplaceValueStr(const std::string& key, std::string_view a, std::string_view b,
                                     std::string_view c)
{
    // Empty arguments are skipped, so leaving out b and c keeps any later marks in the text as
    // they are.
    return fillPlaceholders(ScriptData::Instance()->getString(key), {a, b, c});
}

}  // namespace utility
