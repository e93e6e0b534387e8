#pragma once

// The software render target. Screen space is y-up with the origin at the bottom left (as the node
// tree thinks); rows are flipped only when pixels are written. A pixel belongs to a shape when its
// centre lies inside it (left and bottom edges in, right and top edges out), so shapes that share an
// edge, like the nine cells of a nine-slice, neither overlap nor leave a seam.
//
// Every draw takes a transform from the shape's local space (0,0)-(w,h), y-up, to screen space.
// Sampling: a picture shown at a scale of exactly 1, upright or turned a half, is copied pixel for
// pixel (a plain row loop); any other scale or turn is sampled bilinearly from the four nearest
// pixels, which never reach outside the picture's own rectangle (a frame of a sheet does not bleed
// into its neighbours). Stencils are sampled at the nearest pixel.
//
// Colour: pictures are premultiplied (see Image.h). A draw's opacity multiplies all four channels,
// its colour multiplies r, g, b: the picture channel is multiplied by mul255(colour, opacity), where
// mul255(a, b) = round(a * b / 255). Blending is source-over: out = src + dst * (255 - src.a) / 255.
//
// Clipping: a stack of screen rectangles (cheap, axis-aligned), and masks for rotated or
// alpha-threshold stencils:
//     beginStencil(threshold);   draw the stencil shapes   (they mark the mask, paint nothing)
//     beginMaskedContent(inverted);  draw the content      (only where the mask says, or where not)
//     endMask();
// Masks nest: inner content shows only where the enclosing mask lets it. While a mask is open nothing
// is drawn outside the clip it began in, even if that clip is popped before endMask.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/image/Image.h"
#include "engine/image/SpriteFrame.h"
#include "engine/image/TextLayout.h"

namespace engine {

struct DrawStyle {
    uint8_t opacity = 255;
    Color3B color = Color3B::white();
};

// Nine-slice caps in source pixels: left, top, right, bottom widths of the unscaled borders.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr bool operator==(const Insets&) const = default;
    // From a centre rectangle (x, y from the picture's top left), the form scene files store.
    static Insets fromCenterRect(const Rect& centre, Size picture)
    {
        return {centre.minX(), centre.minY(), picture.width - centre.maxX(), picture.height - centre.maxY()};
    }
};

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    const Image& image() const { return image_; }
    Image& image() { return image_; }

    // Straight colour; also drops every clip and mask left open.
    void clear(Color4B color);
    // Off: scaled pictures take the nearest pixel instead (to compare the costs of the two).
    void setSmoothScaling(bool on) { smooth_ = on; }
    bool smoothScaling() const { return smooth_; }
    // Straight colour over whole pixels, ignoring clips and masks.
    void fillBox(const ScreenBox& box, Color4B color);
    // Drops every clip and mask left open.
    void resetClips()
    {
        clips_.clear();
        maskTop_ = 0;
    }

    void drawImage(const Image& image, const AffineTransform& toScreen, const DrawStyle& style = {});
    // A sub-rectangle (x, y from the picture's top left) shown over local (0,0)-(src.w, src.h).
    void drawImageRect(const Image& image, IntRect src, const AffineTransform& toScreen, const DrawStyle& style = {});
    // Local space is the frame's original size; trimming and rotation are undone here.
    void drawFrame(const SpriteFrame& frame, const AffineTransform& toScreen, const DrawStyle& style = {});
    // src shown stretched to `target` with its caps unscaled; zero caps stretch the whole picture.
    // When the target is smaller than the caps, the caps shrink in proportion.
    void drawNineSlice(const Image& image, IntRect src, Insets caps, Size target, const AffineTransform& toScreen,
                       const DrawStyle& style = {});

    void fillRect(const Rect& local, const AffineTransform& toScreen, Color4B color);
    void strokeRect(const Rect& local, const AffineTransform& toScreen, Color4B color, float lineWidth = 1);

    // A missing picture: a translucent box with an outline and the file name written inside.
    void drawPlaceholder(Size size, const AffineTransform& toScreen, const std::string& name, const FontPtr& font);
    // The same with the name already rendered by placeholderLabel (kept by the caller between frames).
    void drawPlaceholder(Size size, const AffineTransform& toScreen, const Image& label);
    static Image placeholderLabel(Size size, const std::string& name, const FontPtr& font);

    // Convenience for text that is not cached: lays nothing out, renders the layout and blits it.
    // The layout's box sits over local (0,0)-(box.w, box.h).
    void drawText(const TextLayout& layout, const AffineTransform& toScreen, Color4B color,
                  const TextOutline& outline = {});

    void pushClip(const Rect& screenRect);
    void popClip();
    size_t clipDepth() const { return clips_.size(); }

    // threshold in [0, 1): a stencil pixel counts where its alpha exceeds threshold * 255;
    // threshold >= 1: every pixel the stencil shape covers counts, whatever its alpha.
    void beginStencil(float alphaThreshold);
    void beginMaskedContent(bool inverted);
    void endMask();
    size_t maskDepth() const { return maskTop_; }

private:
    struct PixelBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // columns and rows, end exclusive
    };
    static PixelBox intersect(const PixelBox& a, const PixelBox& b)
    {
        PixelBox r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
        if (r.x1 < r.x0) r.x1 = r.x0;
        if (r.y1 < r.y0) r.y1 = r.y0;
        return r;
    }
    struct Mask {
        std::vector<uint8_t> stencil;  // 255 where the stencil marked; valid inside area only
        std::vector<uint8_t> gate;     // 255 where content may paint; valid inside area only
        PixelBox area;                 // the clip the stencil began in: nothing is drawn outside it
        float threshold = 1;
        bool content = false;
    };
    enum class Source { Picture, Solid };

    void raster(const AffineTransform& toScreen, float w, float h, Source kind, const Image* img, IntRect src,
                const uint8_t* solid, const DrawStyle& style);
    PixelBox clipBox() const { return clips_.empty() ? PixelBox{0, 0, width(), height()} : clips_.back(); }
    const uint8_t* activeGate() const;

    Image image_;
    std::vector<PixelBox> clips_;
    std::vector<Mask> masks_;  // kept across frames so an idle frame allocates nothing
    size_t maskTop_ = 0;
    bool smooth_ = true;
    // An upright scaled draw's column map and blended source row, kept so a frame allocates nothing.
    std::vector<uint32_t> colMap_;
    std::vector<uint64_t> rowMix_;
};

// Writes the canvas (scaled when scale != 1, as for a half-size screenshot) as PNG, then calls
// done(success, path).
bool captureToPng(const Canvas& canvas, const std::string& path, float scale = 1.0f,
                  const std::function<void(bool, const std::string&)>& done = {});

}  // namespace engine
