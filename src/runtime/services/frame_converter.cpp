/*
 * Wraps libv4lconvert so that pictures in a raw V4L2 format become packed RGB, and shrinks RGB
 * pictures by averaging. The two factories differ in who answers the library's device queries: an
 * open descriptor or a table of stub functions. sourceFor() settles on a raw format, and toRgb()
 * decodes pictures that arrive in such a format. reduceFrame() needs no converter and works on the
 * RGB result. Each converter owns one library handle, from its factory until its destructor.
 */
#include "runtime/services/frame_converter.h"

#include <libv4l-plugin.h>
#include <libv4lconvert.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace rt {

namespace {

// The device of a converter without one: a capture device that answers nothing else, so
// libv4lconvert sets itself up for plain conversion.
int noDeviceIoctl(void*, int, unsigned long request, void* arg) {
    if (request == VIDIOC_QUERYCAP) {
        auto* cap = static_cast<v4l2_capability*>(arg);
        std::memset(cap, 0, sizeof *cap);
        // strncpy writes no terminator when it fills its limit; the memset together with the size
        // less one keeps both names terminated.
        std::strncpy(reinterpret_cast<char*>(cap->driver), "pictures", sizeof cap->driver - 1);
        std::strncpy(reinterpret_cast<char*>(cap->card), "pictures", sizeof cap->card - 1);
        cap->capabilities = cap->device_caps = V4L2_CAP_VIDEO_CAPTURE;
        return 0;
    }
    // Follows the ioctl convention of -1 with the cause in errno. EINVAL is also how V4L2 ends an
    // enumeration, so a query for the formats on offer finds none.
    errno = EINVAL;
    return -1;
}
ssize_t noDeviceRead(void*, int, void*, size_t) {
    errno = EINVAL;
    return -1;
}
ssize_t noDeviceWrite(void*, int, const void*, size_t) {
    errno = EINVAL;
    return -1;
}

const libv4l_dev_ops* noDeviceOps() {
    // Built once, on first use, and kept until the program ends, because the library holds on to
    // this pointer while a converter lives. Operations not set here stay null.
    static const libv4l_dev_ops ops = [] {
        libv4l_dev_ops o{};
        o.ioctl = noDeviceIoctl;
        o.read = noDeviceRead;
        o.write = noDeviceWrite;
        return o;
    }();
    return &ops;
}

// Starts from zeros, so fields not set here, such as the colour space, reach the library as their
// defaults.
v4l2_format v4l2Format(const RawFormat& f) {
    v4l2_format out{};
    out.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    out.fmt.pix.pixelformat = f.fourcc;
    out.fmt.pix.width = static_cast<std::uint32_t>(f.width);
    out.fmt.pix.height = static_cast<std::uint32_t>(f.height);
    out.fmt.pix.bytesperline = static_cast<std::uint32_t>(f.bytesPerLine);
    out.fmt.pix.sizeimage = static_cast<std::uint32_t>(f.sizeImage);
    out.fmt.pix.field = V4L2_FIELD_NONE;
    return out;
}

RawFormat rawFormat(const v4l2_format& f) {
    return {f.fmt.pix.pixelformat, static_cast<int>(f.fmt.pix.width), static_cast<int>(f.fmt.pix.height),
            static_cast<int>(f.fmt.pix.bytesperline), f.fmt.pix.sizeimage};
}

// Larger pictures are refused: no webcam sends more than this, and a bad format must not
// make the converter ask for gigabytes.
constexpr int kMaxSide = 8192;

}  // namespace

// The code holds its first character in the lowest byte: 0x56595559 gives 0x59, 0x55, 0x59, 0x56,
// which reads "YUYV". Bytes outside printable ASCII become '?', so any code can go into a one-line
// message.
std::string fourccText(std::uint32_t fourcc) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((fourcc >> (8 * i)) & 0xff);
        s += (c >= 32 && c < 127) ? c : '?';
    }
    return s;
}

Result<std::unique_ptr<FrameConverter>> FrameConverter::withoutDevice() {
    v4lconvert_data* data = v4lconvert_create_with_dev_ops(-1, nullptr, noDeviceOps());
    if (!data) return Status::failure("cannot set up the picture converter");
    return std::unique_ptr<FrameConverter>(new FrameConverter(data));
}

Result<std::unique_ptr<FrameConverter>> FrameConverter::forDevice(int fd) {
    // The descriptor stays the caller's: destroying the converter does not close it, and it must
    // stay open while the converter is in use.
    v4lconvert_data* data = v4lconvert_create(fd);
    if (!data) return Status::failure("cannot set up the picture converter for the device");
    return std::unique_ptr<FrameConverter>(new FrameConverter(data));
}

FrameConverter::~FrameConverter() { v4lconvert_destroy(data_); }

Result<RawFormat> FrameConverter::sourceFor(int width, int height) {
    v4l2_format dest{};
    dest.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    dest.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
    dest.fmt.pix.width = static_cast<std::uint32_t>(width);
    dest.fmt.pix.height = static_cast<std::uint32_t>(height);
    dest.fmt.pix.field = V4L2_FIELD_NONE;
    v4l2_format src{};
    // The library adjusts dest to the nearest size it can deliver and fills src with the device
    // format that leads there. Only src is returned, so its size may differ from the one asked
    // for.
    if (v4lconvert_try_format(data_, &dest, &src) != 0)
        return Status::failure(std::string("the device offers no picture format that can be read: ") +
                               v4lconvert_get_error_message(data_));
    return rawFormat(src);
}

Result<CameraFrame> FrameConverter::toRgb(const RawFormat& format, const std::uint8_t* data, std::size_t size) {
    // Checked before anything is allocated. At the limit the RGB buffer takes 8192 * 8192 * 3 =
    // 201326592 bytes, which still fits the int sizes passed to the library below.
    if (format.width <= 0 || format.height <= 0 || format.width > kMaxSide || format.height > kMaxSide)
        return Status::failure("a picture of " + std::to_string(format.width) + " x " + std::to_string(format.height) +
                               " cannot be converted");
    CameraFrame out;
    out.width = format.width;
    out.height = format.height;
    out.rgb.resize(static_cast<std::size_t>(format.width) * format.height * 3);
    v4l2_format src = v4l2Format(format);
    // Copying the source keeps both sizes equal, so the library changes the pixel layout and does
    // not scale.
    v4l2_format dest = src;
    dest.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
    dest.fmt.pix.bytesperline = static_cast<std::uint32_t>(format.width * 3);
    dest.fmt.pix.sizeimage = static_cast<std::uint32_t>(out.rgb.size());
    // libv4lconvert takes the source as writable but does not change it.
    const int n = v4lconvert_convert(data_, &src, &dest, const_cast<std::uint8_t*>(data), static_cast<int>(size),
                                     out.rgb.data(), static_cast<int>(out.rgb.size()));
    if (n < 0)
        return Status::failure("cannot convert a " + fourccText(format.fourcc) +
                               " picture: " + v4lconvert_get_error_message(data_));
    // Some formats decode to a smaller picture than announced; the rest stays black.
    return out;
}

CameraFrame reduceFrame(const CameraFrame& picture, int width, int height) {
    if (picture.width <= width && picture.height <= height) return picture;
    CameraFrame out;
    // Each side is capped on its own, so the proportions may change: 640 x 100 reduced to 320 x
    // 240 gives 320 x 100.
    out.width = std::min(width, picture.width);
    out.height = std::min(height, picture.height);
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    for (int oy = 0; oy < out.height; ++oy) {
        // One row's end is the next row's start, so the cells cover the picture without gap or
        // overlap: 5 rows reduced to 2 give rows 0-1 and 2-4. The output is never larger than the
        // picture, so a cell has at least one pixel and count is not zero.
        const int y0 = oy * picture.height / out.height, y1 = (oy + 1) * picture.height / out.height;
        for (int ox = 0; ox < out.width; ++ox) {
            const int x0 = ox * picture.width / out.width, x1 = (ox + 1) * picture.width / out.width;
            std::uint32_t sum[3] = {0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const std::uint8_t* p = picture.pixel(x, y);
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
            const std::uint32_t count = static_cast<std::uint32_t>((y1 - y0) * (x1 - x0));
            std::uint8_t* o = out.rgb.data() + (static_cast<std::size_t>(oy) * out.width + ox) * 3;
            // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives (10 + 2) /
            // 4 = 3, a sum of 9 gives 2.
            for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
        }
    }
    return out;
}

}  // namespace rt
