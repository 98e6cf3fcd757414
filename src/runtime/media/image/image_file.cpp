/*
 * Reads a picture file whole into memory and picks the PNG or JPEG decoder by its leading bytes,
 * beside the size check and error text for decoding. loadImageFile passes its bytes to decodeImage
 * with the path as the name. The descriptor belongs to the FILE once fdopen succeeds; until then
 * each failing branch closes it itself.
 */
#include "runtime/media/image/image_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/media/image/decoders.h"

namespace rt {

namespace image {

Status failure(std::string_view name, std::string_view what) {
    return Status::failure(std::string(name) + ": " + std::string(what));
}

std::string sizeProblem(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0) return "the picture has no pixels";
    // The side tests come first, so the product is formed only for sides up to 4096 and cannot
    // overflow; 4096 x 4096 x 4 is exactly 64 MiB and passes.
    if (width > maxPictureSide || height > maxPictureSide || width * height * 4 > maxPictureBytes)
        return "the picture is too large (" + std::to_string(width) + " x " + std::to_string(height) +
               " pixels; the most is " + std::to_string(maxPictureSide) + " a side and " +
               std::to_string(maxPictureBytes >> 20) + " MiB of pixels)";
    return {};
}

bool looksLikePng(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= 8 && std::memcmp(data, sig, 8) == 0;
}

bool looksLikeJpeg(const std::uint8_t* data, std::size_t size) {
    return size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

}  // namespace image

Result<std::shared_ptr<PixelImage>> decodeImage(const std::uint8_t* data, std::size_t size, std::string_view name) {
    // An empty file can arrive here as a null pointer, since an empty vector need not have
    // storage.
    if (data && image::looksLikePng(data, size)) return image::decodePng(data, size, name);
    if (data && image::looksLikeJpeg(data, size)) return image::decodeJpeg(data, size, name);
    return image::failure(name, "not a PNG or JPEG picture");
}

Result<std::shared_ptr<PixelImage>> loadImageFile(const std::string& path) {
    // Opened without blocking and checked on the descriptor: a named pipe where a picture
    // should be would otherwise hold the caller until a writer comes.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return image::failure(path, std::string("cannot be read: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Saved first because close may change errno.
        int err = errno;
        ::close(fd);
        if (S_ISDIR(st.st_mode)) return image::failure(path, std::string("cannot be read: ") + std::strerror(EISDIR));
        // st starts zeroed, so a nonzero mode shows that fstat worked and errno holds no reason to
        // report.
        if (st.st_mode != 0) return image::failure(path, "cannot be read: not a regular file");
        return image::failure(path, std::string("cannot be read: ") + std::strerror(err));
    }
    int flags = ::fcntl(fd, F_GETFL);
    std::FILE* f = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!f) {
        int err = errno;
        ::close(fd);
        return image::failure(path, std::string("cannot be read: ") + std::strerror(err));
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    int readError = 0;
    while (true) {
        std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
        bytes.insert(bytes.end(), chunk, chunk + n);
        // A short count means the end or an error: 70000 bytes come as 65536 and 4464, while
        // exactly 65536 takes a second read returning 0.
        if (n < sizeof chunk) {
            if (std::ferror(f)) readError = errno ? errno : EIO;
            break;
        }
    }
    std::fclose(f);
    if (readError) return image::failure(path, std::string("cannot be read: ") + std::strerror(readError));
    return decodeImage(bytes.data(), bytes.size(), path);
}

}  // namespace rt
