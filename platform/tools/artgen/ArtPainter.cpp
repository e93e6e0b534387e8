/*
 * Draws one described picture onto a cairo context. Painter::paint resolves the tone, font size
 * and corner radius that many kinds share, then goes through a chain of kind tests until one
 * matches, draws and returns. Some helpers above it add an outline to the current path and leave
 * colour and fill to the caller; others draw outright. The font is loaded once with the Painter
 * and passed down as a cairo face, which is null when no file could be opened; lettering is then
 * left out. Sizes are mostly fractions of the picture's width or height, so a kind scales with its
 * description.
 */
#include "ArtPainter.h"

// Sections: fonts and text · shapes and plates · widgets (plate, panel, tab, check, slider, field,
// icon, badge, text, dot, spinner) · backgrounds · number atlases · avatar and emotes · playing cards
// · mahjong tiles · zipai cards · the kind table.

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

namespace artgen {

namespace {

// Cairo takes angles in radians, and with y pointing down a growing angle turns clockwise: 0 is
// right, kPi / 2 is down, 3 * kPi / 2 is up.
constexpr double kPi = 3.14159265358979323846;

using P = PictureSpec;

void set(cairo_t* cr, const Rgba& c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha); }

// Straight blend per channel, alpha included: t = 0 gives a, t = 1 gives b. t is not clamped, so
// callers keep it within 0..1.
Rgba mix(const Rgba& a, const Rgba& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Adds a closed rounded rectangle to the path without painting it. Cairo joins the four corner
// arcs with straight sides by itself. The earlier path is kept, so several rectangles can be
// collected and filled together.
void rrect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Held to half the shorter side, so corners cannot overlap: a 100 by 40 box asked for radius
    // 60 gets 20 and becomes a pill. The outer max turns a negative radius into square corners.
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    // Without a new sub-path cairo would draw a line from the current point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Rounded only at the top (tabs).
void topRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // The full height is the limit here, not half of it, because the bottom corners are square and
    // need no room.
    r = std::max(0.0, std::min({r, w / 2, h}));
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x, y + h);
    cairo_line_to(cr, x, y + r);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_line_to(cr, x + w, y + h);
    cairo_close_path(cr);
}

// A soft drop shadow: stacked rounded rectangles of falling opacity.
void shadow(cairo_t* cr, double x, double y, double w, double h, double r, double off)
{
    if (off <= 0) return;
    const int steps = 4;
    // From the largest layer to the smallest. Four layers of 0.10 black overlap in the middle to 1
    // - 0.9^4, about 0.34. With off = 4 the largest reaches 2 pixels past the sides and 6 below
    // the box, which is what the plate kind leaves room for.
    for (int i = steps; i >= 1; --i) {
        const double g = off * i / steps;
        rrect(cr, x - g / 2, y + off - g / 2, w + g, h + g, r + g / 2);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.10);
        cairo_fill(cr);
    }
}

void vgradient(cairo_t* cr, double y0, double y1, const std::vector<std::pair<double, Rgba>>& stops)
{
    // The gradient runs in absolute y, not relative to the shape, so y0 and y1 must match the
    // shape being filled. Beyond them the end colours continue.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    for (const auto& [t, c] : stops) cairo_pattern_add_color_stop_rgba(g, t, c.r, c.g, c.b, c.a);
    cairo_set_source(cr, g);
    // The context holds its own reference to the pattern, so this one can go at once; the gradient
    // stays the source until another is set.
    cairo_pattern_destroy(g);
}

// A deterministic random for textures: the same description draws the same pixels every build.
struct Lcg {
    uint32_t s;
    explicit Lcg(uint32_t seed) : s(seed * 2654435761u + 1) {}
    double next()
    {
        s = s * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, since the low bits of such a generator repeat quickly. The
        // result is at least 0 and below 1.
        return (s >> 8) / double(1 << 24);
    }
};

// Diagonal lines both ways over (0,0)-(w,h): card backs and cloths.
void lattice(cairo_t* cr, double w, double h, double step, double lineWidth)
{
    cairo_set_line_width(cr, lineWidth);
    // Starts at -h so that the diagonals entering through the left side are there too.
    for (double d = -h; d < w + h; d += step) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + h, h);
        cairo_move_to(cr, d + h, 0);
        cairo_line_to(cr, d, h);
    }
    // One stroke for the whole path: with a translucent colour the crossings come out no darker
    // than the lines.
    cairo_stroke(cr);
}

// Turns a name into a seed for Lcg. Reading unsigned bytes keeps the result independent of whether
// char is signed.
uint32_t hashOf(const std::string& s)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

// ------------------------------------------------------------------------------- fonts and text

struct Painter::Fonts {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;

    // Takes the first file in the list that exists and that FreeType can open, so the list is an
    // order of preference. If none will do, cairoFace stays null and the painter works on without
    // lettering.
    explicit Fonts(const std::vector<std::string>& files)
    {
        if (FT_Init_FreeType(&lib) != 0) return;
        for (const std::string& f : files) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(f, ec)) continue;
            if (FT_New_Face(lib, f.c_str(), 0, &face) == 0) break;
            // Cleared after a failed open, so the test after the loop sees a face only when one
            // was really opened.
            face = nullptr;
        }
        if (face) cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    }
    ~Fonts()
    {
        if (cairoFace) cairo_font_face_destroy(cairoFace);
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
};

namespace {

// Filled by position throughout the painter ({size, fill, outline, outlineWidth, maxWidth, bold}),
// so the order of the fields matters: a new one belongs at the end. shadowColour comes last and is
// set by name where it is wanted.
struct TextStyle {
    double size = 24;
    Rgba fill{1, 1, 1, 1};
    Rgba outline{0, 0, 0, 0};
    // The width that shows outside the letters; text strokes at twice this and covers the inner
    // half with the fill.
    double outlineWidth = 0;
    double maxWidth = 0;  // shrink to fit
    bool bold = false;    // a thin stroke of the fill colour thickens the strokes
    Rgba shadowColour{0, 0, 0, 0};
};

// Draws the text centred on (cx, cy) (cairo y down).
void text(cairo_t* cr, cairo_font_face_t* face, const std::string& utf8, double cx, double cy, TextStyle t)
{
    // No text or no font is not an error: nothing is drawn.
    if (utf8.empty() || !face) return;
    cairo_save(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, t.size);
    cairo_text_extents_t e;
    // The extents describe the ink, not the advance, so centring goes by what is visible.
    cairo_text_extents(cr, utf8.c_str(), &e);
    if (t.maxWidth > 0 && e.width > t.maxWidth) {
        // Text size and width are taken as proportional: size 40 at width 200 with maxWidth 150
        // becomes 30. Measuring again is needed because the bearings change with the size.
        t.size *= t.maxWidth / e.width;
        cairo_set_font_size(cr, t.size);
        cairo_text_extents(cr, utf8.c_str(), &e);
    }
    // Cairo places text by its baseline origin. Taking off the bearing puts the ink box in the
    // centre: with cy = 50, height 20 and y_bearing -18 the baseline lands at 50 - 10 + 18 = 58,
    // and the ink runs from 40 to 60.
    const double x = cx - e.width / 2 - e.x_bearing, y = cy - e.height / 2 - e.y_bearing;
    if (t.shadowColour.a > 0) {
        cairo_move_to(cr, x + t.size * 0.04, y + t.size * 0.06);
        cairo_text_path(cr, utf8.c_str());
        set(cr, t.shadowColour);
        cairo_fill(cr);
    }
    // The shadow's fill used up its path, so the letters are laid out again.
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, utf8.c_str());
    if (t.outlineWidth > 0 && t.outline.a > 0) {
        set(cr, t.outline);
        // A stroke lies half inside and half outside the outline, hence the doubling. It must come
        // before the fill, which then hides the inner half.
        cairo_set_line_width(cr, t.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    set(cr, t.fill);
    if (t.bold) {
        cairo_set_line_width(cr, std::max(0.6, t.size * 0.035));
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

// ------------------------------------------------------------------------------- shapes and plates

// A plate of a tone: shadow, vertical gradient, edge and a top highlight. Returns the inner box.
void plate(cairo_t* cr, const Style& s, const Tone& t, double x, double y, double w, double h, double r, bool drop = true)
{
    if (drop) shadow(cr, x, y, w, h, r, s.shadow);
    rrect(cr, x, y, w, h, r);
    vgradient(cr, y, y + h, {{0, t.light}, {0.45, t.base}, {1, t.dark}});
    cairo_fill_preserve(cr);
    set(cr, t.edge);
    // Scaled with the plate but not below 1.5, so small buttons keep a visible edge. It is centred
    // on the outline, so half of it lies outside the box.
    cairo_set_line_width(cr, std::max(1.5, std::min(w, h) * 0.035));
    cairo_stroke(cr);
    // The gloss: a pale band over the upper half, inside the edge.
    const double in = std::max(2.0, std::min(w, h) * 0.06);
    // The radius shrinks by the inset, so the gloss follows the plate's corners.
    rrect(cr, x + in, y + in, w - 2 * in, (h - 2 * in) * 0.45, std::max(0.0, r - in));
    vgradient(cr, y + in, y + h * 0.5, {{0, {1, 1, 1, 0.35}}, {1, {1, 1, 1, 0.0}}});
    cairo_fill(cr);
}

// The room a picture keeps for its shadow on each side.
double margin(const Style& s, double w, double h) { return std::min(s.shadow + 1, std::min(w, h) * 0.08); }

// ------------------------------------------------------------------------------- icons

void strokeStyle(cairo_t* cr, double lw)
{
    cairo_set_line_width(cr, lw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// Symbols drawn in a unit box (-1..1), y down.
bool symbol(cairo_t* cr, const std::string& name, double cx, double cy, double r, const Rgba& c)
{
    // From here one unit is r pixels, line widths included: with r = 50 a width of 0.18 is 9
    // pixels. The restore at the end undoes this for an unknown name too.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, r, r);
    set(cr, c);
    strokeStyle(cr, 0.18);
    // False means that no name matched and nothing was drawn; callers that take the name from a
    // description turn it into an error.
    bool ok = true;
    if (name == "close") {
        cairo_move_to(cr, -0.55, -0.55);
        cairo_line_to(cr, 0.55, 0.55);
        cairo_move_to(cr, 0.55, -0.55);
        cairo_line_to(cr, -0.55, 0.55);
        cairo_stroke(cr);
    } else if (name == "plus") {
        cairo_move_to(cr, 0, -0.65);
        cairo_line_to(cr, 0, 0.65);
        cairo_move_to(cr, -0.65, 0);
        cairo_line_to(cr, 0.65, 0);
        cairo_stroke(cr);
    } else if (name == "gear") {
        for (int i = 0; i < 8; ++i) {
            // Turned inside its own save and restore, so the angles do not add up from tooth to
            // tooth.
            cairo_save(cr);
            cairo_rotate(cr, i * kPi / 4);
            cairo_rectangle(cr, -0.14, -0.85, 0.28, 0.3);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        cairo_arc(cr, 0, 0, 0.6, 0, 2 * kPi);
        cairo_fill(cr);
        // CLEAR punches the hub through to transparency, whatever was painted beneath; OVER brings
        // normal drawing back.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_arc(cr, 0, 0, 0.25, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else if (name == "refresh") {
        // Runs from -54 to 252 degrees and leaves a gap of 54 degrees near the top, where the
        // arrowhead goes.
        cairo_arc(cr, 0, 0, 0.6, -kPi * 0.3, kPi * 1.4);
        cairo_stroke(cr);
        cairo_move_to(cr, 0.62, -0.75);
        cairo_line_to(cr, 0.62, -0.25);
        cairo_line_to(cr, 0.15, -0.42);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (name == "left" || name == "right" || name == "up" || name == "down" || name == "back") {
        // One arrow pointing right, turned for the other directions; left and back come out the
        // same.
        const double a = name == "right" ? 0 : name == "down" ? kPi / 2 : name == "up" ? -kPi / 2 : kPi;
        cairo_rotate(cr, a);
        cairo_move_to(cr, -0.25, -0.6);
        cairo_line_to(cr, 0.35, 0);
        cairo_line_to(cr, -0.25, 0.6);
        strokeStyle(cr, 0.24);
        cairo_stroke(cr);
    } else if (name == "play") {
        cairo_move_to(cr, -0.35, -0.6);
        cairo_line_to(cr, 0.6, 0);
        cairo_line_to(cr, -0.35, 0.6);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (name == "pause") {
        cairo_rectangle(cr, -0.5, -0.6, 0.35, 1.2);
        cairo_rectangle(cr, 0.15, -0.6, 0.35, 1.2);
        cairo_fill(cr);
    } else if (name == "mic") {
        rrect(cr, -0.28, -0.8, 0.56, 1.0, 0.28);
        cairo_fill(cr);
        cairo_arc(cr, 0, -0.1, 0.5, 0, kPi);
        cairo_stroke(cr);
        cairo_move_to(cr, 0, 0.4);
        cairo_line_to(cr, 0, 0.75);
        cairo_move_to(cr, -0.35, 0.75);
        cairo_line_to(cr, 0.35, 0.75);
        cairo_stroke(cr);
    } else if (name == "chat") {
        rrect(cr, -0.8, -0.65, 1.6, 1.05, 0.35);
        cairo_fill(cr);
        cairo_move_to(cr, -0.35, 0.3);
        cairo_line_to(cr, -0.5, 0.8);
        cairo_line_to(cr, 0.05, 0.35);
        cairo_fill(cr);
    } else if (name == "share") {
        const double pts[3][2] = {{0.5, -0.55}, {-0.5, 0}, {0.5, 0.55}};
        cairo_move_to(cr, pts[0][0], pts[0][1]);
        cairo_line_to(cr, pts[1][0], pts[1][1]);
        cairo_line_to(cr, pts[2][0], pts[2][1]);
        cairo_stroke(cr);
        for (const auto& p : pts) {
            cairo_arc(cr, p[0], p[1], 0.24, 0, 2 * kPi);
            cairo_fill(cr);
        }
    } else if (name == "bag") {
        rrect(cr, -0.7, -0.3, 1.4, 1.1, 0.15);
        cairo_fill(cr);
        cairo_arc(cr, 0, -0.3, 0.38, kPi, 2 * kPi);
        cairo_stroke(cr);
    } else if (name == "person") {
        cairo_arc(cr, 0, -0.38, 0.34, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_arc(cr, 0, 0.75, 0.7, kPi, 2 * kPi);
        cairo_fill(cr);
    } else if (name == "group") {
        for (double dx : {-0.42, 0.42}) {
            cairo_arc(cr, dx, -0.3, 0.26, 0, 2 * kPi);
            cairo_fill(cr);
            cairo_arc(cr, dx, 0.7, 0.48, kPi, 2 * kPi);
            cairo_fill(cr);
        }
    } else if (name == "list") {
        for (double y : {-0.5, 0.0, 0.5}) {
            cairo_move_to(cr, -0.3, y);
            cairo_line_to(cr, 0.65, y);
            cairo_arc(cr, -0.6, y, 0.06, 0, 2 * kPi);
        }
        cairo_stroke(cr);
    } else if (name == "notice") {
        cairo_move_to(cr, -0.7, -0.25);
        cairo_line_to(cr, -0.2, -0.25);
        cairo_line_to(cr, 0.5, -0.7);
        cairo_line_to(cr, 0.5, 0.7);
        cairo_line_to(cr, -0.2, 0.25);
        cairo_line_to(cr, -0.7, 0.25);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (name == "service") {
        cairo_arc(cr, 0, 0, 0.6, kPi, 2 * kPi);
        cairo_stroke(cr);
        rrect(cr, -0.78, -0.1, 0.3, 0.55, 0.1);
        rrect(cr, 0.48, -0.1, 0.3, 0.55, 0.1);
        cairo_fill(cr);
    } else if (name == "record") {
        rrect(cr, -0.6, -0.75, 1.2, 1.5, 0.15);
        cairo_stroke(cr);
        for (double y : {-0.35, 0.0, 0.35}) {
            cairo_move_to(cr, -0.3, y);
            cairo_line_to(cr, 0.3, y);
        }
        cairo_stroke(cr);
    } else if (name == "wechat") {
        cairo_save(cr);
        cairo_scale(cr, 1, 0.85);
        cairo_arc(cr, -0.22, -0.2, 0.55, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_arc(cr, 0.35, 0.35, 0.45, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_restore(cr);
    } else if (name == "diamond") {
        cairo_move_to(cr, -0.7, -0.25);
        cairo_line_to(cr, -0.35, -0.65);
        cairo_line_to(cr, 0.35, -0.65);
        cairo_line_to(cr, 0.7, -0.25);
        cairo_line_to(cr, 0, 0.75);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (name == "coin") {
        cairo_arc(cr, 0, 0, 0.75, 0, 2 * kPi);
        cairo_fill(cr);
    } else if (name == "star") {
        for (int i = 0; i < 10; ++i) {
            // Ten corners 36 degrees apart, from the top, alternating between the outer radius
            // 0.85 and the inner 0.36, make five points.
            const double a = -kPi / 2 + i * kPi / 5, rr = i % 2 ? 0.36 : 0.85;
            if (i == 0) cairo_move_to(cr, rr * std::cos(a), rr * std::sin(a));
            else cairo_line_to(cr, rr * std::cos(a), rr * std::sin(a));
        }
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (name == "clock") {
        cairo_arc(cr, 0, 0, 0.72, 0, 2 * kPi);
        cairo_stroke(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -0.45);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0.35, 0.1);
        cairo_stroke(cr);
    } else if (name == "warn") {
        cairo_move_to(cr, 0, -0.8);
        cairo_line_to(cr, 0.85, 0.7);
        cairo_line_to(cr, -0.85, 0.7);
        cairo_close_path(cr);
        cairo_stroke(cr);
        cairo_move_to(cr, 0, -0.3);
        cairo_line_to(cr, 0, 0.2);
        cairo_stroke(cr);
        cairo_arc(cr, 0, 0.45, 0.07, 0, 2 * kPi);
        cairo_fill(cr);
    } else if (name == "copy") {
        rrect(cr, -0.65, -0.45, 0.9, 1.1, 0.12);
        cairo_stroke(cr);
        rrect(cr, -0.25, -0.75, 0.9, 1.1, 0.12);
        cairo_stroke(cr);
    } else if (name == "exit") {
        // From -54 to 234 degrees: the gap of 72 degrees is centred on the top, and the bar drawn
        // next stands in it.
        cairo_arc(cr, 0, 0.05, 0.62, -kPi * 0.3, kPi * 1.3);
        cairo_stroke(cr);
        cairo_move_to(cr, 0, -0.8);
        cairo_line_to(cr, 0, -0.1);
        cairo_stroke(cr);
    } else if (name == "kick") {
        cairo_arc(cr, -0.15, -0.4, 0.3, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_arc(cr, -0.15, 0.7, 0.6, kPi, 2 * kPi);
        cairo_fill(cr);
        cairo_move_to(cr, 0.45, -0.15);
        cairo_line_to(cr, 0.85, 0.25);
        cairo_move_to(cr, 0.85, -0.15);
        cairo_line_to(cr, 0.45, 0.25);
        cairo_stroke(cr);
    } else if (name == "dot") {
        cairo_arc(cr, 0, 0, 0.8, 0, 2 * kPi);
        cairo_fill(cr);
    } else if (name == "tick") {
        cairo_move_to(cr, -0.65, 0.0);
        cairo_line_to(cr, -0.15, 0.5);
        cairo_line_to(cr, 0.7, -0.55);
        strokeStyle(cr, 0.28);
        cairo_stroke(cr);
    } else if (name == "home") {
        cairo_move_to(cr, -0.8, -0.05);
        cairo_line_to(cr, 0, -0.75);
        cairo_line_to(cr, 0.8, -0.05);
        cairo_stroke(cr);
        cairo_rectangle(cr, -0.5, -0.1, 1.0, 0.8);
        cairo_fill(cr);
    } else if (name == "location") {
        // From 153 degrees over the top to 387, which is 27; closing through the point at the
        // bottom makes the drop.
        cairo_arc(cr, 0, -0.25, 0.5, kPi * 0.85, kPi * 2.15);
        cairo_line_to(cr, 0, 0.8);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else {
        ok = false;
    }
    cairo_restore(cr);
    return ok;
}

// ------------------------------------------------------------------------------- emotes

void emote(cairo_t* cr, cairo_font_face_t*, double w, double h, int index)
{
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.44;
    static const Rgba bases[6] = {{1.0, 0.82, 0.30, 1}, {1.0, 0.72, 0.35, 1}, {0.98, 0.62, 0.45, 1},
                                  {0.95, 0.85, 0.45, 1}, {0.78, 0.86, 0.50, 1}, {0.70, 0.80, 0.95, 1}};
    // The index alone decides the face, by different divisors. Index 10 takes base colour 10 / 8 =
    // 1, eyes 10 % 6 = 4, mouth (1 + 10) % 8 = 3 and no extra, as 10 % 5 = 0. The index must not
    // be negative, since it picks from a table.
    const Rgba base = bases[index / 8 % 6];
    // Adding index / 6 shifts the mouths against the eyes, so that a pair of eyes meets another
    // mouth when it comes round again: eyes 0 has mouth 0 at index 0 and mouth 7 at index 6.
    const int eyes = index % 6, mouth = (index / 6 + index) % 8;
    cairo_arc(cr, cx, cy + r * 0.04, r, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.4, r * 0.1, cx, cy, r);
    // Capped because the lightened channels would pass 1: 1.0 + 0.15 for red.
    cairo_pattern_add_color_stop_rgba(g, 0, std::min(1.0, base.r + 0.15), std::min(1.0, base.g + 0.15),
                                      std::min(1.0, base.b + 0.15), 1);
    cairo_pattern_add_color_stop_rgba(g, 1, base.r * 0.85, base.g * 0.8, base.b * 0.7, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgba(cr, 0.45, 0.25, 0.05, 1);
    cairo_set_line_width(cr, r * 0.06);
    cairo_stroke(cr);
    const Rgba ink{0.22, 0.12, 0.05, 1};
    set(cr, ink);
    strokeStyle(cr, r * 0.09);
    const double ex = r * 0.38, ey = cy - r * 0.2;
    for (int side : {-1, 1}) {
        const double x = cx + side * ex;
        switch (eyes) {
        case 0: cairo_arc(cr, x, ey, r * 0.1, 0, 2 * kPi); cairo_fill(cr); break;
        case 1: cairo_arc(cr, x, ey + r * 0.06, r * 0.14, kPi * 1.1, kPi * 1.9); cairo_stroke(cr); break;
        case 2:
            if (side < 0) {
                cairo_arc(cr, x, ey, r * 0.1, 0, 2 * kPi);
                cairo_fill(cr);
            } else {
                cairo_move_to(cr, x - r * 0.14, ey);
                cairo_line_to(cr, x + r * 0.14, ey);
                cairo_stroke(cr);
            }
            break;
        case 3:
            cairo_move_to(cr, x - r * 0.12, ey - r * 0.12);
            cairo_line_to(cr, x + r * 0.12, ey + r * 0.12);
            cairo_move_to(cr, x + r * 0.12, ey - r * 0.12);
            cairo_line_to(cr, x - r * 0.12, ey + r * 0.12);
            cairo_stroke(cr);
            break;
        case 4:
            cairo_move_to(cr, x - r * 0.15, ey);
            cairo_line_to(cr, x + r * 0.15, ey);
            cairo_stroke(cr);
            break;
        default:
            cairo_arc(cr, x, ey, r * 0.16, 0, 2 * kPi);
            // White first, with the path kept for the ring. The ink colour and the thicker line
            // are put back afterwards, as the mouth relies on them.
            cairo_set_source_rgba(cr, 1, 1, 1, 1);
            cairo_fill_preserve(cr);
            set(cr, ink);
            cairo_set_line_width(cr, r * 0.04);
            cairo_stroke(cr);
            cairo_arc(cr, x, ey + r * 0.03, r * 0.08, 0, 2 * kPi);
            cairo_fill(cr);
            strokeStyle(cr, r * 0.09);
            break;
        }
    }
    const double my = cy + r * 0.35;
    switch (mouth) {
    // With y down, an arc over angles below kPi hangs downwards and smiles; case 3, beyond kPi,
    // arches upwards and frowns.
    case 0: cairo_arc(cr, cx, my - r * 0.2, r * 0.35, kPi * 0.2, kPi * 0.8); cairo_stroke(cr); break;
    case 1:
        cairo_move_to(cr, cx - r * 0.4, my - r * 0.08);
        cairo_curve_to(cr, cx - r * 0.3, my + r * 0.35, cx + r * 0.3, my + r * 0.35, cx + r * 0.4, my - r * 0.08);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0.55, 0.12, 0.10, 1);
        cairo_fill(cr);
        break;
    case 2: cairo_arc(cr, cx, my, r * 0.14, 0, 2 * kPi); cairo_fill(cr); break;
    case 3: cairo_arc(cr, cx, my + r * 0.25, r * 0.3, kPi * 1.2, kPi * 1.8); cairo_stroke(cr); break;
    case 4:
        cairo_move_to(cr, cx - r * 0.25, my);
        cairo_line_to(cr, cx + r * 0.25, my);
        cairo_stroke(cr);
        break;
    case 5:
        cairo_arc(cr, cx, my - r * 0.15, r * 0.3, kPi * 0.15, kPi * 0.85);
        cairo_stroke(cr);
        cairo_arc(cr, cx + r * 0.08, my + r * 0.12, r * 0.1, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0.9, 0.35, 0.40, 1);
        cairo_fill(cr);
        break;
    case 6:
        // A wavy line: four steps of 0.175 r from -0.35 r end at +0.35 r, going up and down by
        // turns.
        cairo_move_to(cr, cx - r * 0.35, my);
        for (int i = 1; i <= 4; ++i)
            cairo_line_to(cr, cx - r * 0.35 + i * r * 0.175, my + (i % 2 ? -1 : 1) * r * 0.07);
        cairo_stroke(cr);
        break;
    default:
        cairo_save(cr);
        cairo_translate(cr, cx, my);
        cairo_scale(cr, 1, 0.6);
        cairo_arc(cr, 0, 0, r * 0.3, 0, 2 * kPi);
        // Restored before filling: the path keeps its flattened shape, and later drawing sees the
        // plain scale.
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 0.55, 0.12, 0.10, 1);
        cairo_fill(cr);
        break;
    }
    // Extras by index, so neighbours differ: blush, a tear, a sweat drop, a heart.
    switch (index % 5) {
    case 1:
        for (int side : {-1, 1}) {
            cairo_arc(cr, cx + side * r * 0.6, cy + r * 0.15, r * 0.12, 0, 2 * kPi);
            cairo_set_source_rgba(cr, 0.95, 0.4, 0.4, 0.45);
            cairo_fill(cr);
        }
        break;
    case 2:
        cairo_move_to(cr, cx + r * 0.42, ey + r * 0.15);
        cairo_curve_to(cr, cx + r * 0.3, ey + r * 0.45, cx + r * 0.55, ey + r * 0.45, cx + r * 0.42, ey + r * 0.15);
        cairo_set_source_rgba(cr, 0.35, 0.65, 1.0, 0.95);
        cairo_fill(cr);
        break;
    case 3:
        cairo_arc(cr, cx + r * 0.75, cy - r * 0.6, r * 0.12, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 0.5, 0.8, 1.0, 0.9);
        cairo_fill(cr);
        break;
    default: break;
    }
}

// ------------------------------------------------------------------------------- playing cards

// Suits by the colour nibble of the card byte: 0 diamonds, 1 clubs, 2 hearts, 3 spades.
void suitPath(cairo_t* cr, int suit, double cx, double cy, double s)
{
    // Leaves the path for the caller to colour and fill. s is about half the height of the mark,
    // as the shapes run from -1 to 1 or close to it; undoing the scale does not change a path
    // already built.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    switch (suit) {
    case 0:
        cairo_move_to(cr, 0, -1);
        cairo_line_to(cr, 0.72, 0);
        cairo_line_to(cr, 0, 1);
        cairo_line_to(cr, -0.72, 0);
        cairo_close_path(cr);
        break;
    case 2:
        cairo_move_to(cr, 0, 0.95);
        cairo_curve_to(cr, -0.3, 0.6, -1.0, 0.15, -0.95, -0.35);
        cairo_curve_to(cr, -0.9, -0.95, -0.15, -1.0, 0, -0.45);
        cairo_curve_to(cr, 0.15, -1.0, 0.9, -0.95, 0.95, -0.35);
        cairo_curve_to(cr, 1.0, 0.15, 0.3, 0.6, 0, 0.95);
        cairo_close_path(cr);
        break;
    case 3:
        cairo_move_to(cr, 0, -1.0);
        cairo_curve_to(cr, -0.3, -0.6, -1.0, -0.2, -0.95, 0.25);
        cairo_curve_to(cr, -0.9, 0.75, -0.25, 0.75, -0.08, 0.35);
        cairo_line_to(cr, -0.3, 1.0);
        cairo_line_to(cr, 0.3, 1.0);
        cairo_line_to(cr, 0.08, 0.35);
        cairo_curve_to(cr, 0.25, 0.75, 0.9, 0.75, 0.95, 0.25);
        cairo_curve_to(cr, 1.0, -0.2, 0.3, -0.6, 0, -1.0);
        cairo_close_path(cr);
        break;
    default:
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, -0.5, 0.42, 0, 2 * kPi);
        cairo_new_sub_path(cr);
        cairo_arc(cr, -0.48, 0.12, 0.42, 0, 2 * kPi);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.48, 0.12, 0.42, 0, 2 * kPi);
        cairo_move_to(cr, -0.1, 0.1);
        cairo_line_to(cr, -0.3, 1.0);
        cairo_line_to(cr, 0.3, 1.0);
        cairo_line_to(cr, 0.1, 0.1);
        cairo_close_path(cr);
        break;
    }
    cairo_restore(cr);
}

// A value outside 1..15 gives "?". The jokers, whose values are 14 and 15 as well, must not get
// here, or they would be lettered A and 2; cardFace deals with them first.
std::string rankText(int v)
{
    // Paodekuai counts A as 14 and 2 as 15.
    if (v == 14) v = 1;
    if (v == 15) v = 2;
    static const char* const names[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    return v >= 1 && v <= 13 ? names[v] : "?";
}

void cardBase(cairo_t* cr, const Style& s, double w, double h, const Rgba& face)
{
    // The corner radius of 0.09 w is repeated in the overlays that cover a whole card, so a change
    // here has to be made there too.
    const double r = w * 0.09, m = std::max(1.0, w * 0.02);
    rrect(cr, m, m, w - 2 * m, h - 2 * m, r);
    vgradient(cr, 0, h, {{0, mix(face, {1, 1, 1, 1}, 0.5)}, {1, face}});
    cairo_fill_preserve(cr);
    set(cr, s.colour("cardEdge"));
    cairo_set_line_width(cr, std::max(1.0, w * 0.015));
    cairo_stroke(cr);
}

// Marks of a face: a 510K point card (5, 10, K) carries a gold corner tag, a wild joker a band.
void cardLook(cairo_t* cr, cairo_font_face_t* font, const Style& s, double w, double h, const std::string& look)
{
    // Runs after the face, so the marks lie on top of it. A look without a branch here, the empty
    // one included, adds nothing.
    if (look == "point") {
        cairo_arc(cr, w * 0.8, h * 0.88, w * 0.13, 0, 2 * kPi);
        set(cr, s.colour("red"));
        cairo_fill(cr);
        text(cr, font, "分", w * 0.8, h * 0.88, {w * 0.16, {1, 1, 1, 1}, {}, 0, 0, true});
    } else if (look == "wild") {
        rrect(cr, w * 0.08, h * 0.88 - w * 0.09, w * 0.84, w * 0.18, w * 0.05);
        set(cr, s.colour("gold"));
        cairo_fill(cr);
        text(cr, font, "百搭", w / 2, h * 0.88, {w * 0.14, s.colour("ink"), {}, 0, w * 0.8, true});
    } else if (look == "grey") {
        rrect(cr, 0, 0, w, h, w * 0.09);
        cairo_set_source_rgba(cr, 0.25, 0.25, 0.25, 0.45);
        cairo_fill(cr);
    } else if (look == "selected") {
        rrect(cr, 1, 1, w - 2, h - 2, w * 0.09);
        set(cr, s.colour("select"), 0.28);
        cairo_fill(cr);
    }
}

void cardFace(cairo_t* cr, cairo_font_face_t* font, const Style& s, double w, double h, int byte, const std::string& look,
              const Rgba& faceColour)
{
    // The high four bits are the colour, the low four the value: 0x2B is colour 2, value 11, a red
    // J of hearts.
    const int colour = byte >> 4, value = byte & 15;
    const bool laizi = colour == 5;
    cardBase(cr, s, w, h, laizi ? s.colour("laiziFace") : faceColour);
    const bool red = colour == 0 || colour == 2;
    const Rgba ink = laizi ? s.colour("laiziInk") : red ? s.colour("cardRed") : s.colour("cardBlack");
    if (colour == 4) {
        // Jokers: 0x4E the small (black), 0x4F the big (red).
        const bool big = value == 15;
        const Rgba jk = big ? s.colour("cardRed") : s.colour("cardBlack");
        const char* letters[] = {"J", "O", "K", "E", "R"};
        for (int i = 0; i < 5; ++i)
            text(cr, font, letters[i], w * 0.14, h * (0.1 + i * 0.085), {h * 0.075, jk, {}, 0, 0, true});
        // A wild joker keeps the bottom for its band.
        const bool wild = look == "wild";
        symbol(cr, "star", w * 0.58, h * (wild ? 0.34 : 0.42), w * 0.3, big ? s.colour("gold") : s.colour("cardGrey"));
        text(cr, font, big ? "大王" : "小王", w * 0.58, h * (wild ? 0.64 : 0.74), {w * 0.26, jk, {}, 0, w * 0.7, true});
        cardLook(cr, font, s, w, h, look);
        return;
    }
    const std::string rank = rankText(value);
    // The two characters of "10" get a smaller size; maxWidth catches what is still too wide.
    const double rs = rank.size() > 1 ? w * 0.25 : w * 0.28;
    text(cr, font, rank, w * 0.19, h * 0.15, {rs, ink, {}, 0, w * 0.3, true});
    if (laizi) {
        // A laizi standing for a value: no suit, the gold mark instead.
        cairo_arc(cr, w * 0.58, h * 0.58, w * 0.3, 0, 2 * kPi);
        set(cr, s.colour("gold"));
        cairo_fill(cr);
        text(cr, font, "癞", w * 0.58, h * 0.58, {w * 0.36, s.colour("laiziInk"), {}, 0, 0, true});
    } else {
        suitPath(cr, colour, w * 0.19, h * 0.3, w * 0.085);
        set(cr, ink);
        cairo_fill(cr);
        // J, Q and K get a framed letter with a small suit in place of a picture; other values, 14
        // and 15 among them, show one large suit.
        if (value >= 11 && value <= 13) {
            const double fx = w * 0.34, fy = h * 0.3, fw = w * 0.56, fh = h * 0.58;
            rrect(cr, fx, fy, fw, fh, w * 0.05);
            set(cr, s.colour("gold"), 0.25);
            cairo_fill_preserve(cr);
            set(cr, s.colour("goldDark"));
            cairo_set_line_width(cr, std::max(1.0, w * 0.02));
            cairo_stroke(cr);
            text(cr, font, rank, fx + fw / 2, fy + fh * 0.42, {fh * 0.55, ink, {}, 0, 0, true});
            suitPath(cr, colour, fx + fw / 2, fy + fh * 0.82, w * 0.07);
            set(cr, ink);
            cairo_fill(cr);
        } else {
            suitPath(cr, colour, w * 0.58, h * 0.62, w * 0.25);
            set(cr, ink);
            cairo_fill(cr);
        }
    }
    cardLook(cr, font, s, w, h, look);
}

void cardBack(cairo_t* cr, cairo_font_face_t* font, const Style& s, double w, double h, const std::string& toneName)
{
    // An empty tone name means the "cardBack" tone.
    const Tone& t = s.tone(toneName.empty() ? "cardBack" : toneName);
    cardBase(cr, s, w, h, s.colour("cardFace"));
    const double m = w * 0.07;
    rrect(cr, m, m, w - 2 * m, h - 2 * m, w * 0.06);
    vgradient(cr, m, h - m, {{0, t.light}, {1, t.dark}});
    // The path is kept because it becomes the clip; cairo_clip then uses it up, so the lattice
    // starts with an empty path.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    set(cr, t.edge, 0.5);
    lattice(cr, w, h, w * 0.12, std::max(1.0, w * 0.015));
    cairo_restore(cr);
    cairo_arc(cr, w / 2, h / 2, w * 0.26, 0, 2 * kPi);
    set(cr, t.dark);
    cairo_fill_preserve(cr);
    set(cr, s.colour("gold"));
    cairo_set_line_width(cr, std::max(1.0, w * 0.025));
    cairo_stroke(cr);
    text(cr, font, "禧", w / 2, h / 2, {w * 0.3, s.colour("goldLight"), {}, 0, 0, true});
}

// ------------------------------------------------------------------------------- mahjong tiles

// Tile codes: colour 0 characters, 1 circles, 2 bamboo, 3 honours (east, south, west, north, red,
// green, white); the picture names carry colour + 1.
const double kLayouts[10][9][2] = {
    {},
    {{0.5, 0.5}},
    {{0.5, 0.27}, {0.5, 0.73}},
    {{0.22, 0.2}, {0.5, 0.5}, {0.78, 0.8}},
    {{0.28, 0.27}, {0.72, 0.27}, {0.28, 0.73}, {0.72, 0.73}},
    {{0.25, 0.22}, {0.75, 0.22}, {0.5, 0.5}, {0.25, 0.78}, {0.75, 0.78}},
    {{0.3, 0.2}, {0.7, 0.2}, {0.3, 0.5}, {0.7, 0.5}, {0.3, 0.8}, {0.7, 0.8}},
    {{0.2, 0.14}, {0.5, 0.25}, {0.8, 0.36}, {0.3, 0.62}, {0.7, 0.62}, {0.3, 0.86}, {0.7, 0.86}},
    {{0.3, 0.13}, {0.7, 0.13}, {0.3, 0.38}, {0.7, 0.38}, {0.3, 0.62}, {0.7, 0.62}, {0.3, 0.87}, {0.7, 0.87}},
    {{0.2, 0.18}, {0.5, 0.18}, {0.8, 0.18}, {0.2, 0.5}, {0.5, 0.5}, {0.8, 0.5}, {0.2, 0.82}, {0.5, 0.82}, {0.8, 0.82}},
};

// The engraving of one tile in the box (x, y, w, h), upright.
void tileGlyph(cairo_t* cr, cairo_font_face_t* font, const Style& s, int colour, int value, double x, double y,
               double w, double h)
{
    // The value serves as an index into the tables, 1..9 or, for honours, 1..7; paint checks that
    // range before a code gets here.
    const Rgba red = s.colour("tileRed"), green = s.colour("tileGreen"), blue = s.colour("tileBlue"),
               black = s.colour("tileInk");
    if (colour == 0) {
        static const char* const nums[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
        text(cr, font, nums[value], x + w / 2, y + h * 0.27, {h * 0.40, black, {}, 0, w * 0.9, true});
        text(cr, font, "萬", x + w / 2, y + h * 0.73, {h * 0.42, red, {}, 0, w * 0.95, true});
    } else if (colour == 1 || colour == 2) {
        // The more marks, the smaller they are: 0.42 of the box for one, 0.22 for two, 0.17 up to
        // five, 0.15 for six and 0.125 from seven on.
        const double scale = value == 1 ? 0.42 : value <= 2 ? 0.22 : value <= 5 ? 0.17 : value <= 6 ? 0.15 : 0.125;
        for (int i = 0; i < value; ++i) {
            // The layout holds fractions of the box. In a box 60 by 80 the middle mark of five
            // falls 30 across and 40 down, and its radius is min(60, 80 * 0.75) * 0.17 = 10.2.
            const double px = x + kLayouts[value][i][0] * w, py = y + kLayouts[value][i][1] * h;
            const double r = std::min(w, h * 0.75) * scale;
            if (colour == 1) {
                // Circles: a ring, a coloured band and a dot; the colours cycle like painted ones.
                const Rgba c = value == 1 ? red : (i % 3 == 0 ? blue : i % 3 == 1 ? green : red);
                cairo_arc(cr, px, py, r, 0, 2 * kPi);
                set(cr, c);
                cairo_fill(cr);
                cairo_arc(cr, px, py, r * 0.72, 0, 2 * kPi);
                set(cr, s.colour("tileFace"));
                cairo_fill(cr);
                cairo_arc(cr, px, py, r * 0.45, 0, 2 * kPi);
                set(cr, value == 1 ? green : c);
                cairo_fill(cr);
                cairo_arc(cr, px, py, r * 0.15, 0, 2 * kPi);
                set(cr, s.colour("tileFace"));
                cairo_fill(cr);
            } else {
                // Bamboo: a stick with its joints; the one of bamboo is a tall red-tipped stick.
                const double sh = value == 1 ? h * 0.8 : value <= 4 ? h * 0.36 : h * 0.23;
                // Bound by the box's width and by the stick's own height, so short sticks stay
                // slender.
                const double sw = value == 1 ? w * 0.26 : std::min(w * 0.16, sh * 0.38);
                // The red sticks follow the layout's order: the middle one of five, the top one of
                // seven and the middle column of nine, where i % 3 is 1. Reordering kLayouts would
                // move them.
                const Rgba c = (value == 1 || (value == 5 && i == 2) || (value == 7 && i == 0) || (value == 9 && i % 3 == 1))
                                   ? red
                                   : green;
                rrect(cr, px - sw / 2, py - sh / 2, sw, sh, sw / 2);
                set(cr, c);
                cairo_fill(cr);
                set(cr, s.colour("tileFace"));
                cairo_set_line_width(cr, std::max(0.8, sw * 0.14));
                for (double t : {0.33, 0.66}) {
                    cairo_move_to(cr, px - sw * 0.35, py - sh / 2 + sh * t);
                    cairo_line_to(cr, px + sw * 0.35, py - sh / 2 + sh * t);
                }
                cairo_stroke(cr);
                cairo_move_to(cr, px, py - sh * 0.42);
                cairo_line_to(cr, px, py + sh * 0.42);
                cairo_set_line_width(cr, std::max(0.6, sw * 0.1));
                cairo_stroke(cr);
            }
        }
    } else {
        // The last entry is empty because the frame below stands for value 7.
        static const char* const honours[] = {"", "東", "南", "西", "北", "中", "發", ""};
        if (value == 7) {
            // White dragon: an empty blue frame.
            rrect(cr, x + w * 0.16, y + h * 0.14, w * 0.68, h * 0.72, w * 0.06);
            set(cr, blue);
            cairo_set_line_width(cr, std::max(1.5, w * 0.08));
            cairo_stroke(cr);
            rrect(cr, x + w * 0.3, y + h * 0.26, w * 0.4, h * 0.48, w * 0.03);
            cairo_set_line_width(cr, std::max(0.8, w * 0.035));
            cairo_stroke(cr);
        } else {
            const Rgba c = value == 5 ? red : value == 6 ? green : black;
            text(cr, font, honours[value], x + w / 2, y + h / 2, {std::min(w * 0.9, h * 0.62), c, {}, 0, w * 0.95, true});
        }
    }
}

// A tile seen from a seat: form hand (standing, face towards the viewer), out and ming (lying face
// up), back (lying face down), hide (standing, seen from behind). The picture is drawn upright for
// the seat and turned by the seat's quarter: view 0 bottom, 1 right, 2 top, 3 left.
struct TileLook {
    // A form other than hand, out, ming and back is drawn as hide.
    std::string form = "hand";
    int view = 0;
    bool threeD = false;
    int style = 1;
    int code = -1;  // colour * 16 + value; -1 for none (a plate)
    bool face = true;  // draw the plate; false draws the engraving alone (a value picture)
};

void tile(cairo_t* cr, cairo_font_face_t* font, const Style& s, double w, double h, TileLook t)
{
    cairo_save(cr);
    double uw = w, uh = h;
    // Only the own hand stands facing the viewer; another seat's face-up hand tile (a replay)
    // lies like a revealed one.
    if (t.form == "hand" && t.view != 0) t.form = "ming";
    // The table is seen from the bottom seat: the tile's thickness always shows at the bottom of the
    // picture, and only the engraving turns with the seat.
    const Tone& back = s.tone("tileBack" + std::to_string(std::clamp(t.style, 1, 3)));
    const Rgba face = s.colour("tileFace");
    // The edge strip takes 11 % of the height, 20 % in 3D. The body margin is 3 % of the shorter
    // side, at least a pixel.
    const double thick = uh * (t.threeD ? 0.2 : 0.11), r = std::min(uw, uh) * 0.14, m = std::max(1.0, std::min(uw, uh) * 0.03);
    // Gates both the ivory face and the engraving, so a tile lying face down or seen from behind
    // shows no engraving even when a code is set.
    const bool showFace = t.form == "hand" || t.form == "out" || t.form == "ming";
    // Face box in the upright space.
    double fx = m, fy = m, fw = uw - 2 * m, fh = uh - 2 * m - thick;
    if (t.form == "hand") {
        // Leaves the strip above the face instead of below it. On a 70 by 100 tile in 2D, m is 2.1
        // and thick 11: the hand's face runs from 8.7 to 97.9, the other forms' from 2.1 to 86.9.
        fy = m + thick * 0.6;
        fh = uh - 2 * m - thick * 0.6;
    }
    // In 3D the tile's right side shows as well as its bottom.
    if (t.threeD && t.face) fw -= uw * 0.08;
    if (!t.face) {
        // A value picture is the face area alone.
        fx = fy = 0;
        fw = uw;
        fh = uh;
    }
    if (t.face) {
        // Shadow, then the body in the back colour, then the ivory layer.
        rrect(cr, m + uw * 0.03, m + uh * 0.03, uw - 2 * m, uh - 2 * m, r);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_fill(cr);
        rrect(cr, m, m, uw - 2 * m, uh - 2 * m, r);
        vgradient(cr, 0, uh, {{0, back.light}, {1, back.dark}});
        cairo_fill_preserve(cr);
        set(cr, back.edge);
        cairo_set_line_width(cr, std::max(1.0, uw * 0.025));
        cairo_stroke(cr);
        if (showFace) {
            rrect(cr, fx, fy, fw, fh, r);
            vgradient(cr, fy, fy + fh, {{0, mix(face, {1, 1, 1, 1}, 0.6)}, {0.8, face}, {1, mix(face, {0.6, 0.55, 0.45, 1}, 0.4)}});
            cairo_fill_preserve(cr);
            set(cr, s.colour("tileEdge"));
            cairo_set_line_width(cr, std::max(0.8, uw * 0.02));
            cairo_stroke(cr);
        } else if (t.form == "back") {
            // Face down: the back on top, the ivory layer showing as the edge nearest the viewer.
            rrect(cr, fx, uh - m - thick * 1.1, fw, thick * 1.1, r * 0.6);
            set(cr, face);
            cairo_fill(cr);
            // Painted over the strip, which was made a tenth thicker than needed, so that no gap
            // opens between the two.
            rrect(cr, fx, fy, fw, fh, r);
            vgradient(cr, fy, fy + fh, {{0, back.light}, {1, back.base}});
            cairo_fill(cr);
        } else {
            // Standing, seen from behind: the back, with the ivory showing along the top.
            rrect(cr, fx, m, fw, thick * 0.7, r * 0.5);
            set(cr, face);
            cairo_fill(cr);
            // Begins at half the strip's thickness, so the top of the ivory is what stays visible.
            rrect(cr, fx, m + thick * 0.5, fw, uh - 2 * m - thick * 0.5, r);
            vgradient(cr, m, uh, {{0, back.light}, {1, back.base}});
            cairo_fill(cr);
        }
    }
    if (t.code >= 0 && showFace) {
        const double in = std::min(fw, fh) * 0.1;
        double gw = fw - 2 * in, gh = fh - 2 * in;
        // Positive angles turn clockwise, so the right seat's engraving turns anticlockwise and
        // the left seat's clockwise; the top seat's stands on its head.
        const double turn = t.view == 1 ? -kPi / 2 : t.view == 2 ? kPi : t.view == 3 ? kPi / 2 : 0;
        // A quarter turn swaps the axes. With a face of 50 by 70 the inset is 5 and the room 40 by
        // 60; sideways the glyph is laid out in 60 by 40 and covers 40 by 60 once turned.
        if (t.view == 1 || t.view == 3) std::swap(gw, gh);
        cairo_save(cr);
        // The origin moves to the middle of the face first, so the turn keeps the glyph centred;
        // that is why its box starts at -gw / 2, -gh / 2.
        cairo_translate(cr, fx + fw / 2, fy + fh / 2);
        cairo_rotate(cr, turn);
        tileGlyph(cr, font, s, t.code >> 4, t.code & 15, -gw / 2, -gh / 2, gw, gh);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// ------------------------------------------------------------------------------- zipai cards

void zipaiFace(cairo_t* cr, cairo_font_face_t* font, const Style& s, double w, double h, int byte, int skin)
{
    static const char* const small[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
    static const char* const big[] = {"", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖", "拾"};
    // A high half of 1 means the big numeral, any other the small: 0x12 gives 贰 and 0x02 gives 二.
    const bool isBig = (byte >> 4) == 1;
    const int v = byte & 15;
    // A value outside 1..10 leaves the picture empty; no error is raised.
    if (v < 1 || v > 10) return;
    // Two, seven and ten are the red cards.
    const bool red = v == 2 || v == 7 || v == 10;
    // Red goes before the skin, so skin 2 changes the ink of the other cards alone.
    const Rgba ink = red ? s.colour("tileRed") : skin == 2 ? s.colour("tileBlue") : s.colour("tileInk");
    text(cr, font, isBig ? big[v] : small[v], w / 2, h / 2, {std::min(w, h) * 0.86, ink, {}, 0, w * 0.95, true});
}

// The card body without a numeral, which zipaiFace draws as a separate picture.
void zipaiCard(cairo_t* cr, const Style& s, double w, double h, bool front, int skin)
{
    const double r = std::min(w, h) * 0.12, m = std::max(1.0, w * 0.03);
    rrect(cr, m, m, w - 2 * m, h - 2 * m, r);
    if (front) {
        const Rgba f = skin == 2 ? s.colour("zipaiFace2") : s.colour("zipaiFace");
        vgradient(cr, 0, h, {{0, mix(f, {1, 1, 1, 1}, 0.5)}, {1, f}});
    } else {
        const Tone& t = s.tone(skin == 2 ? "zipaiBack2" : "zipaiBack");
        vgradient(cr, 0, h, {{0, t.light}, {1, t.dark}});
    }
    cairo_fill_preserve(cr);
    set(cr, s.colour("cardEdge"));
    cairo_set_line_width(cr, std::max(1.0, w * 0.03));
    cairo_stroke(cr);
    if (!front) {
        rrect(cr, w * 0.15, h * 0.08, w * 0.7, h * 0.84, r * 0.6);
        set(cr, s.colour("gold"), 0.6);
        cairo_set_line_width(cr, std::max(1.0, w * 0.03));
        cairo_stroke(cr);
    }
}

// ------------------------------------------------------------------------------- backgrounds

void cloth(cairo_t* cr, const Style& s, double w, double h, const Tone& t, const std::string& name, bool pattern)
{
    cairo_rectangle(cr, 0, 0, w, h);
    // The inner circle sits at 0.45 h, a little above the outer one, so the light falls from
    // above. At 1280 by 720 the outer radius is 921.6 and the corners lie 734 from the middle, so
    // they do not quite reach the darkest tone.
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.45, std::min(w, h) * 0.1, w / 2, h / 2, std::max(w, h) * 0.72);
    cairo_pattern_add_color_stop_rgba(g, 0, t.light.r, t.light.g, t.light.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.55, t.base.r, t.base.g, t.base.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, t.dark.r, t.dark.g, t.dark.b, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Felt: faint specks, the same every build.
    Lcg rnd(hashOf(name));
    // One speck for 90 pixels of area: 10240 at 1280 by 720.
    const int specks = int(w * h / 90);
    for (int i = 0; i < specks; ++i) {
        // The draws happen in the order written; adding or moving one changes the texture of
        // existing cloths.
        const double x = rnd.next() * w, y = rnd.next() * h, a = rnd.next() * 0.05;
        cairo_rectangle(cr, x, y, 1, 1);
        cairo_set_source_rgba(cr, rnd.next() < 0.5 ? 0 : 1, rnd.next() < 0.5 ? 0 : 1, 1, a);
        cairo_fill(cr);
    }
    if (pattern) {
        // A quiet lattice of the edge colour, as woven into a table cloth.
        cairo_save(cr);
        set(cr, t.edge, 0.07);
        lattice(cr, w, h, 48, 2);
        cairo_restore(cr);
    }
    // Vignette.
    cairo_rectangle(cr, 0, 0, w, h);
    // Clear up to 0.45 of the shorter side and darkening from there. At 1280 by 720 it starts 324
    // from the middle, and a corner at 734 gets (734 - 324) / (960 - 324) * 0.35, about 23 %
    // black.
    g = cairo_pattern_create_radial(w / 2, h / 2, std::min(w, h) * 0.45, w / 2, h / 2, std::max(w, h) * 0.75);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.35);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    (void)s;
}

}  // namespace

// ------------------------------------------------------------------------------- the kind table

Painter::Painter(const Style& style) : style_(style), fonts_(std::make_unique<Fonts>(style.fonts)) {}
// Defined here, where Fonts is a complete type, because unique_ptr needs that to delete it.
Painter::~Painter() = default;

// The way for a caller to learn that no font was found, as paint succeeds without one.
bool Painter::fontLoaded() const { return fonts_->cairoFace != nullptr; }

// Returns at the first kind that matches. On false the error names the description's line and the
// picture, and part of the drawing may already be on the surface, as with an unknown icon on a
// finished plate.
bool Painter::paint(cairo_t* cr, const PictureSpec& p, std::string& error)
{
    const Style& s = style_;
    cairo_font_face_t* font = fonts_->cairoFace;
    const double w = p.w, h = p.h;
    const std::string& k = p.kind;
    const std::string label = p.get("label");
    // Looked up before the kind is known, with gold as default. Kinds with another default look
    // the tone up again.
    const Tone& tone = s.tone(p.get("tone", "gold"));
    // An explicit fontSize wins; otherwise the style is asked for the size under the name given in
    // font, "label" by default.
    const double fs = p.number("fontSize", s.size(p.get("font", "label"), 28));
    const double radius = p.number("radius", s.radius);
    // Uses the tone found above, also in kinds that fill with a tone of their own. The outline
    // colour has width 0 and so stays unseen; the shadow sets the letters off instead.
    auto labelStyle = [&](double size, double maxW) {
        TextStyle t{size, tone.text, {0, 0, 0, 0.35}, 0, maxW, true};
        t.shadowColour = {0, 0, 0, 0.25};
        return t;
    };
    auto bad = [&](const std::string& what) {
        error = p.where + ": " + p.name + ": " + what;
        return false;
    };

    if (k == "plate") {
        // A button plate; shape round (default), pill or circle; an icon and a label.
        const double m = margin(s, w, h);
        const std::string shape = p.get("shape", "round");
        // Half the shadow's offset is kept free below in addition to the margin. With a shadow of
        // 4 and no cap on the margin, m is 5 and the plate ends at h - 7; its shadow reaches 6
        // further, to h - 1.
        const double bw = w - 2 * m, bh = h - 2 * m - s.shadow * 0.5;
        // A pill takes half the plate's height; rrect lowers it again if the plate is taller than
        // wide.
        double r = shape == "pill" ? bh / 2 : shape == "circle" ? std::min(bw, bh) / 2 : radius;
        if (shape == "circle") {
            const double d = std::min(bw, bh);
            plate(cr, s, tone, (w - d) / 2, m, d, d, r);
        } else {
            plate(cr, s, tone, m, m, bw, bh, r);
        }
        const std::string icon = p.get("icon");
        // With both present the icon moves up to 0.38 of the plate and the label goes down to 0.8;
        // one alone sits in the middle.
        const bool both = !icon.empty() && !label.empty();
        if (!icon.empty()) {
            // iconY and iconScale leave room for a title the widget draws over the plate.
            const double ir = std::min(bw, bh) * p.number("iconScale", both ? 0.26 : 0.32);
            const double iy = m + bh * p.number("iconY", both ? 0.38 : 0.5);
            Rgba ic = tone.text;
            ic.a *= p.number("iconAlpha", 1);
            if (!symbol(cr, icon, w / 2, iy, ir, ic)) return bad("unknown icon " + icon);
        }
        const std::string glyph = p.get("glyph");
        if (!glyph.empty()) text(cr, font, glyph, w / 2, m + bh / 2, labelStyle(bh * 0.55, bw * 0.8));
        if (!label.empty()) {
            const double ly = both ? m + bh * 0.8 : m + bh / 2;
            // The description's size is an upper limit: on a plate 100 high, 28 is cut to 22
            // beside an icon and stands when the label is alone.
            const double size = both ? std::min(fs, bh * 0.22) : std::min(fs, bh * 0.5);
            text(cr, font, label, w / 2, ly, labelStyle(size, bw * 0.86));
        }
        return true;
    }
    if (k == "panel") {
        // A panel frame: an opaque body inside a gold rim, a title ribbon when titled.
        const double m = margin(s, w, h);
        const double bw = w - 2 * m, bh = h - 2 * m;
        const Tone& body = s.tone(p.get("tone", "panel"));
        shadow(cr, m, m, bw, bh, radius, s.shadow * 1.5);
        rrect(cr, m, m, bw, bh, radius);
        set(cr, s.colour("gold"));
        // The rim is what remains of this gold fill once the body is painted over its middle.
        cairo_fill(cr);
        // 1.2 % of the shorter side, at least 2, and 2 more: a body 600 by 400 gets 4.8 + 2 = 6.8.
        const double rim = std::max(2.0, std::min(bw, bh) * 0.012) + 2;
        rrect(cr, m + rim, m + rim, bw - 2 * rim, bh - 2 * rim, std::max(1.0, radius - rim));
        vgradient(cr, m, m + bh, {{0, body.light}, {0.5, body.base}, {1, body.dark}});
        cairo_fill(cr);
        rrect(cr, m + rim * 2.5, m + rim * 2.5, bw - 5 * rim, bh - 5 * rim, std::max(1.0, radius - 2 * rim));
        set(cr, s.colour("goldDark"), 0.6);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        const std::string title = p.get("title");
        if (!title.empty()) {
            // Bytes divided by three count the characters of a Chinese title in UTF-8. Four
            // characters at size 28 ask for 60 + 28 * 1.2 * 4 = 194.4 pixels, limited to half the
            // panel; Latin titles get a narrower ribbon, and text shrinks to fit.
            const double tw = std::min(bw * 0.5, 60.0 + fs * 1.2 * double(title.size()) / 3), th = std::min(64.0, bh * 0.14);
            plate(cr, s, s.tone("gold"), (w - tw) / 2, m + rim * 2, tw, th, th / 2, false);
            text(cr, font, title, w / 2, m + rim * 2 + th / 2, labelStyle(std::min(th * 0.6, s.size("title", 36)), tw * 0.85));
        }
        return true;
    }
    if (k == "tab") {
        const bool on = p.get("state") == "on";
        const Tone& t = s.tone(p.get("tone", on ? "gold" : "tab"));
        // Runs down to the lower edge of the picture, so the tab can join what lies below it.
        topRect(cr, 1, 1, w - 2, h - 1, radius);
        vgradient(cr, 0, h, {{0, t.light}, {1, t.dark}});
        cairo_fill_preserve(cr);
        set(cr, t.edge);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        if (!label.empty()) text(cr, font, label, w / 2, h / 2, labelStyle(std::min(fs, h * 0.5), w * 0.85));
        return true;
    }
    if (k == "check") {
        const double m = std::max(1.0, w * 0.08);
        rrect(cr, m, m, w - 2 * m, h - 2 * m, std::min(w, h) * 0.2);
        set(cr, s.colour("field"));
        cairo_fill_preserve(cr);
        set(cr, s.colour("gold"));
        cairo_set_line_width(cr, std::max(1.5, w * 0.07));
        cairo_stroke(cr);
        return true;
    }
    if (k == "tick") {
        symbol(cr, "tick", w / 2, h / 2, std::min(w, h) * 0.42, s.colour(p.get("colour", "goldLight")));
        return true;
    }
    if (k == "track" || k == "fill") {
        // Both kinds take the same bar, so a fill covers its track when their sizes match: 60 % of
        // the height, at least 8 but not above h. A height of 40 gives 24 from y = 8, a height of
        // 10 gives 8.
        const double bh = std::min(h, std::max(8.0, h * 0.6)), y = (h - bh) / 2;
        rrect(cr, 1, y, w - 2, bh, bh / 2);
        if (k == "track") {
            set(cr, s.colour("field"));
            cairo_fill_preserve(cr);
            set(cr, s.colour("goldDark"));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        } else {
            vgradient(cr, y, y + bh, {{0, tone.light}, {1, tone.dark}});
            cairo_fill(cr);
        }
        return true;
    }
    if (k == "knob") {
        const double d = std::min(w, h) - 2 * margin(s, w, h);
        plate(cr, s, tone, (w - d) / 2, (h - d) / 2 - s.shadow * 0.3, d, d, d / 2);
        return true;
    }
    if (k == "field" || k == "row") {
        // An input line or a list row: a darker inset with a thin gold line.
        const Rgba c = s.colour(k == "field" ? "field" : "row");
        rrect(cr, 1, 1, w - 2, h - 2, std::min(radius, h / 2));
        set(cr, c);
        cairo_fill_preserve(cr);
        set(cr, s.colour("goldDark"), 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        const std::string icon = p.get("icon");
        if (!icon.empty()) {
            // A symbol at the left end: the money fields of the home screen.
            const double d = h * 0.8;
            // Centred at h / 2 from the left as well as from the top, so the disc is as far from
            // the end as from the long sides.
            cairo_arc(cr, h / 2, h / 2, d / 2, 0, 2 * kPi);
            set(cr, s.colour("goldDark"));
            cairo_fill(cr);
            if (!symbol(cr, icon, h / 2, h / 2, d * 0.32, s.colour("goldLight"))) return bad("unknown icon " + icon);
        }
        if (!label.empty()) text(cr, font, label, w / 2, h / 2, labelStyle(std::min(fs, h * 0.5), w * 0.9));
        return true;
    }
    if (k == "icon") {
        // A symbol on a round plate (plate="0": the symbol alone), a caption under it when given.
        const std::string sym = p.get("icon");
        const bool onPlate = p.get("plate", "1") != "0";
        // A caption takes the lower 26 % and the symbol is centred in what is left. At 100 by 130
        // the caption gets 33.8 and the symbol works with min(100, 96.2).
        const double cap = label.empty() ? 0 : h * 0.26;
        const double d = std::min(w, h - cap) - 2 * margin(s, w, h);
        const double cy = (h - cap) / 2;
        if (onPlate) plate(cr, s, tone, (w - d) / 2, cy - d / 2, d, d, d / 2);
        const Rgba ic = onPlate ? tone.text : s.colour(p.get("colour", "goldLight"));
        const std::string glyph = p.get("glyph");
        // A glyph wins over a symbol, whose name is then not even checked. The dark outline is for
        // glyphs without a plate behind them.
        if (!glyph.empty()) text(cr, font, glyph, w / 2, cy, {d * 0.5, ic, {0, 0, 0, 0.4}, onPlate ? 0.0 : 2.0, d * 0.8, true});
        else if (!symbol(cr, sym, w / 2, cy, d * (onPlate ? 0.3 : 0.45), ic)) return bad("unknown icon " + sym);
        if (!label.empty()) {
            TextStyle t{std::min(fs, cap * 0.85), s.colour("goldLight"), {0, 0, 0, 0.6}, 2, w * 0.98, true};
            text(cr, font, label, w / 2, h - cap / 2, t);
        }
        return true;
    }
    if (k == "badge") {
        // A ribbon or tag carrying text: titles, marks, notices.
        const double m = margin(s, w, h);
        plate(cr, s, tone, m, m, w - 2 * m, h - 2 * m - s.shadow * 0.5, p.get("shape") == "pill" ? h / 2 : radius);
        // Centred on the plate rather than the picture: m + (h - 2m - shadow / 2) / 2 comes to (h
        // - shadow / 2) / 2.
        text(cr, font, label, w / 2, (h - s.shadow * 0.5) / 2, labelStyle(std::min(fs, h * 0.55), (w - 2 * m) * 0.88));
        return true;
    }
    if (k == "text") {
        // Text alone: gold with a dark outline, legible on any cloth.
        const Rgba fill = s.colour(p.get("colour", "goldLight"));
        TextStyle t{std::min(fs, h * 0.8), fill, s.colour(p.get("outline", "ink")), std::max(1.5, fs * 0.08), w * 0.94, true};
        t.shadowColour = {0, 0, 0, 0.4};
        text(cr, font, label, w / 2, h / 2, t);
        return true;
    }
    if (k == "flash") {
        // The light of a play animation: a burst (a jagged star glowing from a white core), a streak
        // (a lens of light fading at both ends) or a bomb (a dark ball, its fuse and spark).
        const std::string shape = p.get("shape", "burst");
        const Rgba c = s.colour(p.get("colour", "gold"));
        const double cx = w / 2, cy = h / 2;
        if (shape == "burst") {
            // At least five spikes, two corners each. Long and short ones alternate all round when
            // the number is even; with an odd number the first and last spikes are both long.
            const int n = std::max(5, int(p.number("points", 14)));
            const double ro = std::min(w, h) / 2 - 1, ri = ro * p.number("inner", 0.55);
            for (int i = 0; i < 2 * n; ++i) {
                // Every other spike a little shorter, so the star looks torn rather than drawn.
                const double a = -kPi / 2 + i * kPi / n, r = i % 2 ? ri : (i % 4 ? ro * 0.82 : ro);
                if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
                else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
            }
            cairo_close_path(cr);
            cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, ro);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.94, 1);
            cairo_pattern_add_color_stop_rgba(g, 0.35, 1, 0.93, 0.6, 1);
            cairo_pattern_add_color_stop_rgba(g, 0.7, c.r, c.g, c.b, 0.95);
            cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0.15);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            return true;
        }
        if (shape == "streak") {
            cairo_move_to(cr, 0, cy);
            // The control points lie 0.62 h off the middle, but such a curve reaches three
            // quarters of that, 0.465 h, so the streak stays inside the picture.
            cairo_curve_to(cr, w * 0.3, cy - h * 0.62, w * 0.7, cy - h * 0.62, w, cy);
            cairo_curve_to(cr, w * 0.7, cy + h * 0.62, w * 0.3, cy + h * 0.62, 0, cy);
            cairo_close_path(cr);
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
            cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
            cairo_pattern_add_color_stop_rgba(g, 0.25, c.r, c.g, c.b, 0.75);
            cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 1, 0.92, 0.95);
            cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            return true;
        }
        if (shape == "bomb") {
            // The ball is moved left and down to make room for the fuse and spark at the upper
            // right.
            const double d = std::min(w, h), r = d * 0.33, bx = cx - d * 0.06, by = cy + d * 0.1;
            // The fuse from the cap to the spark at the top right.
            cairo_move_to(cr, bx + r * 0.55, by - r * 0.8);
            cairo_curve_to(cr, bx + r * 0.9, by - r * 1.35, bx + r * 1.35, by - r * 1.1, bx + r * 1.45, by - r * 1.6);
            cairo_set_source_rgba(cr, 0.55, 0.36, 0.16, 1);
            cairo_set_line_width(cr, d * 0.05);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            cairo_arc(cr, bx, by, r, 0, 2 * kPi);
            cairo_pattern_t* g = cairo_pattern_create_radial(bx - r * 0.4, by - r * 0.4, r * 0.1, bx, by, r);
            cairo_pattern_add_color_stop_rgba(g, 0, 0.5, 0.52, 0.6, 1);
            cairo_pattern_add_color_stop_rgba(g, 1, 0.06, 0.06, 0.09, 1);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            rrect(cr, bx + r * 0.3, by - r * 1.02, r * 0.5, r * 0.34, r * 0.08);
            cairo_set_source_rgba(cr, 0.3, 0.3, 0.35, 1);
            cairo_fill(cr);
            symbol(cr, "star", bx + r * 1.45, by - r * 1.6, d * 0.14, c);
            return true;
        }
        return bad("unknown flash shape " + shape);
    }
    if (k == "dot") {
        // 0.45 and half the line of 0.08 make 0.49, so the white ring stays inside a square
        // picture.
        cairo_arc(cr, w / 2, h / 2, std::min(w, h) * 0.45, 0, 2 * kPi);
        set(cr, s.colour(p.get("colour", "red")));
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_set_line_width(cr, std::max(1.0, w * 0.08));
        cairo_stroke(cr);
        return true;
    }
    if (k == "spinner") {
        // Twelve dots, 30 degrees apart, clockwise from the right; opacity climbs from 0.2 to 1,
        // so the ring has a tail and a head.
        for (int i = 0; i < 12; ++i) {
            const double a = i * kPi / 6, r = std::min(w, h) * 0.38;
            cairo_arc(cr, w / 2 + r * std::cos(a), h / 2 + r * std::sin(a), std::min(w, h) * 0.06, 0, 2 * kPi);
            set(cr, s.colour("goldLight"), 0.2 + 0.8 * i / 11.0);
            cairo_fill(cr);
        }
        return true;
    }
    if (k == "cloth" || k == "background") {
        // The picture's name seeds the specks, so renaming a cloth changes its grain.
        cloth(cr, s, w, h, s.tone(p.get("tone", "cloth")), p.name, p.get("pattern", "1") != "0");
        const std::string title = p.get("title");
        if (!title.empty()) {
            TextStyle t{p.number("titleSize", h * 0.12), s.colour("goldLight"), s.colour("ink"), 3, w * 0.8, true};
            t.shadowColour = {0, 0, 0, 0.45};
            text(cr, font, title, w / 2, h * p.number("titleY", 0.28), t);
        }
        if (!label.empty()) {
            // The table's name, faint in the cloth's middle.
            TextStyle t{std::min(fs, h * 0.14), {1, 1, 1, 0.12}, {}, 0, w * 0.6, true};
            text(cr, font, label, w / 2, h / 2, t);
        }
        return true;
    }
    if (k == "atlas") {
        // One row of equal cells, one character each, in the order of `chars`.
        const std::string chars = p.get("chars", "0123456789");
        // Counts bytes, so the characters have to be ASCII. Ten digits in a picture 300 wide give
        // cells of 30, and the 3 is centred at 30 * 3.5 = 105.
        const double cw = w / double(chars.size());
        const Rgba fill = s.colour(p.get("colour", "goldLight")), edge = s.colour(p.get("outline", "ink"));
        for (size_t i = 0; i < chars.size(); ++i) {
            // maxWidth can shrink a wide character on its own, so the characters of one atlas may
            // differ in size.
            TextStyle t{h * 0.86, fill, edge, std::max(1.0, h * 0.06), cw * 0.92, true};
            text(cr, font, std::string(1, chars[i]), cw * (double(i) + 0.5), h / 2, t);
        }
        return true;
    }
    if (k == "avatar") {
        const double d = std::min(w, h);
        cairo_arc(cr, w / 2, h / 2, d / 2 - 1, 0, 2 * kPi);
        vgradient(cr, 0, h, {{0, s.colour("clothLight")}, {1, s.colour("clothDark")}});
        cairo_fill_preserve(cr);
        set(cr, s.colour("gold"));
        cairo_set_line_width(cr, std::max(2.0, d * 0.04));
        // The path is kept once more to serve as the clip, which cuts the shoulders off at the
        // circle.
        cairo_stroke_preserve(cr);
        cairo_save(cr);
        cairo_clip(cr);
        symbol(cr, "person", w / 2, h * 0.56, d * 0.42, s.colour("cream"));
        cairo_restore(cr);
        return true;
    }
    if (k == "emote") {
        emote(cr, font, w, h, int(p.number("index", 0)));
        return true;
    }
    if (k == "card") {
        // Base 0 accepts the "0x1A" form and decimal alike.
        const long byte = std::strtol(p.get("card").c_str(), nullptr, 0);
        // An empty or unreadable card becomes 0 and is refused here, and so are colours above 5.
        if (byte <= 0 || byte > 0x5F) return bad("card needs a card byte");
        cardFace(cr, font, s, w, h, int(byte), p.get("look"), s.colour(p.get("face", "cardFace")));
        return true;
    }
    if (k == "cardBack") {
        cardBack(cr, font, s, w, h, p.get("tone"));
        return true;
    }
    if (k == "cardMark") {
        // An overlay over a whole card: selected (a tint) or grey.
        const bool grey = p.get("look") == "grey";
        rrect(cr, 1, 1, w - 2, h - 2, w * 0.09);
        if (grey) cairo_set_source_rgba(cr, 0.2, 0.2, 0.2, 0.45);
        else set(cr, s.colour("select"), 0.35);
        cairo_fill(cr);
        return true;
    }
    if (k == "cardShadow") {
        shadow(cr, w * 0.06, h * 0.04, w * 0.88, h * 0.9, w * 0.09, std::min(w, h) * 0.05);
        return true;
    }
    if (k == "tile" || k == "tilePlate" || k == "tileValue") {
        TileLook t;
        t.form = p.get("form", "hand");
        t.view = int(p.number("view", 0));
        t.threeD = p.get("dim", "2d") == "3d";
        t.style = int(p.number("style", 1));
        // tileValue draws the engraving without a body, tilePlate the body without an engraving,
        // by leaving code at -1.
        t.face = k != "tileValue";
        if (k != "tilePlate") {
            const long c = std::strtol(p.get("tile").c_str(), nullptr, 10);  // colour number (1-4), value
            // 35 splits into colour 3 - 1 = 2 and value 5, and the code becomes 2 * 16 + 5 = 37,
            // which tile takes apart again by its bits.
            const int colour = int(c / 10) - 1, value = int(c % 10);
            // Keeps the value within the tables of tileGlyph: honours stop at 7.
            const bool valid = (colour >= 0 && colour <= 2 && value >= 1 && value <= 9) || (colour == 3 && value >= 1 && value <= 7);
            if (!valid) return bad("tile needs colour number and value, as 11 .. 47");
            t.code = colour * 16 + value;
        }
        tile(cr, font, s, w, h, t);
        return true;
    }
    if (k == "zipai") {
        // A card out of range leaves the picture blank and still counts as success.
        zipaiFace(cr, font, s, w, h, int(std::strtol(p.get("card").c_str(), nullptr, 0)), int(p.number("skin", 1)));
        return true;
    }
    if (k == "zipaiCard") {
        zipaiCard(cr, s, w, h, p.get("side", "front") == "front", int(p.number("skin", 1)));
        return true;
    }
    // Reached when no branch returned, so a new kind needs its own branch above this line.
    return bad("unknown kind " + k);
}

}  // namespace artgen
