#pragma once

// Draws one described picture into a cairo context of the picture's size. Each thread owns one
// Painter (FreeType faces are not shared between threads).

#include <cairo.h>

#include <memory>
#include <string>

#include "ArtDescription.h"
#include "ArtStyle.h"

namespace artgen {

class Painter {
public:
    explicit Painter(const Style& style);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    bool fontLoaded() const;
    // False with a message for an unknown kind or a bad attribute.
    bool paint(cairo_t* cr, const PictureSpec& p, std::string& error);

private:
    struct Fonts;
    const Style& style_;
    std::unique_ptr<Fonts> fonts_;
};

}  // namespace artgen
