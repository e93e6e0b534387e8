// JPEG through libjpeg(-turbo). Its fatal errors arrive in error_exit, which must not return; we
// longjmp back into decodeRaw, whose locals are all trivial and whose buffers live in the caller.

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <string>

#include "engine/image/Image.h"
#include "engine/image/ImageLog.h"

namespace engine {

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
    bool truncated = false;
};

void jpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void jpegEmitMessage(j_common_ptr cinfo, int level)
{
    // libjpeg pads a cut-off stream with a fake end marker and only warns; a half-grey picture is
    // worse than a placeholder, so a premature end counts as an error.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        reinterpret_cast<JpegError*>(cinfo->err)->truncated = true;
    }
}

struct JpegRead {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t>* pixels = nullptr;
};

bool decodeRaw(JpegRead* st, JpegError* err)
{
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&err->mgr);
    err->mgr.error_exit = jpegErrorExit;
    err->mgr.emit_message = jpegEmitMessage;
    if (setjmp(err->jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, st->bytes, static_cast<unsigned long>(st->size));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_RGBA;
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > unsigned(Image::kMaxSide) ||
        cinfo.image_height > unsigned(Image::kMaxSide) ||
        int64_t(cinfo.image_width) * int64_t(cinfo.image_height) > Image::kMaxDecodedPixels) {
        std::snprintf(err->message, sizeof err->message, "picture too large");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4) {
        std::snprintf(err->message, sizeof err->message, "unexpected output format");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    st->width = cinfo.output_width;
    st->height = cinfo.output_height;
    st->pixels->resize(size_t(st->width) * size_t(st->height) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = st->pixels->data() + size_t(cinfo.output_scanline) * size_t(st->width) * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (err->truncated) {
        std::snprintf(err->message, sizeof err->message, "truncated data");
        return false;
    }
    return true;
}

}  // namespace

Image decodeJpeg(std::span<const uint8_t> bytes, std::string_view name)
{
    std::string label = name.empty() ? std::string("<memory>") : std::string(name);
    if (bytes.empty()) {
        imageLog("image: " + label + ": no bytes");
        return {};
    }
    std::vector<uint8_t> pixels;
    JpegRead st;
    st.bytes = bytes.data();
    st.size = bytes.size();
    st.pixels = &pixels;
    JpegError err;
    if (!decodeRaw(&st, &err)) {
        imageLog("image: " + label + ": bad JPEG (" + err.message + ")");
        return {};
    }
    // JPEG has no alpha: every pixel is opaque, so straight and premultiplied agree.
    return Image::fromStraightRGBA(int(st.width), int(st.height), pixels);
}

}  // namespace engine
