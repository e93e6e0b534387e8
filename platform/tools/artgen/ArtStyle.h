#pragma once

// The one style sheet every picture is drawn with (resources/art/style.xml): the palette, the tones
// that plates and panels are made of, the corner radius, the drop shadow and the font sizes, so the
// whole client reads as one product.

#include <map>
#include <string>
#include <vector>

namespace artgen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// A tone: the colours one plate is built from, light at the top to dark at the bottom, with its edge
// and the colour of text drawn on it.
struct Tone {
    Rgba light, base, dark, edge, text;
};

struct Style {
    std::map<std::string, Rgba> colours;
    std::map<std::string, Tone> tones;
    std::map<std::string, double> sizes;  // font sizes by role: title, label, small, ...
    std::vector<std::string> fonts;       // font files, the first that exists is used
    double radius = 12;                   // corner radius of plates and panels
    double shadow = 4;                    // drop shadow offset (the blur follows it)

    // Unknown names are an error in the description, reported by the loader; these fall back so
    // one typo does not stop the whole set.
    Rgba colour(const std::string& name) const;
    const Tone& tone(const std::string& name) const;
    double size(const std::string& role, double fallback) const;
};

// "#rrggbb" or "#rrggbbaa"; false for anything else.
bool parseColour(const std::string& text, Rgba& out);

// Reads the style sheet; false with a message naming the line on any fault.
bool loadStyle(const std::string& path, Style& style, std::string& error);

}  // namespace artgen
