/*
 * Reads an XML art description into a flat list of pictures and sheets, with defaults, variables
 * and names already resolved. loadDescription hands the root to Loader, whose children method
 * walks the elements, passes merged attributes down and calls picture for the leaves; picture runs
 * expandFor and then substitute for each binding. The first failure fills the shared error text
 * and false travels back up, leaving in the set what was read before it. checkNames is a separate
 * pass over a filled set.
 */
#include "ArtDescription.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>

namespace artgen {

namespace {

std::string trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Takes the whole text or nothing. Base 0 lets the prefix choose: "0x10" is 16 and "010" is 8, so
// a leading zero in a for list means octal.
bool parseLong(const std::string& t, long& v)
{
    if (t.empty()) return false;
    char* end = nullptr;
    v = std::strtol(t.c_str(), &end, 0);
    return end && *end == '\0';
}

using Attrs = std::map<std::string, std::string>;

struct Loader {
    std::string path;
    ArtSet& set;
    std::string& error;

    std::string where(const tinyxml2::XMLElement* e) const { return path + ":" + std::to_string(e->GetLineNum()); }

    bool fail(const tinyxml2::XMLElement* e, const std::string& what)
    {
        // The message may be the error text itself; the joined string is built in full before it
        // is assigned.
        error = where(e) + ": " + what;
        return false;
    }

    static Attrs merged(const Attrs& defaults, const tinyxml2::XMLElement* e)
    {
        Attrs a = defaults;
        for (const tinyxml2::XMLAttribute* at = e->FirstAttribute(); at; at = at->Next()) {
            const std::string k = at->Name();
            // dir adds up instead of being replaced: "a/" outside and "b/" inside give "a/b/", so
            // the slash has to be written in the attribute.
            if (k == "dir") a["dir"] = defaults.count("dir") ? defaults.at("dir") + at->Value() : at->Value();
            else a[k] = at->Value();
        }
        return a;
    }

    bool picture(const tinyxml2::XMLElement* e, const Attrs& defaults, std::vector<PictureSpec>& out)
    {
        Attrs a = merged(defaults, e);
        // One empty binding, so a picture without a for passes through the loop once.
        std::vector<std::map<std::string, long>> bindings{{}};
        // The for may come from an enclosing group, since defaults are merged in first.
        if (auto it = a.find("for"); it != a.end()) {
            bindings.clear();
            if (!expandFor(it->second, bindings, error)) return fail(e, error);
            a.erase(it);
        }
        for (const auto& vars : bindings) {
            PictureSpec p;
            p.where = where(e);
            for (const auto& [k, v] : a) {
                std::string s;
                if (!substitute(v, vars, s, error)) return fail(e, k + ": " + error);
                p.attrs[k] = s;
            }
            p.name = p.get("dir") + p.get("name");
            p.kind = p.get("kind");
            p.w = int(p.number("w", 0));
            p.h = int(p.number("h", 0));
            if (p.get("name").empty() || p.kind.empty()) return fail(e, "a picture needs a name and a kind");
            // A missing or non-numeric w or h was read as 0 and is caught here.
            if (p.w <= 0 || p.h <= 0 || p.w > 4096 || p.h > 4096) return fail(e, p.name + ": w and h must be 1..4096");
            out.push_back(std::move(p));
        }
        return true;
    }

    bool children(const tinyxml2::XMLElement* parent, const Attrs& defaults, std::vector<PictureSpec>* frames)
    {
        for (const tinyxml2::XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const std::string tag = e->Name();
            if (tag == "picture") {
                if (!picture(e, defaults, frames ? *frames : set.pictures)) return false;
            } else if (tag == "group") {
                if (!children(e, merged(defaults, e), frames)) return false;
            } else if (tag == "sheet" && !frames) {
                // A sheet's name is taken as written, with no variables replaced. Inside another
                // sheet this branch is closed and the element counts as unknown.
                Attrs a = merged(defaults, e);
                SheetSpec s;
                s.name = a["dir"] + a["name"];
                if (a["name"].empty()) return fail(e, "a sheet needs a name");
                // The sheet picture sits beside its description: puke.plist -> puke.png.
                std::string base = s.name;
                // Without a slash rfind gives npos, and npos + 1 wraps to 0. The dot must lie
                // beyond the first character of the file name, so a name such as ".plist" keeps
                // its text and gains the suffix.
                if (size_t dot = base.rfind('.'); dot != std::string::npos && dot > base.rfind('/') + 1)
                    base = base.substr(0, dot);
                s.image = base + ".png";
                // Frame names are the names inside the sheet, not paths.
                Attrs inner = a;
                inner.erase("name");
                inner.erase("dir");
                if (!children(e, inner, &s.frames)) return false;
                if (s.frames.empty()) return fail(e, s.name + " has no frames");
                set.sheets.push_back(std::move(s));
            } else {
                return fail(e, "unknown element <" + tag + ">");
            }
        }
        return true;
    }
};

}  // namespace

std::string PictureSpec::get(const std::string& key, const std::string& fallback) const
{
    auto it = attrs.find(key);
    return it == attrs.end() ? fallback : it->second;
}

// Falls back when the key is absent or text follows the number, as in "12px"; an empty value reads
// as 0.
double PictureSpec::number(const std::string& key, double fallback) const
{
    auto it = attrs.find(key);
    if (it == attrs.end()) return fallback;
    char* end = nullptr;
    const double v = std::strtod(it->second.c_str(), &end);
    return end && *end == '\0' ? v : fallback;
}

// Appends to out, which picture clears beforehand. "c=0..3 v=1..13 | c=4 v=14,15" adds 4 * 13 = 52
// bindings and then 2, 54 in total.
bool expandFor(const std::string& text, std::vector<std::map<std::string, long>>& out, std::string& error)
{
    std::stringstream alts(text);
    std::string alt;
    while (std::getline(alts, alt, '|')) {
        std::vector<std::pair<std::string, std::vector<long>>> vars;
        std::stringstream words(alt);
        std::string w;
        while (words >> w) {
            const size_t eq = w.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "for: \"" + w + "\" is not name=range";
                return false;
            }
            std::vector<long> values;
            const std::string r = w.substr(eq + 1);
            if (size_t dots = r.find(".."); dots != std::string::npos) {
                long a = 0, b = 0;
                // The bound on the span keeps a mistyped range from expanding into a huge list:
                // 0..10000 passes, 0..10001 does not.
                if (!parseLong(r.substr(0, dots), a) || !parseLong(r.substr(dots + 2), b) || b < a || b - a > 10000) {
                    error = "for: bad range " + r;
                    return false;
                }
                for (long v = a; v <= b; ++v) values.push_back(v);
            } else {
                std::stringstream items(r);
                std::string item;
                while (std::getline(items, item, ',')) {
                    long v = 0;
                    if (!parseLong(trim(item), v)) {
                        error = "for: bad value " + item;
                        return false;
                    }
                    values.push_back(v);
                }
            }
            if (values.empty()) {
                error = "for: no values for " + w;
                return false;
            }
            vars.emplace_back(w.substr(0, eq), std::move(values));
        }
        if (vars.empty()) {
            error = "for: an empty alternative";
            return false;
        }
        std::map<std::string, long> current;
        // Recursion depth i picks the variable, so the first one written turns slowest: "a=1,2
        // b=5,6" gives 1 5, 1 6, 2 5, 2 6. current is shared and overwritten on the way.
        std::function<void(size_t)> walk = [&](size_t i) {
            if (i == vars.size()) {
                out.push_back(current);
                return;
            }
            for (long v : vars[i].second) {
                current[vars[i].first] = v;
                walk(i + 1);
            }
        };
        walk(0);
    }
    return true;
}

bool substitute(const std::string& text, const std::map<std::string, long>& vars, std::string& out,
                std::string& error)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') {
            out.push_back(text[i]);
            continue;
        }
        const size_t close = text.find('}', i);
        if (close == std::string::npos) {
            error = "an unclosed {";
            return false;
        }
        std::string inner = text.substr(i + 1, close - i - 1), fmt = "d";
        if (size_t colon = inner.find(':'); colon != std::string::npos) {
            fmt = inner.substr(colon + 1);
            inner = inner.substr(0, colon);
        }
        auto it = vars.find(inner);
        // At most four digits and a final d, x or X, so the text can be handed to snprintf as a
        // format without bringing in other conversions.
        bool fmtOk = !fmt.empty() && fmt.size() < 6 && std::string("dxX").find(fmt.back()) != std::string::npos;
        for (size_t k = 0; fmtOk && k + 1 < fmt.size(); ++k) fmtOk = std::isdigit(static_cast<unsigned char>(fmt[k]));
        if (it == vars.end() || !fmtOk) {
            error = "{" + text.substr(i + 1, close - i - 1) + "} names no variable of the for, or a bad format";
            return false;
        }
        char buf[32];
        // The values are long, so an l goes in before the conversion: "02X" becomes "%02lX", and
        // 13 prints as "0D".
        const std::string f = "%" + fmt.substr(0, fmt.size() - 1) + "l" + fmt.back();
        std::snprintf(buf, sizeof buf, f.c_str(), it->second);
        out += buf;
        i = close;
    }
    return true;
}

bool checkNames(const ArtSet& set, std::string& error)
{
    // Pictures and sheets share one set of names, since they land in the same tree; frames get a
    // set per sheet, so two sheets may use the same frame name.
    std::set<std::string> names;
    for (const PictureSpec& p : set.pictures)
        if (!names.insert(p.name).second) {
            error = p.where + ": " + p.name + " is described twice";
            return false;
        }
    for (const SheetSpec& s : set.sheets) {
        std::set<std::string> frames;
        for (const PictureSpec& f : s.frames)
            if (!frames.insert(f.name).second) {
                error = f.where + ": frame " + f.name + " is described twice in " + s.name;
                return false;
            }
        if (!names.insert(s.image).second || !names.insert(s.name + ".xml").second) {
            error = "sheet " + s.name + " clashes with another picture";
            return false;
        }
    }
    return true;
}

// Adds to the set without clearing it, so several files can be gathered before checkNames compares
// them.
bool loadDescription(const std::string& path, ArtSet& set, std::string& error)
{
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        error = path + ": " + doc.ErrorStr();
        return false;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("art");
    if (!root) {
        error = path + ": the root element is not <art>";
        return false;
    }
    Loader l{path, set, error};
    return l.children(root, Loader::merged({}, root), nullptr);
}

}  // namespace artgen
