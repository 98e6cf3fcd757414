// The camera's platform layer: pictures as webcams send them converted to RGB and reduced,
// the capture worker's hand-over to the main thread, opening what is not a camera, and the
// virtual camera.

#include <gtest/gtest.h>
#include <linux/videodev2.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "camera_pictures.h"
#include "runtime/base/completion_queue.h"
#include "runtime/services/capture_worker.h"
#include "runtime/services/device_camera.h"
#include "runtime/services/frame_converter.h"
#include "runtime/services/v4l2_source.h"
#include "runtime/services/virtual_camera.h"
#include "temp_folder.h"

namespace rt::testing {
namespace {

// ASlowMainThreadGetsOnlyTheLatestPicture tells these two apart by red alone, with a limit of 120
// between 60 and 200, so a change here must keep them on either side of it.
constexpr std::uint8_t kGreen[3] = {60, 150, 70};
constexpr std::uint8_t kRoom[3] = {200, 180, 150};

// The tolerance is inclusive, and 0 asks for the exact colour. A miss does not end the test, so
// each channel that is off gets reported.
void expectNear(const std::uint8_t* got, const std::uint8_t want[3], int tolerance, const char* where) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << where << ", channel " << c;
}

// YUYV takes two bytes a pixel, so a row of 320 pixels is 640 bytes. A compressed picture has no
// fixed row length and gets 0.
RawFormat formatOf(std::uint32_t fourcc, int w, int h, std::size_t size) {
    return {fourcc, w, h, fourcc == V4L2_PIX_FMT_YUYV ? w * 2 : 0, size};
}

// Each format a webcam sends comes out as the RGB it was made from, halves in place.
TEST(CameraPictures, WebcamFormatsConvertToRgb) {
    auto converter = FrameConverter::withoutDevice();
    ASSERT_TRUE(converter) << converter.error();
    const CameraFrame picture = twoHalves(320, 240, kGreen, kRoom);
    struct Case {
        const char* name;
        std::uint32_t fourcc;
        std::vector<std::uint8_t> bytes;
        int tolerance;
    };
    const Case cases[] = {
        {"YUYV", V4L2_PIX_FMT_YUYV, yuyvOf(picture), 10},
        {"MJPEG", V4L2_PIX_FMT_MJPEG, mjpegOf(picture), 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rgb =
            converter.value()->toRgb(formatOf(c.fourcc, 320, 240, c.bytes.size()), c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(rgb) << rgb.error();
        ASSERT_EQ(rgb->width, 320);
        ASSERT_EQ(rgb->height, 240);
        // Columns 40 and 280 lie in the middle of their halves, well away from the colour change
        // at column 160, so the tolerance has to cover only rounding and coding loss in a flat
        // area.
        expectNear(rgb->pixel(40, 120), kGreen, c.tolerance, "left");
        expectNear(rgb->pixel(280, 120), kRoom, c.tolerance, "right");
    }
}

TEST(CameraPictures, BrokenPicturesFailWithAReason) {
    auto converter = FrameConverter::withoutDevice();
    ASSERT_TRUE(converter);
    // A JPEG starts with the bytes FF D8, so this run of equal bytes fails at its very beginning.
    std::vector<std::uint8_t> notJpeg(4000, 0x55);
    auto mjpeg = converter.value()->toRgb(formatOf(V4L2_PIX_FMT_MJPEG, 320, 240, notJpeg.size()), notJpeg.data(),
                                          notJpeg.size());
    ASSERT_FALSE(mjpeg);
    EXPECT_NE(mjpeg.error().find("MJPG"), std::string::npos) << mjpeg.error();
    // A size no camera sends is refused before anything is allocated.
    auto huge = converter.value()->toRgb(formatOf(V4L2_PIX_FMT_YUYV, 100000, 2, 16), notJpeg.data(), 16);
    EXPECT_FALSE(huge);
}

TEST(CameraPictures, LargePicturesAreReducedByAveraging) {
    // Four pixels of 0 and 200 in a 2 x 2 block of a 320 x 240 picture become their mean.
    CameraFrame big;
    big.width = 320;
    big.height = 240;
    big.rgb.assign(320u * 240 * 3, 0);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            if ((x + y) % 2) std::fill_n(big.rgb.begin() + (y * 320 + x) * 3, 3, 200);
    const CameraFrame small = reduceFrame(big);
    ASSERT_EQ(small.width, 160);
    ASSERT_EQ(small.height, 120);
    EXPECT_EQ(small.pixel(0, 0)[0], 100);
    EXPECT_EQ(small.pixel(159, 119)[2], 100);
    // 640 x 480 halves stay halves; a picture of the sensing's size or smaller stays as is.
    const CameraFrame halves = reduceFrame(twoHalves(640, 480, kGreen, kRoom));
    // The reduction here is by 4: column 79 averages source columns 316 to 319 and column 80
    // averages 320 to 323. Neither block crosses the colour change at 320, so the match must be
    // exact.
    expectNear(halves.pixel(79, 60), kGreen, 0, "left");
    expectNear(halves.pixel(80, 60), kRoom, 0, "right");
    const CameraFrame tiny = twoHalves(80, 60, kGreen, kRoom);
    EXPECT_EQ(reduceFrame(tiny).rgb, tiny.rgb);
}

// Recorded pictures played on the worker's thread; each next() waits for the test to let
// one more picture go, and after the last either waits for the interrupt or fails.
class RecordedSource final : public FrameSource {
public:
    RecordedSource(std::vector<RawFrame> frames, std::string failAtEnd = {})
        : frames_(frames.begin(), frames.end()), failAtEnd_(std::move(failAtEnd)) {}
    // The converter is made here and not in the constructor, so converter() may be called only
    // after open() has succeeded.
    Status open() override {
        auto c = FrameConverter::withoutDevice();
        if (!c) return c.status();
        converter_ = std::move(c.value());
        return {};
    }
    FrameConverter& converter() override { return *converter_; }
    Result<bool> next(RawFrame& out) override {
        std::unique_lock lock(mutex_);
        // An empty deque also ends the wait, without any release, so the call after the last
        // picture goes straight on to the failure or to the wait for the interrupt.
        wake_.wait(lock, [&] { return interrupted_ || (released_ > 0 && !frames_.empty()) || frames_.empty(); });
        // The interrupt is looked at before the pictures, so released pictures that are still
        // queued are not handed out once it has come.
        if (interrupted_) return false;
        if (frames_.empty()) {
            if (!failAtEnd_.empty()) return Status::failure(failAtEnd_);
            // Waiting gives up the mutex, which lets interrupt() set the flag. The predicate also
            // covers an interrupt that came before this wait began.
            wake_.wait(lock, [&] { return interrupted_; });
            return false;
        }
        --released_;
        out = std::move(frames_.front());
        frames_.pop_front();
        ++taken_;
        taken_cv_.notify_all();
        return true;
    }
    void interrupt() override {
        std::lock_guard lock(mutex_);
        // The flag is never cleared, so each later next() returns false at once.
        interrupted_ = true;
        wake_.notify_all();
    }
    // Lets n more pictures go and waits until the worker has taken them.
    void release(int n) {
        // Taken means moved out by next(), not yet converted or handed over, so tests still have
        // to poll for the result. n must not exceed the pictures left: with one picture,
        // release(2) would wait for a second take that cannot come.
        std::unique_lock lock(mutex_);
        const int target = taken_ + n;
        released_ += n;
        wake_.notify_all();
        taken_cv_.wait(lock, [&] { return taken_ >= target; });
    }

private:
    std::mutex mutex_;
    // Both conditions use the one mutex: wake_ is for the worker inside next(), taken_cv_ for the
    // test inside release().
    std::condition_variable wake_, taken_cv_;
    std::deque<RawFrame> frames_;
    std::string failAtEnd_;
    std::unique_ptr<FrameConverter> converter_;
    int released_ = 0, taken_ = 0;
    bool interrupted_ = false;
};

RawFrame yuyvFrame(const std::uint8_t left[3], const std::uint8_t right[3]) {
    const CameraFrame picture = twoHalves(320, 240, left, right);
    RawFrame raw;
    raw.bytes = yuyvOf(picture);
    // The format's size is read from raw.bytes, so the bytes must be filled first: 320 * 240 * 2 =
    // 153600.
    raw.format = formatOf(V4L2_PIX_FMT_YUYV, 320, 240, raw.bytes.size());
    return raw;
}

// Drains until pred holds or two seconds pass.
template <class Pred>
bool drainUntil(CompletionQueue& queue, Pred pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The predicate is tested before each drain, so one that already holds runs nothing from the
    // queue. What is drained runs on the calling thread, which lets predicates read the test's
    // variables without a lock.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// What the callbacks record. Each test declares it before its worker, so it is destroyed after the
// worker and the references the callbacks hold stay valid.
struct Seen {
    std::vector<CameraFrame> frames;
    std::vector<std::string> lost;
    std::thread::id frameThread;
};

TEST(CaptureWorkerHandOver, PicturesArriveConvertedAndReducedOnTheMainThreadAtADrain) {
    CompletionQueue queue;
    auto source = std::make_unique<RecordedSource>(std::vector{yuyvFrame(kGreen, kRoom)});
    // The raw pointer has to be taken before the source is moved into the worker, and is used only
    // while that worker lives.
    RecordedSource* recorded = source.get();
    Seen seen;
    CaptureWorker worker(
        std::move(source), queue,
        [&](const CameraFrame& f) {
            seen.frames.push_back(f);
            seen.frameThread = std::this_thread::get_id();
        },
        [&](const std::string& why) { seen.lost.push_back(why); });
    recorded->release(1);
    // Nothing runs before the main thread drains.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The pause gives a worker that called back directly time to be caught. On a slow machine it
    // can only miss such an error, not report a false one.
    EXPECT_TRUE(seen.frames.empty());
    ASSERT_TRUE(drainUntil(queue, [&] { return !seen.frames.empty(); }));
    EXPECT_EQ(seen.frameThread, std::this_thread::get_id());
    ASSERT_EQ(seen.frames[0].width, kCameraWidth);
    ASSERT_EQ(seen.frames[0].height, kCameraHeight);
    // Halving 320 to 160 columns moves the colour change to column 80, so columns 20 and 140 are
    // well inside their halves.
    expectNear(seen.frames[0].pixel(20, 60), kGreen, 10, "left");
    expectNear(seen.frames[0].pixel(140, 60), kRoom, 10, "right");
    EXPECT_TRUE(seen.lost.empty());
}

TEST(CaptureWorkerHandOver, ASlowMainThreadGetsOnlyTheLatestPicture) {
    CompletionQueue queue;
    auto source = std::make_unique<RecordedSource>(
        std::vector{yuyvFrame(kRoom, kRoom), yuyvFrame(kRoom, kRoom), yuyvFrame(kGreen, kGreen)});
    RecordedSource* recorded = source.get();
    Seen seen;
    CaptureWorker worker(
        std::move(source), queue, [&](const CameraFrame& f) { seen.frames.push_back(f); },
        [&](const std::string& why) { seen.lost.push_back(why); });
    recorded->release(3);
    // The worker has handed all three over; give it time to finish the last conversion.
    ASSERT_TRUE(drainUntil(queue, [&] {
        // Only the last picture is green, so this holds once the latest one has arrived, however
        // many came before it.
        return !seen.frames.empty() && seen.frames.back().pixel(80, 60)[0] < 120;  // green, not the room
    }));
    // Two are allowed because a drain may deliver an earlier picture while the worker is still
    // converting the last. Three would mean each one was queued separately.
    EXPECT_LE(seen.frames.size(), 2u) << "pictures waiting for the main thread pile up";
    expectNear(seen.frames.back().pixel(80, 60), kGreen, 10, "latest");
}

TEST(CaptureWorkerHandOver, ACameraThatFailsIsReportedLostOnceAndStopsTheWorker) {
    CompletionQueue queue;
    // The second argument makes next() fail as soon as the single picture has been taken.
    auto source = std::make_unique<RecordedSource>(std::vector{yuyvFrame(kRoom, kRoom)}, "/dev/video0 went away");
    RecordedSource* recorded = source.get();
    Seen seen;
    CaptureWorker worker(
        std::move(source), queue, [&](const CameraFrame& f) { seen.frames.push_back(f); },
        [&](const std::string& why) { seen.lost.push_back(why); });
    recorded->release(1);
    ASSERT_TRUE(drainUntil(queue, [&] { return !seen.lost.empty(); }));
    EXPECT_EQ(seen.lost, std::vector<std::string>{"/dev/video0 went away"});
    // drainUntil stops at the first report, so this drain would bring out a second one that was
    // still queued.
    queue.drain();
    EXPECT_EQ(seen.lost.size(), 1u);
}

TEST(CaptureWorkerHandOver, NothingIsHandedOverAfterTheWorkerGoes) {
    CompletionQueue queue;
    auto source = std::make_unique<RecordedSource>(std::vector{yuyvFrame(kRoom, kRoom)});
    RecordedSource* recorded = source.get();
    Seen seen;
    {
        CaptureWorker worker(
            std::move(source), queue, [&](const CameraFrame& f) { seen.frames.push_back(f); },
            [&](const std::string& why) { seen.lost.push_back(why); });
        recorded->release(1);
        // Wait until the hand-over is queued, then end the worker before any drain.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (queue.queued() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The hand-over must really be waiting here, or the empty results below would prove
        // nothing. The queue is declared outside the block so that it outlives the worker and can
        // be drained afterwards.
        ASSERT_EQ(queue.queued(), 1u);
    }
    queue.drain();
    EXPECT_TRUE(seen.frames.empty());
    EXPECT_TRUE(seen.lost.empty());
}

// What is not a camera fails to open at once, with the reason, and never waits.
TEST(CameraDevices, WhatIsNotACameraFailsCleanly) {
    TempFolder folder;
    const std::string fifo = (folder / "fifo").string();
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so an open that waits would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string file = folder.write("picture.raw", "not a device").string();
    struct Case {
        std::string path;
        std::string reason;
    };
    // The null device is a device node but no camera, so its reason differs from that of the FIFO
    // and the plain file, which are not devices at all.
    const Case cases[] = {
        {(folder / "video9").string(), "No such file or directory"},
        {"/dev/null", "/dev/null is not a camera"},
        {fifo, "is not a camera (not a device)"},
        {file, "is not a camera (not a device)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        V4l2Source source({c.path});
        Status s = source.open();
        ASSERT_FALSE(s);
        EXPECT_NE(s.error().find(c.reason), std::string::npos) << s.error();
    }
}

TEST(CameraDevices, ADeviceCameraOfNoCameraIsLostWithTheReason) {
    CompletionQueue queue;
    DeviceCamera missing(queue, "/dev/no-such-video");
    EXPECT_FALSE(missing.found());

    DeviceCamera notACamera(queue, "/dev/null");
    // The path exists, so the camera counts as found. That it is no camera shows only after
    // start(), through the lost callback at a drain.
    ASSERT_TRUE(notACamera.found());
    std::vector<std::string> lost;
    int frames = 0;
    notACamera.start([&](const CameraFrame&) { ++frames; }, [&](const std::string& why) { lost.push_back(why); });
    ASSERT_TRUE(drainUntil(queue, [&] { return !lost.empty(); }));
    EXPECT_NE(lost[0].find("not a camera"), std::string::npos) << lost[0];
    EXPECT_EQ(frames, 0);
    notACamera.stop();
}

TEST(VirtualCameraViews, ViewsAreParsedAndHandedOverAtTheNextDrain) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The limits are 255, which passes, and 256, which does not. A colour needs exactly three
    // numbers, none of them empty, and a colour's name is no view.
    for (const Case& c : {Case{"open", true}, Case{"closed", true}, Case{"dark", true}, Case{"100,130,80", true},
                          Case{"0,0,255", true}, Case{"256,0,0", false}, Case{"1,2", false}, Case{"1,2,3,4", false},
                          Case{"a,b,c", false}, Case{"1,,3", false}, Case{"green", false}})
        EXPECT_EQ(static_cast<bool>(VirtualCamera::checkView(c.text)), c.ok) << c.text;

    CompletionQueue queue;
    VirtualCamera camera(queue);
    std::vector<CameraFrame> frames;
    camera.start([&](const CameraFrame& f) { frames.push_back(f); }, {});
    ASSERT_TRUE(camera.show("100,130,80"));
    EXPECT_TRUE(frames.empty());
    queue.drain();
    // start() itself hands over a picture, and unlike the capture worker's pictures it is not
    // replaced by the next one: both arrive in the same drain.
    ASSERT_EQ(frames.size(), 2u);  // the first view, then the colour
    const std::uint8_t want[3] = {100, 130, 80};
    expectNear(frames[1].pixel(5, 5), want, 0, "colour");
    // The view is shown while the camera still runs and stop() comes before the drain, so this
    // checks that stopping also drops what is already on its way.
    camera.show(VirtualCamera::View::closed);
    camera.stop();
    queue.drain();
    EXPECT_EQ(frames.size(), 2u) << "a view shown after stop() must not arrive";
}

}  // namespace
}  // namespace rt::testing
