/*
 * Reads the XML style sheet into a Style and answers look-ups by name in it. loadStyle walks the
 * children of the root once, in document order, and stops at the first fault, when the Style may
 * already be partly filled. Colour texts go through parseColour both while loading and in
 * Style::colour, which takes a literal as well as a palette name. The look-ups report no error: an
 * unknown name gets a fallback value.
 */
#include "ArtStyle.h"

#include <tinyxml2.h>

#include <cstdlib>

namespace artgen {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Assigns out only after every digit has passed, so a failed call leaves it as it was.
bool parseColour(const std::string& t, Rgba& out)
{
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return false;
    // Alpha starts at 255, so a six-digit colour is opaque: "#ff8000" fills the first three slots
    // with 255, 128 and 0 and gives 1, 0.502, 0, 1.
    double v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i + 1 < t.size(); i += 2) {
        const int hi = hexDigit(t[i + 1]), lo = hexDigit(t[i + 2]);
        if (hi < 0 || lo < 0) return false;
        v[i / 2] = hi * 16 + lo;
    }
    out = {v[0] / 255, v[1] / 255, v[2] / 255, v[3] / 255};
    return true;
}

// A malformed literal such as "#12" is looked up as a name, and a miss gives opaque magenta.
Rgba Style::colour(const std::string& name) const
{
    Rgba c;
    if (!name.empty() && name[0] == '#' && parseColour(name, c)) return c;
    auto it = colours.find(name);
    return it == colours.end() ? Rgba{1, 0, 1, 1} : it->second;
}

// An unknown name gets the first tone in the map's sorted order; magenta is left for a Style
// without tones, which loadStyle refuses.
const Tone& Style::tone(const std::string& name) const
{
    auto it = tones.find(name);
    if (it != tones.end()) return it->second;
    static const Tone magenta{{1, 0, 1, 1}, {1, 0, 1, 1}, {1, 0, 1, 1}, {1, 0, 1, 1}, {0, 0, 0, 1}};
    return tones.empty() ? magenta : tones.begin()->second;
}

double Style::size(const std::string& role, double fallback) const
{
    auto it = sizes.find(role);
    return it == sizes.end() ? fallback : it->second;
}

bool loadStyle(const std::string& path, Style& s, std::string& error)
{
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        error = path + ": " + doc.ErrorStr();
        return false;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("style");
    if (!root) {
        error = path + ": the root element is not <style>";
        return false;
    }
    // A missing attribute leaves the default from Style in place.
    root->QueryDoubleAttribute("radius", &s.radius);
    root->QueryDoubleAttribute("shadow", &s.shadow);
    auto where = [&](const tinyxml2::XMLElement* e) { return path + ":" + std::to_string(e->GetLineNum()) + ": "; };
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string tag = e->Name();
        const char* name = e->Attribute("name");
        // Fonts carry no name, so they are taken before the name check.
        if (tag == "font") {
            if (const char* f = e->Attribute("file")) s.fonts.push_back(f);
            continue;
        }
        if (!name) {
            error = where(e) + "<" + tag + "> needs a name";
            return false;
        }
        if (tag == "colour") {
            Rgba c;
            const char* v = e->Attribute("value");
            if (!v || !parseColour(v, c)) {
                error = where(e) + "colour " + name + " needs value=\"#rrggbb\"";
                return false;
            }
            s.colours[name] = c;
        } else if (tag == "tone") {
            // Palette names are resolved here, while reading, so a colour must stand above the
            // tones that use it.
            Tone t;
            Rgba* parts[] = {&t.light, &t.base, &t.dark, &t.edge, &t.text};
            const char* keys[] = {"light", "base", "dark", "edge", "text"};
            for (int i = 0; i < 5; ++i) {
                const char* v = e->Attribute(keys[i]);
                if (!v) {
                    error = where(e) + "tone " + name + " needs " + keys[i];
                    return false;
                }
                // A tone may name a palette colour or give one.
                if (!parseColour(v, *parts[i])) {
                    auto it = s.colours.find(v);
                    if (it == s.colours.end()) {
                        error = where(e) + "tone " + name + ": " + v + " is neither a colour nor in the palette";
                        return false;
                    }
                    *parts[i] = it->second;
                }
            }
            s.tones[name] = t;
        } else if (tag == "size") {
            s.sizes[name] = e->DoubleAttribute("value", 24);
        } else {
            error = where(e) + "unknown element <" + tag + ">";
            return false;
        }
    }
    if (s.tones.empty()) {
        error = path + ": no tones";
        return false;
    }
    return true;
}

}  // namespace artgen
