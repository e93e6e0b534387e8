// PNG through libpng. libpng reports errors by longjmp; the functions that call setjmp hold only
// trivially destructible locals, and every buffer lives in the caller's frame, so nothing is skipped
// by the jump and nothing leaks (png_destroy_*_struct runs on both paths).

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>

#include "engine/image/Image.h"
#include "engine/image/ImageLog.h"
#include "engine/image/PixelMath.h"

namespace engine {

namespace {

// State of one decode, handed to libpng as both its error pointer and its I/O pointer so that the
// callbacks can reach it. pos never passes size.
struct PngRead {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t pos = 0;
    char message[160] = {};
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t>* pixels = nullptr;
    std::vector<png_bytep>* rows = nullptr;
};

// Must not return to libpng, so it saves the text for decodePng's log line and then jumps to the
// setjmp in readPng.
void pngError(png_structp png, png_const_charp msg)
{
    auto* st = static_cast<PngRead*>(png_get_error_ptr(png));
    if (st) std::snprintf(st->message, sizeof st->message, "%s", msg ? msg : "error");
    png_longjmp(png, 1);
}

// Warnings are dropped for reading and writing alike; only errors stop the work.
void pngWarning(png_structp, png_const_charp) {}

void pngReadBytes(png_structp png, png_bytep out, size_t length)
{
    auto* st = static_cast<PngRead*>(png_get_io_ptr(png));
    // Comparing with the bytes left avoids the overflow that pos + length could have. png_error
    // does not return, so a short input never reaches the copy.
    if (length > st->size - st->pos) png_error(png, "truncated data");
    std::memcpy(out, st->bytes + st->pos, length);
    st->pos += length;
}

// Returns true with st->pixels filled as straight RGBA.
bool readPng(PngRead* st)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, st, pngError, pngWarning);
    if (!png) {
        std::snprintf(st->message, sizeof st->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(st->message, sizeof st->message, "out of memory");
        return false;
    }
    // Errors raised by the calls below resume here with a non-zero value. It has to follow the
    // creation of both structs, so that the cleanup has them to destroy.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, st, pngReadBytes);
    // Makes png_read_info reject a side above the limit while it reads the header.
    png_set_user_limits(png, Image::kMaxSide, Image::kMaxSide);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
    // Everything becomes 8-bit RGBA: palette and low-bit grey expanded, tRNS to alpha, 16-bit scaled.
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    // Turns a transparent palette entry or key colour into a real alpha channel, which is why the
    // filler below is skipped when tRNS is present.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Pictures without any transparency get an opaque fourth byte, so RGB rows also become RGBA.
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Has to come after all the transforms: it makes info describe the converted rows. An 8-bit
    // grey picture 10 pixels wide goes from 10 to 40 bytes per row.
    png_read_update_info(png, info);
    // The row pointers below are spaced w * 4 bytes apart, so a longer row would overwrite its
    // neighbour or run past the buffer.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row layout");
    // The side limit alone would admit 16384 x 16384, about 268 million pixels; this caps the
    // product at about 16.8 million before the buffer is allocated.
    if (int64_t(w) * int64_t(h) > Image::kMaxDecodedPixels) png_error(png, "picture too large");

    st->width = w;
    st->height = h;
    st->pixels->resize(size_t(w) * size_t(h) * 4);
    st->rows->resize(h);
    // Filled only after the resize, since resizing could move the buffer and leave the pointers
    // dangling.
    for (png_uint_32 y = 0; y < h; ++y) (*st->rows)[y] = st->pixels->data() + size_t(y) * size_t(w) * 4;
    png_read_image(png, st->rows->data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct PngWrite {
    std::vector<uint8_t>* out = nullptr;
    char message[160] = {};
    const std::vector<png_bytep>* rows = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Separate from pngError because the error pointer is a PngWrite here, with its message at a
// different place.
void pngWriteError(png_structp png, png_const_charp msg)
{
    auto* st = static_cast<PngWrite*>(png_get_error_ptr(png));
    if (st) std::snprintf(st->message, sizeof st->message, "%s", msg ? msg : "error");
    png_longjmp(png, 1);
}

// libpng delivers the file in pieces; appending them in order builds the complete PNG in memory.
void pngWriteBytes(png_structp png, png_bytep data, size_t length)
{
    auto* st = static_cast<PngWrite*>(png_get_io_ptr(png));
    st->out->insert(st->out->end(), data, data + length);
}

// Nothing to flush in memory, but passing null instead would select libpng's default, which treats
// the I/O pointer as a FILE.
void pngFlush(png_structp) {}

bool writePng(PngWrite* st)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, st, pngWriteError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A failure can leave part of a file in st->out; encodePng discards it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, st, pngWriteBytes, pngFlush);
    // Screenshots are written every frame of a script run; speed over the last few percent of size.
    png_set_compression_level(png, 3);
    // Depth and colour type must match the four-byte straight rows that encodePng prepares.
    png_set_IHDR(png, info, st->width, st->height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(st->rows->data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string label(std::string_view name) { return name.empty() ? std::string("<memory>") : std::string(name); }

}  // namespace

Image decodePng(std::span<const uint8_t> bytes, std::string_view name)
{
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    PngRead st;
    st.bytes = bytes.data();
    st.size = bytes.size();
    st.pixels = &pixels;
    st.rows = &rows;
    // Empty input needs no check of its own: the first read finds no bytes left and fails as
    // truncated data.
    if (!readPng(&st)) {
        imageLog("image: " + label(name) + ": bad PNG (" + st.message + ")");
        return {};
    }
    return Image::fromStraightRGBA(int(st.width), int(st.height), pixels);
}

std::vector<uint8_t> Image::encodePng() const
{
    std::vector<uint8_t> out;
    if (empty()) {
        imageLog("image: cannot encode an empty picture");
        return out;
    }
    // Converted into a second buffer, since the picture itself must stay premultiplied.
    std::vector<uint8_t> straight(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); i += 4) px::unpremultiply(pixels_.data() + i, straight.data() + i);
    std::vector<png_bytep> rows(static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y) rows[size_t(y)] = straight.data() + size_t(y) * size_t(width_) * 4;
    PngWrite st;
    st.out = &out;
    st.rows = &rows;
    st.width = uint32_t(width_);
    st.height = uint32_t(height_);
    if (!writePng(&st)) {
        imageLog(std::string("image: PNG encoding failed (") + st.message + ")");
        out.clear();
    }
    return out;
}

}  // namespace engine
