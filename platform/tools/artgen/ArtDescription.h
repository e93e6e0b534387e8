#pragma once

// The picture descriptions under resources/art/: what to draw, not how.
//
//   <art>
//     <group dir="platform_home/" tone="gold">           attributes are defaults for what it holds;
//       <picture name="create.png" kind="plate" w="300" h="300" icon="plus"/>   dir prefixes names
//     </group>
//     <picture for="c=0..3 v=1..13 | c=4 v=14,15" name="0x{c}{v:X}.png" kind="card" card="0x{c}{v:X}"/>
//     <sheet name="GameDDZ/NewImage/puke.plist"> ...pictures, drawn as frames of one sheet... </sheet>
//   </art>
//
// `for` gives variables as ranges (a..b) or lists (a,b,c); the alternatives separated by "|" are
// expanded one after the other, the variables of one alternative as nested loops in the order
// written. Every attribute may use {var} or {var:fmt} (fmt as printf's, without the %: 02X, x, d).

#include <map>
#include <string>
#include <vector>

namespace artgen {

struct PictureSpec {
    std::string name;  // the path the code names, or a frame name inside a sheet
    std::string kind;
    int w = 0, h = 0;
    std::map<std::string, std::string> attrs;
    std::string where;  // file:line, for messages

    std::string get(const std::string& key, const std::string& fallback = "") const;
    double number(const std::string& key, double fallback) const;
};

struct SheetSpec {
    std::string name;   // the description the code loads ("GameDDZ/NewImage/puke.plist")
    std::string image;  // the sheet picture beside it ("GameDDZ/NewImage/puke.png")
    std::vector<PictureSpec> frames;
};

struct ArtSet {
    std::vector<PictureSpec> pictures;
    std::vector<SheetSpec> sheets;
};

// Reads one description file into `set`; false with a message naming the file and line.
bool loadDescription(const std::string& path, ArtSet& set, std::string& error);

// False with a message when two pictures, two frames of one sheet or a sheet and a picture would
// write the same file (the drawing threads would race over it).
bool checkNames(const ArtSet& set, std::string& error);

// Expands a `for` text into its variable bindings; false with a message on a malformed text.
bool expandFor(const std::string& text, std::vector<std::map<std::string, long>>& out, std::string& error);
// Replaces {var} and {var:fmt} with the bound values; false when a variable is not bound.
bool substitute(const std::string& text, const std::map<std::string, long>& vars, std::string& out,
                std::string& error);

}  // namespace artgen
