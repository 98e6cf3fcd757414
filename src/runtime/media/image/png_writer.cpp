// Writes pictures as 8-bit RGBA PNG files (screenshots, golden images).

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/media/image/image_file.h"

namespace rt {

namespace {

// What must survive a jump out of libpng. It is reached through a pointer that does not change
// after setjmp, and `rows` points into `rgba`, so `rgba` must not be resized once the rows are
// set.
struct PngWrite {
    std::string message;
    std::vector<std::uint8_t> rgba;
    std::vector<png_bytep> rows;
};

// libpng requires that its error handler never returns, so the text is stored first and the jump
// then lands at the setjmp in savePng.
void onError(png_structp png, png_const_charp message) {
    static_cast<PngWrite*>(png_get_error_ptr(png))->message = message ? message : "unknown error";
    png_longjmp(png, 1);
}

// Warnings are dropped; without a handler libpng would print them to stderr.
void onWarning(png_structp, png_const_charp) {}

}  // namespace

Status savePng(const PixelImage& image, const std::string& path) {
    auto cannot = [&](const std::string& why) { return Status::failure(path + ": cannot be written: " + why); };
    if (image.width <= 0 || image.height <= 0) return cannot("the picture has no pixels");
    if (image.data.size() < static_cast<std::size_t>(image.stride) * static_cast<std::size_t>(image.height) ||
        image.stride < image.width * 4)
        return cannot("the picture's memory does not match its size");
    auto w = std::make_unique<PngWrite>();
    // PNG holds straight colour: undo the premultiplication.
    w->rgba.resize(std::size_t(image.width) * 4 * std::size_t(image.height));
    w->rows.resize(std::size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* src = image.row(y);
        std::uint8_t* dst = w->rgba.data() + std::size_t(y) * std::size_t(image.width) * 4;
        w->rows[std::size_t(y)] = dst;
        for (int x = 0; x < image.width; ++x, dst += 4) {
            std::uint32_t p = src[x], a = p >> 24;
            // Divides by alpha, rounding to nearest: c = 64 at alpha 128 gives (64 * 255 + 64) /
            // 128 = 128. Zero alpha gives 0 instead of dividing by zero, and a channel larger than
            // its alpha is held to 255.
            auto straight = [a](std::uint32_t c) {
                return a ? std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) : 0u;
            };
            dst[0] = std::uint8_t(straight((p >> 16) & 0xff));
            dst[1] = std::uint8_t(straight((p >> 8) & 0xff));
            dst[2] = std::uint8_t(straight(p & 0xff));
            dst[3] = std::uint8_t(a);
        }
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return cannot(std::strerror(errno));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, w.get(), onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        return cannot("out of memory");
    }
    // A libpng error in the calls below comes back here with a nonzero value, so this branch must
    // release both the structs and the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return cannot(w->message);
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, w->rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    // Taken before fclose, which may change errno; a failure of fclose itself is reported only
    // when nothing failed earlier.
    int err = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) return cannot(std::strerror(err));
    return Status::success();
}

}  // namespace rt
