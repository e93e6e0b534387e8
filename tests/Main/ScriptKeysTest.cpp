// Every script-string key the code looks up by name exists in a script table: a missing one reaches
// the player as "<key> Can't Find ScriptConstValue".

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>
#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "kit/util/ScriptData.h"

namespace {

std::string slurp(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The literal that opens the argument list at `at` (just past the call's "("), if any.
std::string firstLiteral(const std::string& text, std::size_t at)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at >= text.size() || text[at] != '"') return {};
    std::size_t close = text.find('"', at + 1);
    return close == std::string::npos ? std::string() : text.substr(at + 1, close - at - 1);
}

// Every literal made of key characters in text[from, to).
void literalsIn(const std::string& text, std::size_t from, std::size_t to, std::vector<std::string>& out)
{
    for (std::size_t open = text.find('"', from); open != std::string::npos && open < to;) {
        std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos || close > to) return;
        std::string word = text.substr(open + 1, close - open - 1);
        const bool compared = open >= 3 && text.compare(open - 3, 3, "== ") == 0;
        if (!compared && !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }))
            out.push_back(word);
        open = text.find('"', close + 1);
    }
}

// Keys given as literals to the calls that resolve a script string, and literals assigned to a
// variable named key (the sign-in screen picks its message that way).
std::map<std::string, std::string> keysInCode()
{
    const std::vector<std::string> calls = {"getScriptString(",  "getScriptReplaceValueStr(", "getScriptReplaceValue<", "ShowTopMsgByScript(",
                                            "topMessageScript(", "InsertSystemStringScript(", "showLoadingView(",
                                            "showLoading(",      "ScriptData::Instance()->getString("};
    std::map<std::string, std::string> keys;
    for (const char* root : {"src", "platform"}) {
        for (auto& f : std::filesystem::recursive_directory_iterator(root)) {
            if (f.path().extension() != ".cpp") continue;
            const std::string text = slurp(f.path());
            const std::string where = f.path().string();
            std::vector<std::string> found;
            std::vector<std::string> names = calls;
            // The sign-in screen's topMessage takes a key (its own helper over ShowTopMsgByScript).
            if (f.path().filename() == "QXLogonScence.cpp") names.push_back("topMessage(");
            for (const std::string& name : names)
                for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
                    const bool wholeName = at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
                    std::size_t args = at + name.size();
                    if (name.back() == '<') args = text.find('(', args) + 1;  // past the template argument
                    std::string key = firstLiteral(text, args);
                    if (wholeName && !key.empty()) found.push_back(key);
                }
            if (f.path().filename() == "QXLogonScence.cpp")
            for (std::size_t at = text.find("key = "); at != std::string::npos; at = text.find("key = ", at + 1)) {
                const bool wholeName = at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
                if (wholeName) literalsIn(text, at, text.find(';', at), found);
            }
            for (auto& k : found) keys[k] = where;
        }
    }
    return keys;
}

TEST(ScriptKeys, EveryKeyTheCodeLooksUpIsInAScriptTable)
{
    ScriptData::destroy();
    // The tables the start-up reads, and the niuniu, gandengyan, 510K family's and zipai tables' own.
    for (const char* table : {"resources/Script/QXScriptValueStr.xml", "resources/Script/ChatTalkTxt.xml",
                              "resources/GameNN/xml/ScriptValueStr.xml", "resources/GameGDY/xml/QXScriptValueStr.xml",
                              "resources/Game510K/XML/ScriptValueStr.xml", "resources/GameDaGong/XML/ScriptValueStr.xml",
                              "resources/GamePaoHuZi/xml/QXScriptValueStr.xml"})
        ASSERT_TRUE(ScriptData::Instance()->parseStrings(slurp(table), table)) << table;
    const auto keys = keysInCode();
    // The walk itself: these are looked up and must be found by it.
    for (const char* known : {"link_room_failed", "room_leavel", "GameName", "UserIn", "UserOut", "exchangeFail",
                              "exchangeSuccess", "NetError", "wxNotWXAppInstalled", "iningRoom"})
        EXPECT_EQ(keys.count(known), 1u) << known << " not found in the code";
    for (const auto& [key, file] : keys)
        EXPECT_TRUE(ScriptData::Instance()->hasString(key)) << key << " (" << file << ") is in no script table";
    ScriptData::destroy();
}

}  // namespace
