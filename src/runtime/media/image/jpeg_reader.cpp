// JPEG decoding with libjpeg(-turbo). libjpeg reports fatal errors by longjmp (through our
// error manager), so what must survive one lives on the heap behind a pointer set first.
// Data that ends early or breaks off at a marker is only a warning to libjpeg, which pads
// the picture with grey; here it stops the decode at once as an error, so that a cut-off
// file is never shown as if whole. A file that does not reach its end marker is refused
// before anything is decoded.

#include <cstdio>
#include <csetjmp>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "runtime/media/image/decoders.h"

namespace rt::image {

namespace {

struct JpegRead {
    jpeg_error_mgr err{};
    std::jmp_buf jump;
    bool truncated = false;
    std::string message;
    std::vector<std::uint8_t> row;
    std::shared_ptr<PixelImage> image;
};

void onError(j_common_ptr cinfo) {
    auto* r = reinterpret_cast<JpegRead*>(cinfo->err);
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, text);
    r->message = text;
    std::longjmp(r->jump, 1);
}

void onMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    auto* r = reinterpret_cast<JpegRead*>(cinfo->err);
    switch (cinfo->err->msg_code) {
        case JWRN_JPEG_EOF:
            r->truncated = true;
            std::longjmp(r->jump, 1);
        case JWRN_HIT_MARKER:  // coded data broken off by a marker
        case JWRN_HUFF_BAD_CODE:
        case JWRN_MUST_RESYNC: {
            char text[JMSG_LENGTH_MAX] = {};
            (*cinfo->err->format_message)(cinfo, text);
            r->message = text;
            std::longjmp(r->jump, 1);
        }
        default:
            return;  // the rest leave the picture whole (an unusual header, stray bytes)
    }
}

// A progressive file whose scans never gave some component its base values would show that
// component flat; the format requires them.
bool everyComponentHasData(const jpeg_decompress_struct& cinfo) {
    if (!cinfo.progressive_mode || !cinfo.coef_bits) return true;
    for (int c = 0; c < cinfo.num_components; ++c)
        if (cinfo.coef_bits[c][0] < 0) return false;
    return true;
}

}  // namespace

Result<std::shared_ptr<PixelImage>> decodeJpeg(const std::uint8_t* data, std::size_t size, std::string_view name) {
    if (!jpegReachesEnd(data, size)) return failure(name, "the JPEG data is truncated");
    auto r = std::make_unique<JpegRead>();
    auto cinfo = std::make_unique<jpeg_decompress_struct>();
    cinfo->err = jpeg_std_error(&r->err);
    r->err.error_exit = onError;
    r->err.emit_message = onMessage;
    if (setjmp(r->jump)) {
        jpeg_destroy_decompress(cinfo.get());
        if (r->truncated) return failure(name, "the JPEG data is truncated");
        return failure(name, "damaged JPEG data (" + r->message + ")");
    }
    jpeg_create_decompress(cinfo.get());
    jpeg_mem_src(cinfo.get(), data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo.get(), TRUE);
    if (r->truncated) {
        jpeg_destroy_decompress(cinfo.get());
        return failure(name, "the JPEG data is truncated");
    }
    if (std::string problem = sizeProblem(cinfo->image_width, cinfo->image_height); !problem.empty()) {
        jpeg_destroy_decompress(cinfo.get());
        return failure(name, problem);
    }
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // A progressive file is read whole here, before its pixels are allocated.
    jpeg_start_decompress(cinfo.get());
    if (!everyComponentHasData(*cinfo)) {
        jpeg_destroy_decompress(cinfo.get());
        return failure(name, "damaged JPEG data (a colour component has no data)");
    }
    const int width = int(cinfo->output_width), height = int(cinfo->output_height), channels = cinfo->output_components;
    r->image = PixelImage::make(width, height);
    r->row.resize(std::size_t(width) * std::size_t(channels));
    // Adobe's CMYK files store the inks inverted.
    const bool inverted = cmyk && cinfo->saw_Adobe_marker;
    while (cinfo->output_scanline < cinfo->output_height) {
        int y = int(cinfo->output_scanline);
        JSAMPROW rows[1] = {r->row.data()};
        jpeg_read_scanlines(cinfo.get(), rows, 1);
        std::uint32_t* dst = r->image->row(y);
        const std::uint8_t* s = r->row.data();
        for (int x = 0; x < width; ++x, s += channels) {
            if (!cmyk) {
                dst[x] = premultiplied(s[0], s[1], s[2], 255);
                continue;
            }
            std::uint32_t c = s[0], m = s[1], yy = s[2], k = s[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                yy = 255 - yy;
                k = 255 - k;
            }
            dst[x] = premultiplied(c * k / 255, m * k / 255, yy * k / 255, 255);
        }
    }
    jpeg_finish_decompress(cinfo.get());
    jpeg_destroy_decompress(cinfo.get());
    if (r->truncated) return failure(name, "the JPEG data is truncated");
    return std::move(r->image);
}

}  // namespace rt::image
