#pragma once

// Our own sound set: every file the sound classes name, each with what it holds (a synthesized
// effect, a spoken Mandarin line in a male or a female voice, or a music loop). The description is
// built from the families' path functions, so a path a table can ask for is a path described here.
//
// Manifest: one entry a line, "path<TAB>kind<TAB>voice<TAB>content"; the build regenerates a file only
// when its line changes.

#include <map>
#include <string>
#include <vector>

namespace soundset {

enum class Kind { Effect, Voice, Music };
enum class Voice { None, Male, Female };

struct Entry {
    std::string path;     // under the generated root, as the code names it
    Kind kind = Kind::Effect;
    Voice voice = Voice::None;
    std::string content;  // effect or music name, or the Mandarin text to speak

    bool operator==(const Entry&) const = default;
};

// Phrase texts by script key (the chat panel's "GameTalkTxt0", ...).
using PhraseTexts = std::map<std::string, std::string>;

// Reads the script texts of the chat phrases; empty on failure, with the reason in `error`.
PhraseTexts readPhraseTexts(const std::string& xmlPath, std::string& error);

// Every file of every family, each path once (the first description of a path wins).
std::vector<Entry> describeSoundSet(const PhraseTexts& phrases);

std::string manifestLine(const Entry& e);
// False for a line that is not an entry.
bool parseManifestLine(const std::string& line, Entry& e);

const char* kindName(Kind k);

}  // namespace soundset
