// artgen: draws every picture described under resources/art/ into the generated resource root.
//
//   artgen --art DIR --out DIR [--stamp FILE] [--jobs N] [--only TEXT]
//
// style.xml in DIR is the style sheet; every other *.xml is a description. Pictures are written at
// the names the code uses under --out, sprite sheets as their picture and our sheet description
// (<name>.xml). The pictures are drawn on all cores; a fault in one description stops the run
// before anything is drawn, a fault while drawing fails the run after the rest is written.

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ArtDescription.h"
#include "ArtPainter.h"
#include "ArtStyle.h"

namespace fs = std::filesystem;
using namespace artgen;

namespace {

// An empty stamp means no stamp file, an empty only means every picture, and jobs at 0 means the
// thread count is taken from the machine.
struct Options {
    std::string art, out, stamp, only;
    unsigned jobs = 0;
};

// Options come strictly in pairs, so a flag without a value fails, as does an unknown one. A
// --jobs value that is zero, negative or not a number becomes 1, which keeps 0 free to mean "not
// given".
bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        if (a == "--art") o.art = v;
        else if (a == "--out") o.out = v;
        else if (a == "--stamp") o.stamp = v;
        else if (a == "--only") o.only = v;
        else if (a == "--jobs") o.jobs = unsigned(std::max(1, std::atoi(v.c_str())));
        else return false;
    }
    return !o.art.empty() && !o.out.empty();
}

// Writes through a temporary file and a rename, so a reader never sees half a picture.
bool writePng(cairo_surface_t* surface, const fs::path& path, std::string& error)
{
    // With an error_code the file system calls report instead of throwing. A directory that could
    // not be made shows up as a failed write just below.
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // The temporary file sits beside its target, so the rename stays within one directory.
    const fs::path tmp = path.string() + ".tmp";
    if (cairo_surface_write_to_png(surface, tmp.c_str()) != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path.string();
        return false;
    }
    fs::rename(tmp, path, ec);
    if (ec) error = "cannot write " + path.string() + ": " + ec.message();
    return !ec;
}

bool writeText(const fs::path& path, const std::string& text, std::string& error)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path tmp = path.string() + ".tmp";
    {
        // The inner block ends the stream's life, so its buffer is flushed and the file closed
        // before the rename gives it the final name.
        std::ofstream f(tmp, std::ios::binary);
        f << text;
        if (!f) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) error = "cannot write " + path.string() + ": " + ec.message();
    return !ec;
}

// The caller owns the returned surface and must destroy it; null means paint failed and error
// holds its message. The context is released on both paths before the result is looked at.
cairo_surface_t* draw(Painter& painter, const PictureSpec& p, std::string& error)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.w, p.h);
    cairo_t* cr = cairo_create(surface);
    const bool ok = painter.paint(cr, p, error);
    cairo_destroy(cr);
    if (!ok) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// Enough for values in double quotes, where a closing angle bracket and an apostrophe may stand as
// they are.
std::string xmlEscape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// Frames in rows (shelves), tallest first, in a sheet at most 2048 wide; 2 pixels apart so filtered
// sampling at a frame's edge never reads its neighbour.
bool drawSheet(Painter& painter, const SheetSpec& sheet, const fs::path& out, std::string& error)
{
    constexpr int kGap = 2, kMaxWidth = 2048;
    std::vector<size_t> order(sheet.frames.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indices, not frames, so places can be filled by original index and the sheet
    // description keeps the frames in the order they were given. The stable sort keeps frames of
    // equal height in that order too, so the same input gives the same layout.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return sheet.frames[a].h > sheet.frames[b].h; });
    struct Place {
        int x, y;
    };
    std::vector<Place> places(sheet.frames.size());
    int x = 0, y = 0, rowH = 0, width = 0;
    for (size_t i : order) {
        const PictureSpec& f = sheet.frames[i];
        // Three frames 1000, 1000 and 100 wide, all 50 high: the first two land at x 0 and 1002,
        // the third would reach 2104 and so starts a row at y 52. The test on x lets a frame wider
        // than the limit take the start of a row instead of leaving an empty one.
        if (x > 0 && x + f.w > kMaxWidth) {
            x = 0;
            y += rowH + kGap;
            rowH = 0;
        }
        places[i] = {x, y};
        x += f.w + kGap;
        rowH = std::max(rowH, f.h);
        // Leaves out the gap after the last frame; the example above gives a width of 2002.
        width = std::max(width, x - kGap);
    }
    const int height = y + rowH;
    // Needed although rows wrap: many rows can grow too high, and a single wide frame can exceed
    // the row limit.
    if (width > 4096 || height > 4096) {
        error = sheet.name + ": the sheet would be " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    cairo_surface_t* all = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(all);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<spritesheet image=\"" +
                      xmlEscape(fs::path(sheet.image).filename().string()) + "\">\n";
    bool ok = true;
    for (size_t i = 0; i < sheet.frames.size() && ok; ++i) {
        const PictureSpec& f = sheet.frames[i];
        cairo_surface_t* one = draw(painter, f, error);
        if (!one) {
            ok = false;
            break;
        }
        // The offset moves the frame's origin to its place. The context holds its own reference to
        // the source surface, so ours can be dropped right after painting.
        cairo_set_source_surface(cr, one, places[i].x, places[i].y);
        cairo_paint(cr);
        cairo_surface_destroy(one);
        xml += "  <frame name=\"" + xmlEscape(f.name) + "\" x=\"" + std::to_string(places[i].x) + "\" y=\"" +
               std::to_string(places[i].y) + "\" w=\"" + std::to_string(f.w) + "\" h=\"" + std::to_string(f.h) + "\"/>\n";
    }
    cairo_destroy(cr);
    xml += "</spritesheet>\n";
    // The picture goes first, and the description is written only if that worked. After a failed
    // frame neither is written.
    ok = ok && writePng(all, out / sheet.image, error) && writeText(out / (sheet.name + ".xml"), xml, error);
    cairo_surface_destroy(all);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: artgen --art DIR --out DIR [--stamp FILE] [--jobs N] [--only TEXT]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    // Every Painter keeps a reference to this object, so it must outlive the workers and stay
    // unchanged while they run.
    Style style;
    std::string error;
    if (!loadStyle((fs::path(o.art) / "style.xml").string(), style, error)) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(o.art, ec))
        if (e.path().extension() == ".xml" && e.path().filename() != "style.xml") files.push_back(e.path());
    // Directory order is unspecified; sorting makes the descriptions load in the same order on
    // each run.
    std::sort(files.begin(), files.end());
    ArtSet set;
    for (const fs::path& f : files) {
        if (!loadDescription(f.string(), set, error)) {
            std::fprintf(stderr, "artgen: %s\n", error.c_str());
            return 1;
        }
    }
    if (!checkNames(set, error)) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }

    // One job per picture and per sheet; sheets first, they are the longest.
    const size_t jobCount = set.sheets.size() + set.pictures.size();
    // Matches any part of a name, for a sheet its own name and not that of its image.
    auto wanted = [&](const std::string& name) { return o.only.empty() || name.find(o.only) != std::string::npos; };
    std::atomic<size_t> next{0};
    std::atomic<size_t> drawn{0};
    std::mutex errMutex;
    std::vector<std::string> errors;
    const fs::path out = o.out;
    // Workers share one counter, and fetch_add hands each index to exactly one of them. The set is
    // only read here, so it needs no lock; the error list does. With 2 sheets and 5 pictures,
    // indices 0 and 1 are sheets and index 6 is picture 4.
    auto worker = [&] {
        Painter painter(style);
        if (!painter.fontLoaded()) {
            std::lock_guard<std::mutex> l(errMutex);
            // This worker leaves without taking a job, and the recorded error makes the whole run
            // fail.
            errors.push_back("no font of the style sheet could be opened");
            return;
        }
        for (size_t i; (i = next.fetch_add(1)) < jobCount;) {
            std::string err;
            bool ok = true;
            if (i < set.sheets.size()) {
                const SheetSpec& s = set.sheets[i];
                if (!wanted(s.name)) continue;
                ok = drawSheet(painter, s, out, err);
            } else {
                const PictureSpec& p = set.pictures[i - set.sheets.size()];
                if (!wanted(p.name)) continue;
                cairo_surface_t* surface = draw(painter, p, err);
                ok = surface && writePng(surface, out / p.name, err);
                if (surface) cairo_surface_destroy(surface);
            }
            if (ok) {
                drawn.fetch_add(1);
            } else {
                std::lock_guard<std::mutex> l(errMutex);
                errors.push_back(err);
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    unsigned n = o.jobs ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < n; ++t) threads.emplace_back(worker);
    // After the joins no worker is left, so the errors can be read without the lock.
    for (auto& t : threads) t.join();
    for (const std::string& e : errors) std::fprintf(stderr, "artgen: %s\n", e.c_str());
    // Returning here skips the clean-up, the manifest and the stamp, so a failed run removes
    // nothing and the old list stays valid for the next one.
    if (!errors.empty()) return 1;

    // What an earlier run drew and this one no longer describes goes, so a test never passes on a
    // stale picture. Only names from our own list are touched: other generators (sounds) write
    // into the same root.
    if (o.only.empty()) {
        std::set<std::string> now;
        for (const PictureSpec& p : set.pictures) now.insert(p.name);
        // A sheet produces two files, and both must be listed or they would count as stale.
        for (const SheetSpec& s : set.sheets) {
            now.insert(s.image);
            now.insert(s.name + ".xml");
        }
        const fs::path manifest = out / ".artgen-manifest";
        std::ifstream old(manifest);
        // On a first run there is no manifest, so the loop does nothing. If the old list holds
        // a.png and b.png and only a.png is still described, b.png is removed. Lines with two dots
        // in a row are passed over, as they could lead out of the output directory.
        for (std::string line; std::getline(old, line);)
            if (!line.empty() && !now.count(line) && line.find("..") == std::string::npos) fs::remove(out / line, ec);
        std::string list;
        for (const std::string& n : now) list += n + "\n";
        // Replaced only after the removals, so a run cut short in between still finds the old list
        // next time.
        if (!writeText(manifest, list, error)) {
            std::fprintf(stderr, "artgen: %s\n", error.c_str());
            return 1;
        }
    }

    size_t frames = 0;
    for (const SheetSpec& s : set.sheets) frames += s.frames.size();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("artgen: %zu pictures and %zu sheets (%zu frames) drawn in %.2f s on %u threads\n",
                set.pictures.size(), set.sheets.size(), frames, secs, n);
    (void)drawn;
    // Written last and only for a full run, so a run with --only never marks the whole set as
    // drawn.
    if (!o.stamp.empty() && o.only.empty() && !writeText(o.stamp, "drawn\n", error)) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
