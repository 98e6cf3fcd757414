/*
 * Finds a working camera among the given devices and copies its pictures out one at a time.
 * Opening checks that a device can capture and stream, settles the format with the converter, maps
 * the buffers and starts the stream; the read loop then waits, copies a filled buffer and gives it
 * back to the driver. Another thread can end the wait through a flag and a pipe that the loop
 * polls beside the camera. A device that fails half way is closed before the next is tried, so
 * opening must succeed before pictures are read.
 */
#include "runtime/services/v4l2_source.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rt {

namespace {

// Only a request: the driver may grant another number, so the mapping loop counts to req.count.
constexpr unsigned kBufferCount = 4;
// A camera that sends nothing for this long has stopped working.
constexpr int kSilentLimitMs = 5000;

std::string why() { return std::strerror(errno); }

// Repeats a call that a signal cut short, so callers see only real errors. It goes through libv4l2
// and so needs the descriptor from v4l2_fd_open.
int xioctl(int fd, unsigned long request, void* arg) {
    int r;
    do r = v4l2_ioctl(fd, request, arg);
    while (r == -1 && errno == EINTR);
    return r;
}

}  // namespace

std::vector<std::string> videoDevices() {
    std::vector<std::string> out;
    for (int i = 0; i < 64; ++i) {
        const std::string path = "/dev/video" + std::to_string(i);
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) out.push_back(path);
    }
    return out;
}

V4l2Source::V4l2Source(std::vector<std::string> devices) : devices_(std::move(devices)) {
    // Non-blocking, so that interrupt() cannot hang on a full pipe. Both ends become -1 on
    // failure, which open() reports.
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
}

V4l2Source::~V4l2Source() {
    closeDevice();
    for (int& fd : wake_)
        if (fd >= 0) ::close(fd);
}

// The flag is set before the byte is written, so a poll woken by the byte finds it set. Nothing
// clears the flag or drains the pipe: after this call next() on an open camera returns false and
// open() tries no further device.
void V4l2Source::interrupt() {
    interrupted_ = true;
    if (wake_[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] ssize_t n = ::write(wake_[1], &c, 1);
    }
}

Status V4l2Source::open() {
    if (wake_[0] < 0) return Status::failure("cannot make the camera's wake-up pipe: " + why());
    if (devices_.empty()) return Status::failure("there is no video device");
    std::string reasons;
    for (const std::string& path : devices_) {
        if (interrupted_) return Status::failure("stopped");
        Status s = openDevice(path);
        if (s) return s;
        // The failed device may have left a descriptor, mapped buffers or a converter behind; they
        // must go before the next one fills the same members.
        closeDevice();
        reasons += (reasons.empty() ? "" : "; ") + s.error();
    }
    return Status::failure(reasons);
}

Status V4l2Source::openDevice(const std::string& path) {
    // O_NONBLOCK makes taking a buffer fail with EAGAIN when none is ready, which next() relies on
    // to get back to its poll.
    const int raw = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (raw < 0) return Status::failure("cannot open " + path + ": " + why());
    struct stat st {};
    // Looks at the descriptor, not the path, so the answer is about what was really opened.
    if (::fstat(raw, &st) != 0 || !S_ISCHR(st.st_mode)) {
        ::close(raw);
        return Status::failure(path + " is not a camera (not a device)");
    }
    // Asked before libv4l2 takes the device, so that what is not a camera is told plainly.
    v4l2_capability cap{};
    if (::ioctl(raw, VIDIOC_QUERYCAP, &cap) != 0) {
        // Kept before close, which may change errno.
        const std::string reason = why();
        ::close(raw);
        return Status::failure(path + " is not a camera: " + reason);
    }
    // capabilities describes the whole physical device, device_caps just this node. One camera can
    // have several nodes, some of which carry no pictures, so the node's own flags count when the
    // driver gives them.
    const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) {
        ::close(raw);
        return Status::failure(path + " is not a camera (" +
                               ((caps & V4L2_CAP_VIDEO_CAPTURE) ? "it cannot stream pictures" : "no video capture") +
                               ")");
    }
    // With conversion disabled, libv4l2 leaves the frames in the device's own format for
    // converter_ to handle. Up to here each failure closes raw by hand; once fd_ is set,
    // closeDevice() does it.
    fd_ = v4l2_fd_open(raw, V4L2_DISABLE_CONVERSION);
    if (fd_ < 0) {
        const std::string reason = why();
        ::close(raw);
        return Status::failure(path + ": " + reason);
    }
    device_ = path;

    auto converter = FrameConverter::forDevice(fd_);
    if (!converter) return Status::failure(path + ": " + converter.error());
    converter_ = std::move(converter.value());
    auto source = converter_->sourceFor(kCameraWidth, kCameraHeight);
    if (!source) return Status::failure(path + ": " + source.error());

    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.pixelformat = source->fourcc;
    fmt.fmt.pix.width = static_cast<std::uint32_t>(source->width);
    fmt.fmt.pix.height = static_cast<std::uint32_t>(source->height);
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    if (xioctl(fd_, VIDIOC_S_FMT, &fmt) != 0)
        return Status::failure(path + ": cannot set the picture format: " + why());
    // The driver may change what was asked and writes its choice back into fmt: a request for 640
    // wide can come back as 320. Frames must be read by these values, not by the requested ones.
    format_ = {fmt.fmt.pix.pixelformat, static_cast<int>(fmt.fmt.pix.width), static_cast<int>(fmt.fmt.pix.height),
               static_cast<int>(fmt.fmt.pix.bytesperline), fmt.fmt.pix.sizeimage};

    // The frame rate is a wish; a camera that cannot keep it sends what it can.
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Seconds per frame as a fraction, so the rate is the denominator.
    parm.parm.capture.timeperframe = {1, kCameraFramesPerSecond};
    (void)xioctl(fd_, VIDIOC_S_PARM, &parm);

    v4l2_requestbuffers req{};
    req.count = kBufferCount;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (xioctl(fd_, VIDIOC_REQBUFS, &req) != 0 || req.count == 0)
        return Status::failure(path + ": cannot get picture buffers: " + why());
    for (unsigned i = 0; i < req.count; ++i) {
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        buf.index = i;
        if (xioctl(fd_, VIDIOC_QUERYBUF, &buf) != 0) return Status::failure(path + ": cannot query a buffer: " + why());
        void* start = v4l2_mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buf.m.offset);
        if (start == MAP_FAILED) return Status::failure(path + ": cannot map a buffer: " + why());
        // Recorded before the buffer is queued, so closeDevice() unmaps it even if queueing fails.
        // Its place in buffers_ equals the driver's index, which next() uses to look it up.
        buffers_.push_back({start, buf.length});
        if (xioctl(fd_, VIDIOC_QBUF, &buf) != 0) return Status::failure(path + ": cannot queue a buffer: " + why());
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(fd_, VIDIOC_STREAMON, &type) != 0) return Status::failure(path + ": cannot start streaming: " + why());
    streaming_ = true;
    return {};
}

// Undoes openDevice() from whatever point it reached: the stream stops before its buffers are
// unmapped, and the converter made for fd_ goes before fd_ is closed. With no device open it does
// nothing, so it may be called twice.
void V4l2Source::closeDevice() {
    if (fd_ < 0) return;
    if (streaming_) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        (void)xioctl(fd_, VIDIOC_STREAMOFF, &type);
        streaming_ = false;
    }
    for (const Buffer& b : buffers_) v4l2_munmap(b.start, b.length);
    buffers_.clear();
    converter_.reset();
    v4l2_close(fd_);
    fd_ = -1;
}

// Gives true with a picture in out, false when interrupted, and a failure when the camera is
// silent, gone or not open.
Result<bool> V4l2Source::next(RawFrame& out) {
    if (fd_ < 0 || !streaming_) return Status::failure("the camera is not open");
    for (;;) {
        if (interrupted_) return false;
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int n = ::poll(fds, 2, kSilentLimitMs);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Status::failure(device_ + ": " + why());
        }
        // Tested before the timeout and the camera's errors, so a requested stop is not reported
        // as a fault.
        if (interrupted_ || (fds[1].revents & POLLIN)) return false;
        if (n == 0)
            return Status::failure(device_ + " has sent no picture for " + std::to_string(kSilentLimitMs) + " ms");
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return Status::failure(device_ + " went away");
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        if (xioctl(fd_, VIDIOC_DQBUF, &buf) != 0) {
            // No buffer was ready after all; the next poll starts a fresh silence limit.
            if (errno == EAGAIN) continue;
            return Status::failure(device_ + " went away: " + why());
        }
        out.bytes.clear();
        if (buf.index < buffers_.size()) {
            const auto* start = static_cast<const std::uint8_t*>(buffers_[buf.index].start);
            // Never reads past the mapping, even if the driver reports more bytes than the buffer
            // holds.
            const std::size_t used = std::min<std::size_t>(buf.bytesused, buffers_[buf.index].length);
            out.format = format_;
            out.bytes.assign(start, start + used);
        }
        // The bytes are copied out first, because the driver may overwrite the buffer as soon as
        // it is queued again. Without this step the driver would run out of buffers.
        if (xioctl(fd_, VIDIOC_QBUF, &buf) != 0) return Status::failure(device_ + " went away: " + why());
        // An empty buffer is no picture: it has gone back to the driver, and the loop waits for
        // the next.
        if (!out.bytes.empty()) return true;
    }
}

}  // namespace rt
