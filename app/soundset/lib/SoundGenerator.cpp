/*
 * Turns sound descriptions into audio files by running command line tools, redoing only what
 * changed since the last run. generate() compares the entries with the index of the previous run,
 * keeps matching files, deletes those no longer described, and puts the rest into groups that
 * share one description. Worker threads take whole groups: the first file of a group is made by
 * the commands that commands() builds and run() executes, and later ones are copied from it. The
 * index is written last, after the threads have joined, because it has to leave out the files that
 * failed.
 */
#include "app/soundset/lib/SoundGenerator.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cerrno>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

// Handed to posix_spawnp so the tools inherit this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace soundset {

namespace {

// Bumped whenever the recipes below change, so every file is made again.
constexpr const char* kIndexHeader = "# qx-soundset 1";
constexpr const char* kIndexName = ".soundset-index";
constexpr const char* kRate = "22050";

using Args = std::vector<std::string>;

// "synth <seconds> <shape> <freq>" pieces joined as sox effect chains, each with its own fade.
Args notes(const std::vector<std::pair<double, std::string>>& seq, const std::string& shape)
{
    Args a;
    for (size_t i = 0; i < seq.size(); ++i) {
        // In sox a ":" starts a new effects chain once the one before it has ended, which plays
        // the notes one after another. It goes between notes only, so none stands before the
        // first.
        if (i) a.push_back(":");
        const std::string len = std::to_string(seq[i].first);
        // The fade has no fade-in, stops at the note's length and fades out over its last 60%: a
        // note of 0.15 s fades over 0.09 s.
        a.insert(a.end(), {"synth", len, shape, seq[i].second, "fade", "0", len, std::to_string(seq[i].first * 0.6)});
    }
    return a;
}

// An unknown name gives an empty list, which commands() and describeCommands() both take to mean
// that there is no recipe.
Args effectRecipe(const std::string& name)
{
    if (name == "click") return {"synth", "0.04", "square", "1800", "fade", "0", "0.04", "0.03", "gain", "-12"};
    if (name == "deal") return {"synth", "0.15", "pinknoise", "highpass", "2000", "fade", "0", "0.15", "0.12", "gain", "-6"};
    if (name == "play") return {"synth", "0.14", "pluck", "660", "fade", "0", "0.14", "0.1"};
    if (name == "tick") return {"synth", "0.05", "sine", "1200", "fade", "0", "0.05", "0.04", "gain", "-4"};
    if (name == "alarm") return notes({{0.15, "880"}, {0.15, "660"}, {0.15, "880"}, {0.15, "660"}}, "square");
    // "%n" is sox's notation for n semitones from the A at 440 Hz. These four notes climb one
    // octave, from 3 to 15, in 0.85 s.
    if (name == "win") return notes({{0.15, "%3"}, {0.15, "%7"}, {0.15, "%10"}, {0.4, "%15"}}, "pluck");
    if (name == "lose") return notes({{0.2, "%10"}, {0.2, "%6"}, {0.5, "%1"}}, "pluck");
    if (name == "bomb")
        return {"synth", "0.9", "brownnoise", "lowpass", "500", "overdrive", "20", "fade", "0", "0.9", "0.75", "gain", "-3"};
    if (name == "straight") return {"synth", "0.4", "sine", "400-1600", "fade", "0", "0.4", "0.15", "gain", "-4"};
    if (name == "plane")
        return {"synth", "1.0", "sawtooth", "180-320", "tremolo", "18", "lowpass", "1200", "fade", "0.1", "1.0", "0.4", "gain", "-10"};
    if (name == "draw") return notes({{0.08, "900"}, {0.12, "1350"}}, "sine");
    return {};
}

// Spelled out here rather than left to std::hash, whose values may differ between libraries, so a
// family name gives the same tune on any machine. The multiplication wraps modulo 2^64 by design,
// and the unsigned char keeps bytes above 0x7F, as in UTF-8 names, from being sign-extended.
uint64_t fnv1a(const std::string& s)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// A short loop of plucked notes on a pentatonic scale, its tune and key drawn from the family's name.
Args musicRecipe(const std::string& family)
{
    static const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
    uint64_t h = fnv1a(family);
    // The root lies between -12 and -6 semitones, so with the scale's top step of 16 the highest
    // possible note is "%10".
    const int root = int(h % 7) - 12;
    std::vector<std::pair<double, std::string>> seq;
    for (int bar = 0; bar < 2; ++bar) {
        // Each bar restarts the generator from the same hash, so the second bar repeats the first
        // one's tune, with every other note an octave lower.
        uint64_t g = h;
        for (int i = 0; i < 8; ++i) {
            g = g * 6364136223846793005ull + 1442695040888963407ull;
            // The scale step comes from bit 33 upwards, because the low bits of such a generator
            // repeat after short periods. With root -12 and step 7, an odd note is "%-5" in the
            // first bar and "%-17" in the second.
            const int note = root + scale[(g >> 33) % 8] - (bar == 1 ? 12 * (i % 2) : 0);
            // Every fourth note is held twice as long, which makes a bar 2.5 s and the whole loop
            // 5 s.
            seq.push_back({i % 4 == 3 ? 0.5 : 0.25, "%" + std::to_string(note)});
        }
    }
    return notes(seq, "pluck");
}

// Runs one tool, looked up through PATH, and waits for it. True only when it exited by itself with
// code 0; a failed start, a death by signal and a timeout all give false.
bool run(const Args& args)
{
    std::vector<char*> argv;
    // The pointers borrow the strings in `args`, which outlive the call. The cast only fits the C
    // signature; the spawn doesn't change the strings.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The tool's own output is dropped. generate() reports a failure with the command text
    // instead.
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    // No tool takes more than a moment on one short sound; a hung one is stopped so the build ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    for (;;) {
        // Polls without blocking so that the deadline can be checked. A result of 0 means the tool
        // is still running, and an interrupted call is simply tried again.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child must still be waited for, or it would stay behind as a zombie
            // process.
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A name without an extension is treated as WAV. The dot is part of the result, so it can be
// appended to a temporary name as it is.
std::string extensionOf(const std::string& path)
{
    const std::string ext = fs::path(path).extension().string();
    return ext.empty() ? ".wav" : ext;
}

// The commands that make `e` into `out` (a WAV at `wav` on the way when the target is not a WAV).
std::vector<Args> commands(const Entry& e, const std::string& wav, const std::string& out)
{
    const std::string ext = extensionOf(out);
    const bool direct = ext == ".wav";
    // A WAV target is written directly by the first tool. Other formats go through `wav` and need
    // a second command, so "a.ogg" takes two and "a.wav" one.
    const std::string first = direct ? out : wav;
    std::vector<Args> cmds;
    if (e.kind == Kind::Voice) {
        cmds.push_back({"espeak-ng", "-v", e.voice == Voice::Female ? "cmn+f3" : "cmn", "-s", "150", "-w", first, e.content});
    } else {
        // "-n" gives sox no input file, so the sound comes entirely from the synth effects
        // appended below: mono, 16 bits.
        Args sox = {"sox", "-n", "-r", kRate, "-c", "1", "-b", "16", first};
        const Args recipe = e.kind == Kind::Music ? musicRecipe(e.content) : effectRecipe(e.content);
        // Without a synth sox would read its null input for ever.
        if (recipe.empty()) return {};
        sox.insert(sox.end(), recipe.begin(), recipe.end());
        cmds.push_back(std::move(sox));
    }
    if (ext == ".mp3") cmds.push_back({"lame", "--quiet", "-b", e.kind == Kind::Music ? "96" : "48", wav, out});
    else if (!direct) cmds.push_back({"sox", wav, out});
    return cmds;
}

// The manifest line without its path, plus the extension, because a byte copy is only right within
// one format. For "a/x.mp3" the cut starts at character 8, just after the tab, so the same line
// spoken by the same voice in another folder shares the key.
std::string groupKey(const Entry& e)
{
    return std::string(kindName(e.kind)) + "\t" + manifestLine(e).substr(e.path.size() + 1) + "\t" + extensionOf(e.path);
}

// A missing file or a different header gives an empty map, so generate() makes everything again
// and removes nothing. Lines that don't parse are skipped, which also keeps paths with ".." away
// from the removal step.
std::map<std::string, std::string> readIndex(const std::string& file)
{
    std::map<std::string, std::string> made;
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line) || line != kIndexHeader) return made;
    while (std::getline(in, line)) {
        Entry e;
        if (parseManifestLine(line, e)) made[e.path] = line;
    }
    return made;
}

}  // namespace

std::string describeCommands(const Entry& e)
{
    std::string out;
    // Without this check an effect with no recipe would give an empty text, since commands()
    // returns no commands for it.
    if (e.kind == Kind::Effect && effectRecipe(e.content).empty()) return "no recipe for the effect \"" + e.content + "\"";
    for (const Args& cmd : commands(e, "tmp.wav", e.path)) {
        if (!out.empty()) out += " && ";
        for (size_t i = 0; i < cmd.size(); ++i) out += (i ? " " : "") + cmd[i];
    }
    return out;
}

// The groups hold pointers into `entries`, so the caller's vector must stay unchanged until this
// returns.
GenerateResult generate(const std::vector<Entry>& entries, const std::string& rootIn, unsigned jobs)
{
    GenerateResult result;
    // An empty root stays empty instead of turning into "/", so paths are then relative to the
    // working directory.
    const std::string root = rootIn.empty() || rootIn.back() == '/' ? rootIn : rootIn + "/";
    std::error_code ec;
    fs::create_directories(root, ec);
    const std::string indexFile = root + kIndexName;
    const std::map<std::string, std::string> before = readIndex(indexFile);

    // Files sharing a description are made once: a group per description, its paths still to make.
    struct Group {
        const Entry* model = nullptr;
        std::string source;  // a kept file of the group, copied instead of making one
        std::vector<const Entry*> todo;
    };
    std::map<std::string, Group> groups;
    std::set<std::string> described;
    for (const Entry& e : entries) {
        described.insert(e.path);
        Group& g = groups[groupKey(e)];
        if (!g.model) g.model = &e;
        auto it = before.find(e.path);
        // Three things must hold for a file to be kept: the index knows it, its description is
        // identical, and it is still on disk.
        if (it != before.end() && it->second == manifestLine(e) && fs::is_regular_file(root + e.path, ec)) {
            ++result.kept;
            if (g.source.empty()) g.source = root + e.path;
        } else {
            g.todo.push_back(&e);
        }
    }
    for (const auto& [path, line] : before) {
        // Only paths listed in the old index are candidates, so other files under the root are
        // left alone.
        if (!described.count(path) && fs::remove(root + path, ec)) ++result.removed;
    }

    // Pointers to the map's values stay valid, because nothing is added to or erased from `groups`
    // after this.
    std::vector<Group*> work;
    for (auto& [key, g] : groups) {
        if (!g.todo.empty()) work.push_back(&g);
    }
    // Guards the result and the set of failures while the workers run.
    std::mutex lock;
    std::atomic<size_t> next{0};
    std::atomic<unsigned> serial{0};
    std::set<std::string> failed;
    auto worker = [&] {
        for (;;) {
            // The atomic counter gives each group to one worker only, which is why `source` below
            // can be a plain local.
            const size_t i = next++;
            if (i >= work.size()) return;
            Group& g = *work[i];
            std::string source = g.source;
            for (const Entry* e : g.todo) {
                const std::string target = root + e->path;
                fs::create_directories(fs::path(target).parent_path(), ec);
                // The temporary file sits in the target's own folder, so the rename stays on one
                // filesystem and replaces the target in one step. Process id and serial keep
                // parallel workers and parallel runs apart.
                const std::string tag = fs::path(target).parent_path().string() + "/.tmp-" + std::to_string(::getpid()) +
                                        "-" + std::to_string(serial++);
                // The temporary name keeps the target's extension, since sox chooses the output
                // format by it.
                const std::string tmp = tag + extensionOf(target), wav = tag + "-raw.wav";
                bool ok = true;
                std::error_code fec;
                if (!source.empty()) {
                    ok = fs::copy_file(source, tmp, fs::copy_options::overwrite_existing, fec);
                } else {
                    const std::vector<Args> cmds = commands(*e, wav, tmp);
                    ok = !cmds.empty();
                    for (const Args& cmd : cmds) {
                        if (!(ok = run(cmd))) break;
                    }
                }
                fs::remove(wav, fec);
                if (ok) {
                    fs::rename(tmp, target, fec);
                    ok = !fec;
                }
                std::lock_guard l(lock);
                if (ok) {
                    ++result.made;
                    // The first success serves the rest of the group. After a failure `source`
                    // stays empty, so the next file runs the tools itself.
                    if (source.empty()) source = target;
                } else {
                    fs::remove(tmp, fec);
                    failed.insert(e->path);
                    result.errors.push_back(e->path + ": cannot make it (" + describeCommands(*e) + ")");
                }
            }
        }
    };
    std::vector<std::thread> pool;
    // At least one thread and no more than there are groups: 8 jobs with 3 groups start 3 threads,
    // and 0 jobs still start one.
    const unsigned n = std::max(1u, std::min<unsigned>(jobs, unsigned(work.size())));
    for (unsigned t = 0; t < n; ++t) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();

    // The index names only files that exist as described, so a failed one is tried again next time.
    std::string index = std::string(kIndexHeader) + "\n";
    for (const Entry& e : entries) {
        if (!failed.count(e.path)) index += manifestLine(e) + "\n";
    }
    const std::string tmpIndex = indexFile + ".tmp";
    {
        std::ofstream out(tmpIndex, std::ios::trunc);
        out << index;
        if (!out) result.errors.push_back(indexFile + ": cannot write the index");
    }
    fs::rename(tmpIndex, indexFile, ec);
    if (ec) result.errors.push_back(indexFile + ": " + ec.message());
    // Threads finish in no fixed order; sorting makes the report the same from run to run.
    std::sort(result.errors.begin(), result.errors.end());
    return result;
}

}  // namespace soundset
