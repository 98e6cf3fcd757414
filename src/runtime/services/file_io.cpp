/*
 * Reads and replaces whole files through POSIX calls, turning each failure into a text with the
 * path and the system's reason. replace() chains the other pieces: writeTemporary puts the bytes
 * in a new file beside the target, then renameOver moves it into place, and with durable the data
 * is flushed before the rename and the folder after it. The order matters, since the new name must
 * not reach the disk ahead of its contents.
 */
#include "runtime/services/file_io.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "runtime/base/log.h"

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
        // write may take only part of the bytes; the rest stays in the view for the next round.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

Status syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Status::failure(describeErrno("cannot open folder", folder, errno));
    int rc = ::fsync(fd);
    // Saved at once, because close can overwrite errno before the message is built.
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
    // The message is built by the caller before close runs, so it still carries the errno of the
    // failed call.
    auto fail = [&](std::string message) {
        ::close(fd);
        return Result<std::string>::failure(std::move(message));
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(describeErrno("cannot read", path, errno));
    if (!S_ISREG(st.st_mode)) return fail("cannot read " + path.string() + ": not a regular file");
    // Non-blocking mode was needed only for the open; the flag is cleared now that the descriptor
    // is known to be a regular file.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return fail(describeErrno("cannot read", path, errno));
    auto tooLarge = [&] {
        return fail("cannot read " + path.string() + ": larger than the limit of " + std::to_string(maxBytes) +
                    " bytes");
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();

    std::string out;
    // Only a hint: some files report size 0 yet have contents, so the loop reads to end of file
    // whatever the size says.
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

namespace {
constexpr std::string_view kTemporaryTail = "XXXXXX";  // mkostemp fills in letters and digits
}

Result<std::filesystem::path> writeTemporary(const std::string& prefix, std::string_view bytes, bool durable) {
    // mkostemp writes the chosen letters into its argument, so it needs a writable,
    // null-terminated buffer; the final name is read back from it below.
    std::vector<char> name(prefix.begin(), prefix.end());
    name.insert(name.end(), kTemporaryTail.begin(), kTemporaryTail.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return Result<std::filesystem::path>::failure(
            describeErrno("cannot create a temporary file", std::filesystem::path(prefix).parent_path(), errno));
    std::filesystem::path temp(name.data());
    const char* step = "cannot write";
    bool ok = writeFully(fd, bytes);
    if (ok && durable && ::fsync(fd) != 0) {
        ok = false;
        step = "cannot flush";
    }
    // Holds the reason of a failed write or flush, taken before close can change errno. It is used
    // only when ok is false.
    int err = errno;
    // A close can report a write error that had not shown before, so it counts as a failure; an
    // earlier error keeps precedence.
    if (::close(fd) != 0 && ok) {
        ok = false;
        step = "cannot close";
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return Result<std::filesystem::path>::failure(describeErrno(step, temp, err));
    }
    return temp;
}

bool isTemporaryName(std::string_view fileName, std::string_view prefix) {
    // The length must match exactly: for ".partial-" (9 characters) only names of 15 can pass, so
    // ".partial-aB3x9Z" does and ".partial-notes" does not.
    if (fileName.size() != prefix.size() + kTemporaryTail.size() || !fileName.starts_with(prefix)) return false;
    for (char c : fileName.substr(prefix.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

Status renameOver(const std::filesystem::path& from, const std::filesystem::path& to, bool durable) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        return Status::failure(describeErrno("cannot rename " + from.string() + " to", to, errno));
    if (durable) {
        // A bare name such as "data" has an empty parent path, which open would refuse; its folder
        // is the current one.
        auto folder = to.has_parent_path() ? to.parent_path() : std::filesystem::path(".");
        if (auto s = syncFolder(folder); !s)
            log(to.string() + " is in place, but its folder entry may not survive a power loss: " + s.error());
    }
    return Status::success();
}

Status replace(const std::filesystem::path& path, std::string_view bytes, bool durable) {
    // A unique temporary name in the target's folder (short, so any valid target name
    // still fits).
    auto temp = writeTemporary((path.parent_path() / kReplacePrefix).string(), bytes, durable);
    if (!temp) return Status::failure("cannot write " + path.string() + ": " + temp.error());
    // The temporary file still exists when the rename fails, so it is removed here and the target
    // keeps its old contents.
    if (auto s = renameOver(temp.value(), path, durable); !s) {
        ::unlink(temp->c_str());
        return s;
    }
    return Status::success();
}

Status makeFolders(const std::filesystem::path& folder) {
    std::error_code ec;
    // A folder that already exists is no error, so this can be called repeatedly.
    std::filesystem::create_directories(folder, ec);
    if (ec) return Status::failure("cannot create folder " + folder.string() + ": " + ec.message());
    return Status::success();
}

}  // namespace rt::file_io
