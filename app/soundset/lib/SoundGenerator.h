#pragma once

// Makes the files of a sound set under a root: effects and music with sox, voice lines with
// espeak-ng's Mandarin voice, then MP3 through lame where the name ends in ".mp3" (sox writes any
// other format its name says). Files with the same description are made once and copied.
//
// An index beside the files (".soundset-index") keeps the description each file was made from; a
// file whose description is unchanged and that still exists is kept, and files no longer described
// are removed. Work runs on `jobs` threads; each file is written to a temporary name and renamed, so
// an interrupted build never leaves a half-written sound behind.

#include <string>
#include <vector>

#include "app/soundset/lib/SoundSet.h"

namespace soundset {

struct GenerateResult {
    size_t made = 0;     // files (re)made
    size_t kept = 0;     // files left as they were
    size_t removed = 0;  // files no longer described
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

GenerateResult generate(const std::vector<Entry>& entries, const std::string& root, unsigned jobs);

// The tool commands the generator runs for one entry, for the log of a failure.
std::string describeCommands(const Entry& e);

}  // namespace soundset
