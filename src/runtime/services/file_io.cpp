#include "runtime/services/file_io.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace rt::file_io {

std::string describeErrno(std::string_view what, const std::filesystem::path& path, int err) {
    return std::string(what) + " " + path.string() + ": " + std::generic_category().message(err);
}

namespace {

// Writes everything, retrying short writes and interruptions.
bool writeFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

Status syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Status::failure(describeErrno("cannot open folder", folder, errno));
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    if (rc != 0) return Status::failure(describeErrno("cannot flush folder", folder, err));
    return Status::success();
}

}  // namespace

Result<std::string> readAll(const std::filesystem::path& path, std::size_t maxBytes) {
    // Opened without blocking, so a named pipe (or a device) cannot hold the caller until a
    // writer comes; the descriptor itself is checked, so nothing can be swapped in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Result<std::string>::failure(describeErrno("cannot open", path, errno));
    auto fail = [&](std::string message) {
        ::close(fd);
        return Result<std::string>::failure(std::move(message));
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(describeErrno("cannot read", path, errno));
    if (!S_ISREG(st.st_mode)) return fail("cannot read " + path.string() + ": not a regular file");
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return fail(describeErrno("cannot read", path, errno));
    auto tooLarge = [&] {
        return fail("cannot read " + path.string() + ": larger than the limit of " + std::to_string(maxBytes) +
                    " bytes");
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();

    std::string out;
    if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[64 * 1024];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(describeErrno("cannot read", path, errno));
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (static_cast<std::size_t>(n) > maxBytes - out.size()) return tooLarge();
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

Status writeNew(const std::filesystem::path& path, std::string_view bytes, bool durable) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Status::failure(describeErrno("cannot create", path, errno));
    if (!writeFully(fd, bytes)) {
        int err = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return Status::failure(describeErrno("cannot write", path, err));
    }
    if (durable && ::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return Status::failure(describeErrno("cannot flush", path, err));
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(path.c_str());
        return Status::failure(describeErrno("cannot close", path, err));
    }
    return Status::success();
}

Status renameOver(const std::filesystem::path& from, const std::filesystem::path& to, bool durable) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        return Status::failure(describeErrno("cannot rename " + from.string() + " to", to, errno));
    if (durable) return syncFolder(to.has_parent_path() ? to.parent_path() : std::filesystem::path("."));
    return Status::success();
}

Status replace(const std::filesystem::path& path, std::string_view bytes, bool durable) {
    // A unique temporary name in the target's folder (short, so any valid target name
    // still fits); mkostemp creates it exclusively, so it never clobbers a file.
    std::string pattern = (path.parent_path() / ".partial-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return Status::failure(describeErrno("cannot create a temporary file for", path, errno));
    std::filesystem::path temp(name.data());
    bool ok = writeFully(fd, bytes) && (!durable || ::fsync(fd) == 0);
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Status::failure(describeErrno("cannot write", path, err));
    }
    if (auto s = renameOver(temp, path, durable); !s) {
        ::unlink(temp.c_str());
        return s;
    }
    return Status::success();
}

Status makeFolders(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Status::failure("cannot create folder " + folder.string() + ": " + ec.message());
    return Status::success();
}

}  // namespace rt::file_io
