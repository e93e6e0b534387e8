// Builds our own sound set in two steps, so that the build makes sounds again only when their
// description changes:
//   qx-soundset --describe MANIFEST --phrases CHAT_XML   writes the description (untouched when equal)
//   qx-soundset --generate MANIFEST --out DIR [--jobs N]  makes the files it describes

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/soundset/lib/SoundGenerator.h"
#include "app/soundset/lib/SoundSet.h"
#include "engine/services/FileUtils.h"

namespace {

// Writes a manifest describing the sounds from the chat phrases, or reads one back and generates
// the files it lists. main collects option and value pairs and hands them to describe or generate,
// whose result becomes the exit code: 0 for success, 1 for a failed step, and 2 from here for a
// command line that fits neither. The manifest is the only link between the two steps, so describe
// has to run first.
int usage()
{
    std::fputs("usage: qx-soundset --describe MANIFEST --phrases CHAT_XML\n"
               "       qx-soundset --generate MANIFEST --out DIR [--jobs N]\n",
               stderr);
    return 2;
}

// A file that can't be opened reads as an empty string. For describe that is simply a manifest
// that differs from the new text; for generate it ends in the "describes no sound" error.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int describe(const std::string& manifest, const std::string& phrasesXml)
{
    std::string error;
    const soundset::PhraseTexts phrases = soundset::readPhraseTexts(phrasesXml, error);
    // An empty map is the failure signal, so stop here before the manifest is touched.
    if (phrases.empty()) {
        std::fprintf(stderr, "qx-soundset: no chat phrases: %s\n", error.c_str());
        return 1;
    }
    std::string text;
    for (const soundset::Entry& e : soundset::describeSoundSet(phrases)) text += soundset::manifestLine(e) + "\n";
    // An unchanged description keeps its time stamp, so nothing downstream runs again.
    if (readAll(manifest) == text) return 0;
    if (!engine::writeFileAtomic(manifest, text)) return 1;
    return 0;
}

int generate(const std::string& manifest, const std::string& out, unsigned jobs)
{
    std::vector<soundset::Entry> entries;
    std::istringstream in(readAll(manifest));
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so the number in the error message is the line's
        // real position in the manifest.
        ++lineNo;
        soundset::Entry e;
        if (line.empty()) continue;
        if (!soundset::parseManifestLine(line, e)) {
            std::fprintf(stderr, "qx-soundset: %s:%d: not an entry\n", manifest.c_str(), lineNo);
            return 1;
        }
        entries.push_back(std::move(e));
    }
    if (entries.empty()) {
        std::fprintf(stderr, "qx-soundset: %s describes no sound\n", manifest.c_str());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const soundset::GenerateResult r = soundset::generate(entries, out, jobs);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A failed sound doesn't hide the rest: each error is printed, then the summary, and only the
    // exit code tells the build.
    for (const std::string& e : r.errors) std::fprintf(stderr, "qx-soundset: %s\n", e.c_str());
    std::printf("qx-soundset: %zu made, %zu kept, %zu removed in %.1f s on %u jobs\n", r.made, r.kept, r.removed, seconds,
                jobs);
    return r.ok() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string describeTo, phrases, manifest, out;
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one job.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Each option needs a value, so a lone last argument, even a valid option name, prints the
        // usage.
        if (i + 1 >= argc) return usage();
        const std::string v = argv[++i];
        if (a == "--describe") describeTo = v;
        else if (a == "--phrases") phrases = v;
        else if (a == "--generate") manifest = v;
        else if (a == "--out") out = v;
        else if (a == "--jobs") jobs = unsigned(std::max(1, std::atoi(v.c_str())));
        else return usage();
    }
    if (!describeTo.empty() && !phrases.empty()) return describe(describeTo, phrases);
    if (!manifest.empty() && !out.empty()) return generate(manifest, out, jobs);
    return usage();
}
