// The camera's work: a webcam picture converted and reduced on the capture worker's thread
// (YUYV and MJPEG at 640 x 480, the size most webcams send at least), and one sample on the
// main thread (the 160 x 120 picture to one colour).

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <linux/videodev2.h>

#include <cstdlib>

#include "runtime/display/pixel_image.h"
#include "runtime/media/render/renderer.h"
#include "runtime/services/frame_converter.h"

namespace {

// Fills an RGB picture from the byte index alone, so every run encodes the same one. Dividing by
// 1920, the bytes in a 640-pixel row, adds one more step per row at that width: byte 1920 gives
// 13440 + 1, which the mask keeps as 129.
rt::CameraFrame roomPicture(int w, int h) {
    rt::CameraFrame f;
    f.width = w;
    f.height = h;
    f.rgb.resize(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0; i < f.rgb.size(); ++i) f.rgb[i] = static_cast<std::uint8_t>((i * 7 + i / 1920) & 0xff);
    return f;
}

std::vector<std::uint8_t> yuyv(int w, int h) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 2);
    // Even bytes are brightness, odd ones colour, which stays at 128 to 134, near neutral grey:
    // byte 6 becomes 2, byte 3 becomes 131.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>(i % 2 ? 128 + (i % 7) : (i / 3) & 0xff);
    return out;
}

std::vector<std::uint8_t> jpeg(const rt::CameraFrame& f) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the output itself and grows it as needed;
    // both variables hold their final values only after jpeg_finish_compress.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(f.width);
    c.image_height = static_cast<JDIMENSION>(f.height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality comes
    // after, or it would be overwritten.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 80, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(f.rgb.data() + static_cast<std::size_t>(c.next_scanline) * f.width * 3);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    // jpeg_destroy_compress leaves the output buffer to the caller, so it is freed here, once its
    // bytes are copied.
    std::free(buffer);
    return out;
}

void convertAndReduce(benchmark::State& state, std::uint32_t fourcc, const std::vector<std::uint8_t>& bytes) {
    auto converter = rt::FrameConverter::withoutDevice();
    if (!converter) return state.SkipWithError(converter.error().c_str());
    // A YUYV row is 640 x 2 = 1280 bytes; compressed MJPEG has no fixed row length, so it passes
    // 0. The bytes must hold a 640 x 480 picture.
    const rt::RawFormat format{fourcc, 640, 480, fourcc == V4L2_PIX_FMT_YUYV ? 1280 : 0, bytes.size()};
    for (auto _ : state) {
        auto rgb = converter.value()->toRgb(format, bytes.data(), bytes.size());
        if (!rgb) return state.SkipWithError(rgb.error().c_str());
        benchmark::DoNotOptimize(rt::reduceFrame(rgb.value()));
    }
}

void BM_CameraYuyv640x480ToSensingPicture(benchmark::State& state) {
    convertAndReduce(state, V4L2_PIX_FMT_YUYV, yuyv(640, 480));
}
BENCHMARK(BM_CameraYuyv640x480ToSensingPicture)->Unit(benchmark::kMillisecond);

void BM_CameraMjpeg640x480ToSensingPicture(benchmark::State& state) {
    // The picture is encoded before the timed loop starts, so only decoding and reducing are
    // measured.
    convertAndReduce(state, V4L2_PIX_FMT_MJPEG, jpeg(roomPicture(640, 480)));
}
BENCHMARK(BM_CameraMjpeg640x480ToSensingPicture)->Unit(benchmark::kMillisecond);

void BM_CameraSampleToOneColour(benchmark::State& state) {
    auto picture = rt::PixelImage::make(160, 120);
    for (std::size_t i = 0; i < picture->data.size(); ++i) picture->data[i] = static_cast<std::uint8_t>(i * 13);
    for (auto _ : state) benchmark::DoNotOptimize(rt::Renderer::reduceToOnePixel(*picture));
}
BENCHMARK(BM_CameraSampleToOneColour)->Unit(benchmark::kMicrosecond);

}  // namespace
