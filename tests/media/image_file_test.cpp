// Picture files: PNG of every colour type and JPEG decode to premultiplied pictures; files
// that are not pictures, cut short or damaged give a clear error text naming the file.

#include <png.h>
#include <jpeglib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "render_fixture.h"
#include "runtime/media/image/image_file.h"

namespace rt::test {
namespace {

namespace fs = std::filesystem;

// Checks what loadImageFile(), decodeImage() and savePng() make of good, damaged and oversized
// pictures, each test working in a temporary folder of its own. Most inputs are written with
// libpng and libjpeg directly, so that formats and layouts can be chosen freely; the bad ones are
// then cut or patched as bytes in memory. Expected pixels are 32-bit words with alpha in the top
// byte, then red, green and blue, already multiplied by alpha. The tests on memory run the decoder
// twice: once in a forked child to measure it, and once in the test process to read its result.
class ImageFiles : public ::testing::Test {
public:
    void SetUp() override {
        // The random number keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("storybook-images-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    // Runs after a failed ASSERT in the test body as well, so tests need not remove their own
    // files.
    void TearDown() override { fs::remove_all(dir); }
    // Public, like bytesOf(), because the free functions blackPng() and jpegClaiming() call both
    // through a reference to the fixture.
    std::string path(const std::string& name) const { return (dir / name).string(); }
    std::vector<std::uint8_t> bytesOf(const std::string& file) const {
        std::ifstream in(file, std::ios::binary);
        // The stream buffer iterator hands over raw bytes without skipping white space, and the
        // empty braces are its end mark. A file that cannot be opened gives an empty vector.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void write(const std::string& file, const std::vector<std::uint8_t>& bytes) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when write() returns.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    fs::path dir;
};

// Writes a PNG with libpng directly, in any colour type: `rows` are the raw samples.
void writePng(const std::string& file, int w, int h, int bitDepth, int colorType,
              const std::vector<std::vector<std::uint8_t>>& rows,
              const std::function<void(png_structp, png_infop)>& extra = {}, bool interlaced = false) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_NE(f, nullptr);
    // The null arguments keep libpng's default error handling. As no setjmp is in place, an error
    // in libpng ends the process instead of returning here.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), bitDepth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Has to run after the header is set and before png_write_info(), which writes the palette and
    // transparency chunks that the callback may add.
    if (extra) extra(png, info);
    png_write_info(png, info);
    std::vector<png_bytep> ptrs;
    // libpng takes pointers to mutable rows, although writing only reads them.
    for (auto& r : rows) ptrs.push_back(const_cast<png_bytep>(r.data()));
    // Takes all rows at once because an interlaced picture is written in several passes over them;
    // the call makes those passes itself.
    png_write_image(png, ptrs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

void writeJpeg(const std::string& file, int w, int h, bool gray, const std::function<std::uint32_t(int, int)>& rgb,
               bool progressive = false, const std::vector<jpeg_scan_info>& scans = {}) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error handler must be in place before jpeg_create_compress(), which can already report
    // errors through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = gray ? 1 : 3;
    c.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    // Chooses its settings from in_color_space, so it comes after that field and before the
    // quality and scan settings, which it would otherwise reset.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    if (!scans.empty()) {
        // An explicit list replaces the scans chosen so far. libjpeg keeps only the pointer, so
        // the caller's vector must live until compression has finished.
        c.scan_info = scans.data();
        c.num_scans = int(scans.size());
    }
    jpeg_start_compress(&c, TRUE);
    // Sized for colour; a grey row uses only the first w of these bytes.
    std::vector<std::uint8_t> row(std::size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t v = rgb(x, y);
            // Grey takes the low byte of the callback's value as it is and computes no brightness
            // from the three colours.
            if (gray) row[std::size_t(x)] = std::uint8_t(v & 0xff);
            else {
                row[std::size_t(x) * 3] = std::uint8_t(v >> 16);
                row[std::size_t(x) * 3 + 1] = std::uint8_t(v >> 8);
                row[std::size_t(x) * 3 + 2] = std::uint8_t(v);
            }
        }
        JSAMPROW r[1] = {row.data()};
        jpeg_write_scanlines(&c, r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

TEST_F(ImageFiles, SavedPngReadsBackTheSamePremultipliedPixels) {
    // Opaque, half and nearly transparent pixels of several colours.
    auto original = pictureOf(5, 3, [](int x, int y) -> std::uint32_t {
        const std::uint32_t a[3] = {255, 128, 3};
        std::uint32_t al = a[y];
        // Each channel is scaled by alpha and so never exceeds it, as premultiplied pixels
        // require. At x = 1, y = 1 alpha is 128: red is 60 * 128 / 255 = 30, green 205 * 128 / 255
        // = 102 and blue 13 * 128 / 255 = 6.
        std::uint32_t r = (x * 60) * al / 255, g = (255 - x * 50) * al / 255, b = (x * 13) * al / 255;
        return al << 24 | r << 16 | g << 8 | b;
    });
    ASSERT_TRUE(savePng(*original, path("round.png")));
    auto back = loadImageFile(path("round.png"));
    ASSERT_TRUE(back) << back.error();
    ASSERT_EQ(back.value()->width, 5);
    ASSERT_EQ(back.value()->height, 3);
    // Equality is exact even in the faintest row, although PNG stores colour unmultiplied: red 2
    // at alpha 3 is stored as 170, and 170 * 3 / 255 is 2 again.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(back.value()->pixel(x, y), original->pixel(x, y)) << x << "," << y;
}

TEST_F(ImageFiles, EveryPngColourTypeDecodes) {
    // Each case writes a 2 x 1 picture whose pixels should read as `left` and `right`.
    struct Case {
        const char* name;
        int depth, type;
        std::vector<std::uint8_t> row;
        std::uint32_t left, right;
        std::function<void(png_structp, png_infop)> extra;
        bool interlaced = false;
    };
    png_color palette[2] = {{255, 0, 0}, {0, 0, 255}};
    // One entry for two colours: PNG treats palette entries without an alpha value as opaque, so
    // index 0 vanishes and index 1 stays solid blue.
    png_byte paletteAlpha[1] = {0};
    png_color_16 grayKey{};
    // Samples equal to this key become fully transparent, so black disappears and white stays.
    grayKey.gray = 0;
    // Samples smaller than a byte fill it from the high end: 0x40 is 0 then 1 in one-bit grey,
    // 0x0f is 0 then 15 in four bits, and 0x10 is palette index 0 then 1 in two bits. Colours are
    // expected premultiplied: red 255 at alpha 128 reads as 0x80800000, and a pixel with alpha 0
    // reads as 0.
    const Case cases[] = {
        {"gray 1-bit", 1, PNG_COLOR_TYPE_GRAY, {0x40}, 0xff000000, 0xffffffff},
        {"gray 4-bit", 4, PNG_COLOR_TYPE_GRAY, {0x0f}, 0xff000000, 0xffffffff},
        {"gray 8-bit", 8, PNG_COLOR_TYPE_GRAY, {0x00, 0x80}, 0xff000000, 0xff808080},
        {"gray 16-bit", 16, PNG_COLOR_TYPE_GRAY, {0xff, 0xff, 0x00, 0x00}, 0xffffffff, 0xff000000},
        {"gray with alpha", 8, PNG_COLOR_TYPE_GRAY_ALPHA, {0xff, 0x80, 0x00, 0xff}, 0x80808080, 0xff000000},
        {"gray with a transparent key",
         8,
         PNG_COLOR_TYPE_GRAY,
         {0x00, 0xff},
         0x00000000,
         0xffffffff,
         [&](png_structp p, png_infop i) { png_set_tRNS(p, i, nullptr, 0, &grayKey); }},
        {"rgb 8-bit", 8, PNG_COLOR_TYPE_RGB, {255, 0, 0, 0, 255, 0}, 0xffff0000, 0xff00ff00},
        {"rgb 16-bit",
         16,
         PNG_COLOR_TYPE_RGB,
         {0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff},
         0xffff0000,
         0xff0000ff},
        {"rgba 8-bit", 8, PNG_COLOR_TYPE_RGBA, {255, 0, 0, 128, 0, 0, 255, 0}, 0x80800000, 0x00000000},
        {"rgba 16-bit",
         16,
         PNG_COLOR_TYPE_RGBA,
         {0, 0, 0xff, 0xff, 0, 0, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0},
         0xff00ff00,
         0},
        {"palette with transparency",
         8,
         PNG_COLOR_TYPE_PALETTE,
         {0, 1},
         0x00000000,
         0xff0000ff,
         [&](png_structp p, png_infop i) {
             png_set_PLTE(p, i, palette, 2);
             png_set_tRNS(p, i, paletteAlpha, 1, nullptr);
         }},
        {"palette 2-bit",
         2,
         PNG_COLOR_TYPE_PALETTE,
         {0x10},
         0xffff0000,
         0xff0000ff,
         [&](png_structp p, png_infop i) { png_set_PLTE(p, i, palette, 2); }},
        {"interlaced", 8, PNG_COLOR_TYPE_RGB, {0, 0, 255, 255, 255, 255}, 0xff0000ff, 0xffffffff, {}, true},
    };
    for (const auto& c : cases) {
        // The cases share one file name; opening it for writing empties what the case before left
        // there.
        std::string file = path("case.png");
        writePng(file, 2, 1, c.depth, c.type, {c.row}, c.extra, c.interlaced);
        auto r = loadImageFile(file);
        ASSERT_TRUE(r) << c.name << ": " << r.error();
        EXPECT_EQ(r.value()->pixel(0, 0), c.left) << c.name;
        EXPECT_EQ(r.value()->pixel(1, 0), c.right) << c.name;
    }
}

TEST_F(ImageFiles, JpegDecodesInColourAndGrey) {
    auto colour = [](int x, int) -> std::uint32_t { return x < 8 ? 0xd62828 : 0x2a9d8f; };
    struct Case {
        bool gray;
        // The grey expectations are the low bytes of the two colours, as writeJpeg() takes them:
        // 0x28 from 0xd62828 and 0x8f from 0x2a9d8f.
        std::uint32_t left, right;
    } cases[] = {{false, 0xd62828, 0x2a9d8f}, {true, 0x282828, 0x8f8f8f}};
    for (auto c : cases) {
        writeJpeg(path("p.jpg"), 16, 8, c.gray, colour);
        auto r = loadImageFile(path("p.jpg"));
        ASSERT_TRUE(r) << r.error();
        ASSERT_EQ(r.value()->width, 16);
        ASSERT_EQ(r.value()->height, 8);
        // Lossy: near the colours, away from the edge between them; always opaque.
        for (auto [x, want] : {std::pair{2, c.left}, std::pair{13, c.right}}) {
            std::uint32_t p = r.value()->pixel(x, 4);
            EXPECT_EQ(alphaOf(p), 255);
            EXPECT_NEAR(redOf(p), int(want >> 16 & 0xff), 12) << "gray " << c.gray;
            EXPECT_NEAR(greenOf(p), int(want >> 8 & 0xff), 12) << "gray " << c.gray;
            EXPECT_NEAR(blueOf(p), int(want & 0xff), 12) << "gray " << c.gray;
        }
    }
}

TEST_F(ImageFiles, BadFilesGiveClearErrors) {
    auto sample =
        pictureOf(64, 64, [](int x, int y) { return opaque(std::uint32_t(x * 4) << 16 | std::uint32_t(y * 4)); });
    ASSERT_TRUE(savePng(*sample, path("whole.png")));
    // The largest value is 63 * 4 = 252, so neither channel spills into its neighbour.
    auto gradient = [](int x, int y) { return std::uint32_t(x * 4) << 8 | std::uint32_t(y * 4); };
    writeJpeg(path("whole.jpg"), 64, 64, false, gradient);
    writeJpeg(path("progressive.jpg"), 64, 64, false, gradient, true);
    // Each colour component's base values in a scan of its own, then the details.
    const std::vector<jpeg_scan_info> oneComponentAScan = {{1, {0}, 0, 0, 0, 0},  {1, {1}, 0, 0, 0, 0},
                                                           {1, {2}, 0, 0, 0, 0},  {1, {0}, 1, 63, 0, 0},
                                                           {1, {1}, 1, 63, 0, 0}, {1, {2}, 1, 63, 0, 0}};
    writeJpeg(path("scans.jpg"), 64, 64, false, gradient, false, oneComponentAScan);
    auto png = bytesOf(path("whole.png"));
    auto jpg = bytesOf(path("whole.jpg"));
    auto progressive = bytesOf(path("progressive.jpg"));
    auto scans = bytesOf(path("scans.jpg"));
    // Where the second scan starts: a cut there leaves whole scans only.
    std::size_t secondScan = 0;
    for (std::size_t i = 0, seen = 0; i + 1 < scans.size() && !secondScan; ++i)
        if (scans[i] == 0xff && scans[i + 1] == 0xda && ++seen == 2) secondScan = i;
    ASSERT_GT(secondScan, 0u);
    // Takes the bytes by value, so the whole file stays intact for the other cases. `keep` must
    // not exceed the size, as resize() would then pad with zeros.
    auto cut = [](std::vector<std::uint8_t> b, std::size_t keep) {
        b.resize(keep);
        return b;
    };
    // Cut, then closed with an end-of-picture marker as if nothing were missing.
    auto cutAndEnded = [&](std::vector<std::uint8_t> b, std::size_t keep) {
        b = cut(b, keep);
        // 0xff 0xd9 is JPEG's end marker. With it in place the file no longer looks cut off, and
        // the loss shows only when the decoder runs out of coded data, hence the different error
        // text.
        b.insert(b.end(), {0xff, 0xd9});
        return b;
    };
    auto damaged = png;
    // The signature, chunk length and chunk type take 16 bytes and the width 4 more, so byte 20 is
    // the top byte of the height. The expected error is the checksum, not the absurd height that
    // results.
    damaged[20] ^= 0xff;  // inside the header chunk: its checksum no longer fits

    struct Case {
        const char* file;
        // The short cuts fall at chosen places: 30 bytes of PNG end one byte into the header's
        // checksum, and 4 bytes of JPEG hold the start marker and the two bytes of the next
        // marker.
        std::vector<std::uint8_t> bytes;
        std::string error;  // the text after "<file>: "
    } cases[] = {
        {"notes.png", {'h', 'e', 'l', 'l', 'o', '\n'}, "not a PNG or JPEG picture"},
        {"empty.jpg", {}, "not a PNG or JPEG picture"},
        {"half.png", cut(png, png.size() / 2), "the PNG data is truncated"},
        {"header-only.png", cut(png, 30), "the PNG data is truncated"},
        {"half.jpg", cut(jpg, jpg.size() / 2), "the JPEG data is truncated"},
        {"start-only.jpg", cut(jpg, 4), "the JPEG data is truncated"},
        {"cut-and-ended.jpg", cutAndEnded(jpg, jpg.size() / 2),
         "damaged JPEG data (Corrupt JPEG data: premature end of data segment)"},
        {"cut-and-ended-progressive.jpg", cutAndEnded(progressive, progressive.size() / 2),
         "damaged JPEG data (Corrupt JPEG data: premature end of data segment)"},
        {"damaged.png", damaged, "damaged PNG data (IHDR: CRC error)"},
    };
    for (auto& c : cases) {
        write(path(c.file), c.bytes);
        auto r = loadImageFile(path(c.file));
        EXPECT_FALSE(r) << c.file;
        EXPECT_EQ(r.error(), path(c.file) + ": " + c.error);
    }
    // Files that cannot be read at all.
    EXPECT_EQ(loadImageFile(path("missing.png")).error(),
              path("missing.png") + ": cannot be read: No such file or directory");
    EXPECT_EQ(loadImageFile(dir.string()).error(), dir.string() + ": cannot be read: Is a directory");
    // Bytes in memory are named as the caller says.
    EXPECT_EQ(decodeImage(nullptr, 0, "photo").error(), "photo: not a PNG or JPEG picture");
}

// The checksum of PNG chunks.
std::uint32_t crc32Of(const std::uint8_t* p, std::size_t n) {
    // The sum starts from all ones and is inverted at the end, as PNG demands. It covers a chunk's
    // type and data but not its length.
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial
        // is applied only when the bit shifted out is 1.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}

// How far the peak of resident memory rises while `work` runs, in MiB. It runs in a child
// process, whose peak starts from what it holds when forked, so earlier tests do not hide it.
double peakRiseMiB(const std::function<void()>& work) {
    // Memory is not shared after the fork, so the child sends its figure back through this pipe.
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        work();
        getrusage(RUSAGE_SELF, &after);
        // On Linux ru_maxrss is in KiB and is a high-water mark, so the difference includes
        // buffers that `work` has already freed.
        long riseKb = after.ru_maxrss - before.ru_maxrss;
        // _exit() leaves without running exit handlers or flushing stdio buffers copied from the
        // parent, and the child never returns into the test framework to run the remaining tests a
        // second time.
        _exit(write(fds[1], &riseKb, sizeof riseKb) == sizeof riseKb ? 0 : 1);
    }
    // The parent must close its own writing end before it reads; otherwise a child that died
    // without writing would leave the read waiting for ever.
    close(fds[1]);
    // Stands for no measurement: -1024 KiB is returned as -1, the same value as when the pipe
    // cannot be made.
    long riseKb = -1024;
    if (read(fds[0], &riseKb, sizeof riseKb) != sizeof riseKb) riseKb = -1024;
    close(fds[0]);
    int status = 0;
    // Collects the finished child so that it does not linger as a zombie.
    waitpid(child, &status, 0);
    return double(riseKb) / 1024;
}

// A PNG of one-bit grey, all black: a few kilobytes for millions of pixels.
std::vector<std::uint8_t> blackPng(const ImageFiles& t, const std::string& name, int w, int h) {
    // Eight pixels share a byte and the width is rounded up: 4097 pixels take 4104 / 8 = 513
    // bytes.
    std::vector<std::vector<std::uint8_t>> rows(std::size_t(h), std::vector<std::uint8_t>(std::size_t(w + 7) / 8, 0));
    writePng(t.path(name), w, h, 1, PNG_COLOR_TYPE_GRAY, rows);
    return t.bytesOf(t.path(name));
}

// A file whose header says `w` x `h`: a valid 16 x 16 JPEG with its frame header edited.
std::vector<std::uint8_t> jpegClaiming(const ImageFiles& t, int w, int h) {
    writeJpeg(t.path("claim.jpg"), 16, 16, true, [](int, int) { return 0x808080u; });
    auto bytes = t.bytesOf(t.path("claim.jpg"));
    // Starts after the two-byte start marker, and the bound keeps bytes[i + 8], the last one
    // written, inside the vector.
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        // 0xff 0xc0 opens a baseline frame header. Two bytes of length and one of sample precision
        // follow, so the height is at i + 5 and the width at i + 7, high byte first: 8192 becomes
        // 0x20, 0x00.
        if (bytes[i] != 0xff || bytes[i + 1] != 0xc0) continue;
        bytes[i + 5] = std::uint8_t(h >> 8), bytes[i + 6] = std::uint8_t(h);
        bytes[i + 7] = std::uint8_t(w >> 8), bytes[i + 8] = std::uint8_t(w);
        break;
    }
    return bytes;
}

TEST_F(ImageFiles, PicturesPastTheBudgetAreRefusedBeforeAllocating) {
    // A valid header for 100000 x 100000 pixels and nothing else.
    writePng(path("small.png"), 1, 1, 8, PNG_COLOR_TYPE_GRAY, {{0}});
    auto huge = bytesOf(path("small.png"));
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        // PNG numbers are big-endian: 100000 is written as 00 01 86 a0.
        for (int i = 0; i < 4; ++i) huge[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
    };
    put32(16, 100000);
    put32(20, 100000);
    // The checksum covers 17 bytes from offset 12, the chunk type and the 13 bytes of header data,
    // and is stored right behind them at 29. It has to be computed after both sizes are in, or the
    // file would be refused as damaged and not as too large.
    put32(29, crc32Of(huge.data() + 12, 17));

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // The size as the error text prints it. 4097 x 16 needs only about 256 KiB of pixels, so
        // that case is refused for its side alone.
        const char* size;
    } cases[] = {
        {"header only", huge, "100000 x 100000"},
        {"8 KB of PNG for 8192 x 8192", blackPng(*this, "bomb.png", 8192, 8192), "8192 x 8192"},
        {"one side too long", blackPng(*this, "wide.png", maxPictureSide + 1, 16), "4097 x 16"},
        {"JPEG header for 8192 x 8192", jpegClaiming(*this, 8192, 8192), "8192 x 8192"},
    };
    for (auto& c : cases) {
        std::string error;
        // The error assigned here is set in the child's copy of the variable and is lost with it,
        // which is why the decode is repeated below to check the text.
        double rise = peakRiseMiB([&] { error = decodeImage(c.bytes.data(), c.bytes.size(), "p").error(); });
        // At 4 bytes a pixel, 8192 x 8192 would take 256 MiB, so a rise under 8 MiB shows that no
        // such buffer was filled.
        EXPECT_LT(rise, 8) << c.name;
        auto r = decodeImage(c.bytes.data(), c.bytes.size(), "p");
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(r.error(), std::string("p: the picture is too large (") + c.size +
                                 " pixels; the most is 4096 a side and 64 MiB of pixels)")
            << c.name;
    }
}

TEST_F(ImageFiles, APictureAtTheBudgetDecodesIntoOneBuffer) {
    auto bytes = blackPng(*this, "full.png", maxPictureSide, maxPictureSide);
    // 4096 * 4096 * 4 bytes are 64 MiB, which puts the limit below at 80 MiB; a second full buffer
    // would bring the rise to 128.
    const double pictureMiB = double(maxPictureSide) * maxPictureSide * 4 / (1 << 20);
    double rise = peakRiseMiB([&] { decodeImage(bytes.data(), bytes.size(), "full.png"); });
    // The picture itself and a little: not a second picture-sized buffer beside it.
    EXPECT_LT(rise, pictureMiB * 1.25);
    auto r = decodeImage(bytes.data(), bytes.size(), "full.png");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value()->width, maxPictureSide);
    // The last pixel of the last row shows that decoding went through to the end.
    EXPECT_EQ(r.value()->pixel(maxPictureSide - 1, maxPictureSide - 1), 0xff000000u);
}

TEST_F(ImageFiles, CutFilesFailBeforeSpendingThePictureBuffer) {
    // Within the budget, and cut: the cut must be found before 64 MiB are spent on pixels.
    auto png = blackPng(*this, "cut.png", maxPictureSide, maxPictureSide);
    writeJpeg(path("cut.jpg"), maxPictureSide, maxPictureSide, true,
              [](int x, int y) { return std::uint32_t((x ^ y) & 0xff); });
    auto jpg = bytesOf(path("cut.jpg"));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"PNG cut in half",
         {png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2)},
         "p: the PNG data is truncated"},
        {"JPEG of 649 bytes", {jpg.begin(), jpg.begin() + 649}, "p: the JPEG data is truncated"},
        {"JPEG cut in half",
         {jpg.begin(), jpg.begin() + std::ptrdiff_t(jpg.size() / 2)},
         "p: the JPEG data is truncated"},
    };
    for (auto& c : cases) {
        // The input bytes already exist before the fork, so the rise measures what decoding adds
        // and not the size of the file.
        double rise = peakRiseMiB([&] { decodeImage(c.bytes.data(), c.bytes.size(), "p"); });
        EXPECT_LT(rise, 8) << c.name;
        EXPECT_EQ(decodeImage(c.bytes.data(), c.bytes.size(), "p").error(), c.error) << c.name;
    }
}

TEST_F(ImageFiles, SavingWhereNothingCanBeWrittenSaysSo) {
    auto img = pictureOf(2, 2, [](int, int) { return opaque(0); });
    // Only `dir` itself was created, so the folder in this path is missing, and the expected error
    // shows that savePng() does not make it.
    std::string target = path("no-such-folder/shot.png");
    EXPECT_EQ(savePng(*img, target).error(), target + ": cannot be written: No such file or directory");
    // The folder exists here, so the refusal comes from the picture and not from the path.
    EXPECT_EQ(savePng(PixelImage{}, path("empty.png")).error(),
              path("empty.png") + ": cannot be written: the picture has no pixels");
}

}  // namespace
}  // namespace rt::test
