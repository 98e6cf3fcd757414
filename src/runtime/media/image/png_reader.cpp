// PNG decoding with libpng: every colour type and bit depth becomes 8-bit RGBA, written
// straight into the picture's own pixels and turned into premultiplied ARGB32 where it lies
// (both are 4 bytes a pixel), so decoding needs no second picture-sized buffer. libpng
// reports errors by longjmp, so everything that must survive one lives on the heap behind a
// pointer set before the jump point.

#include <png.h>

#include <cstring>
#include <memory>
#include <vector>

#include "runtime/media/image/decoders.h"

namespace rt::image {

namespace {

struct PngRead {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    bool truncated = false;
    std::string message;
    std::vector<png_bytep> rows;
    std::shared_ptr<PixelImage> image;
};

void readBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<PngRead*>(png_get_io_ptr(png));
    if (n > r->size - r->pos) {
        r->truncated = true;
        png_error(png, "unexpected end of data");
    }
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void onError(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngRead*>(png_get_error_ptr(png));
    r->message = message ? message : "unknown error";
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}  // recoverable; the picture still decodes

}  // namespace

Result<std::shared_ptr<PixelImage>> decodePng(const std::uint8_t* data, std::size_t size, std::string_view name) {
    if (!pngReachesEnd(data, size)) return failure(name, "the PNG data is truncated");
    auto r = std::make_unique<PngRead>();
    r->data = data;
    r->size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, r.get(), onError, onWarning);
    if (!png) return failure(name, "cannot be decoded: out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return failure(name, "cannot be decoded: out of memory");
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (r->truncated) return failure(name, "the PNG data is truncated");
        return failure(name, "damaged PNG data (" + r->message + ")");
    }
    png_set_read_fn(png, r.get(), readBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (std::string problem = sizeProblem(width, height); !problem.empty()) {
        png_destroy_read_struct(&png, &info, nullptr);
        return failure(name, problem);
    }
    // Palette, low bit depths and transparency chunks to plain 8-bit channels with alpha.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4) png_error(png, "unexpected row layout");

    r->image = PixelImage::make(int(width), int(height));
    r->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) r->rows[y] = reinterpret_cast<png_bytep>(r->image->row(int(y)));
    png_read_image(png, r->rows.data());
    png_destroy_read_struct(&png, &info, nullptr);

    for (png_uint_32 y = 0; y < height; ++y) {
        std::uint32_t* pixels = r->image->row(int(y));
        const std::uint8_t* rgba = r->rows[y];
        for (png_uint_32 x = 0; x < width; ++x, rgba += 4)
            pixels[x] = premultiplied(rgba[0], rgba[1], rgba[2], rgba[3]);  // reads a pixel, then writes it
    }
    return std::move(r->image);
}

}  // namespace rt::image
