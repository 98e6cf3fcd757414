// The headless host's virtual microphone and the script's "mic" command; the desktop's SDL
// capture as the host installs it.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "host/desktop_host.h"
#include "host_fixture.h"
#include "runtime/media/sound/virtual_microphone.h"
#include "runtime/media/sound/voice_recorder.h"

namespace host::test {
namespace {

// A mono WAV at 44100 Hz of `ms` milliseconds at `value`.
void writeVoice(const std::filesystem::path& path, int ms, float value) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
    // A failed assertion returns from this helper alone, so the calling test carries on without
    // the file.
    ASSERT_NE(f, nullptr);
    // 44100 Hz is 44.1 samples a millisecond, kept in whole numbers by multiplying before
    // dividing: 300 ms gives 300 * 441 / 10 = 13230 samples.
    std::vector<float> s(static_cast<std::size_t>(ms) * 441 / 10, value);
    sf_write_float(f, s.data(), static_cast<sf_count_t>(s.size()));
    sf_close(f);
}

// The recorder polls once a frame, as the app's recording screen does.
void recordFor(HeadlessHost& h, rt::VoiceRecorder& rec, double ms) {
    const std::int64_t end = h.stage().clock().nowUs() + static_cast<std::int64_t>(ms * 1000);
    // Time moves in whole frames of about 41.7 ms, so a recording runs past the asked time to the
    // end of a frame: 200 ms takes five frames, about 208 ms.
    while (h.stage().clock().nowUs() < end) {
        h.advance(1000.0 / 24);
        rec.poll();
    }
}

class MicCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The host's data goes in a subfolder, apart from the sound files the tests write at the
        // top of the temporary folder.
        host = headlessSample(320, 480, data.path() / "data");
        ASSERT_TRUE(host);
        ASSERT_TRUE(host->virtualMicrophone());
    }

    // Declared before the host, so it is destroyed after it and outlives whatever the host still
    // does with its data folder.
    TempFolder data;
    std::unique_ptr<HeadlessHost> host;
};

TEST_F(MicCommand, TheAppGetsTheVirtualMicrophoneWhichHearsSilenceUntilFed) {
    // The app's context and the host must hand out the same object, or sound fed by the script
    // would not reach the app's recorder.
    EXPECT_EQ(host->context().microphone, host->virtualMicrophone());
    EXPECT_EQ(host->microphone(), host->virtualMicrophone());
    rt::VoiceRecorder rec(*host->microphone());
    ASSERT_TRUE(rec.start());
    recordFor(*host, rec, 200);
    EXPECT_GE(rec.elapsedMs(), 200);
    EXPECT_EQ(rec.level(), 0.0f);
}

TEST_F(MicCommand, MicFileIsHeardByTheNextRecordingFromItsStartThenSilence) {
    writeVoice(data / "voice.wav", 300, 0.5f);
    // The wait is longer than the 300 ms voice. Had the file begun to play at the command, it
    // would be over before the recording starts.
    ASSERT_TRUE(runText(*host, "mic " + (data / "voice.wav").string() + "\nwait 500\n"));
    rt::VoiceRecorder rec(*host->microphone());
    ASSERT_TRUE(rec.start());
    recordFor(*host, rec, 200);
    EXPECT_NEAR(rec.level(), 0.5f, 1e-4);
    // Eight more frames bring the recording to about 542 ms, well past the voice's end.
    recordFor(*host, rec, 300);
    EXPECT_EQ(rec.level(), 0.0f);  // the file ended 200 ms ago
    rec.stop();
    const auto& s = rec.samples();
    ASSERT_GE(s.size(), 44100u / 2);
    EXPECT_EQ(s.front(), 0.5f);
    // The voice's 13230 samples fill indexes 0 to 13229, so silence must begin exactly at 13230,
    // with no sample lost, added or blended at the join.
    EXPECT_EQ(s[13229], 0.5f);
    EXPECT_EQ(s[13230], 0.0f);
    EXPECT_EQ(s.back(), 0.0f);
}

TEST_F(MicCommand, ARelativeFileIsTakenFromTheCurrentFolder) {
    writeVoice(data / "here.wav", 100, 0.25f);
    const auto before = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back before the assertion on
    // the result, which could leave the test early. The recording comes later still, so the
    // relative path must have been resolved while the command ran.
    std::filesystem::current_path(data.path());
    const rt::Status s = runText(*host, "mic here.wav\n");
    std::filesystem::current_path(before);
    ASSERT_TRUE(s) << s.error();
    rt::VoiceRecorder rec(*host->microphone());
    ASSERT_TRUE(rec.start());
    // Two frames, about 83 ms, which stays inside the 100 ms voice; a third would pass its end.
    recordFor(*host, rec, 50);
    EXPECT_NEAR(rec.level(), 0.25f, 1e-4);
}

TEST_F(MicCommand, NoneAndRefusedFailTheRecordingAndReadyHearsSilenceAgain) {
    writeVoice(data / "voice.wav", 1000, 0.5f);
    // One recorder serves every step: a failed start must leave it idle and able to start again
    // once the microphone's state changes.
    rt::VoiceRecorder rec(*host->microphone());
    ASSERT_TRUE(runText(*host, "mic none\n"));
    EXPECT_EQ(rec.start().error(), "There is no microphone.");
    ASSERT_TRUE(runText(*host, "mic refused\n"));
    EXPECT_EQ(rec.start().error(), "The microphone may not be used.");
    EXPECT_FALSE(rec.recording());
    // A file brings the microphone back.
    ASSERT_TRUE(runText(*host, "mic " + (data / "voice.wav").string() + "\n"));
    ASSERT_TRUE(rec.start());
    recordFor(*host, rec, 100);
    EXPECT_GT(rec.level(), 0.4f);
    rec.stop();
    // Only about 125 ms of the 1000 ms voice has been heard, so the silence below shows that the
    // rest of it is not resumed after none and ready.
    ASSERT_TRUE(runText(*host, "mic none\nmic ready\n"));
    ASSERT_TRUE(rec.start());
    recordFor(*host, rec, 100);
    EXPECT_EQ(rec.level(), 0.0f);
}

TEST_F(MicCommand, AFileThatIsNotSoundStopsTheScriptNamingTheFileAndLine) {
    std::filesystem::create_directories(data.path());
    {
        // The inner block closes the stream, which writes the text out before the host opens the
        // file.
        std::ofstream junk(data / "junk.wav");
        junk << "no sound in here";
    }
    for (const std::filesystem::path& bad : {data / "junk.wav", data / "missing.wav"}) {
        const rt::Status s = runText(*host, "wait 10\nmic " + bad.string() + "\nwait 10\n");
        ASSERT_FALSE(s);
        // The mic command is the script's second line; searching backwards from position 0 matches
        // only at the very start of the message.
        EXPECT_EQ(s.error().rfind("test script:2: ", 0), 0u) << s.error();
        EXPECT_NE(s.error().find(bad.string()), std::string::npos) << s.error();
    }
}

TEST(DesktopMicrophone, IsSdlCaptureOpenedOnlyWhileRecording) {
    // SDL reads these when its subsystems start, so they are set before the host is created. The
    // block below ends the host's life before they are cleared.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempFolder data;
    {
        rt::LibraryBuilder b("plain", 24);
        b.rect("back", 0, 0, 100, 100, 0xfff0e0);
        b.clip("scene").frames(1).place(1, "back", "back", 1, 1).key(1, 0, 0);
        auto made = DesktopHost::create(setupFor(100, 100, data.path() / "desktop"), entryOf(b.build(), "scene"));
        if (!made) GTEST_SKIP() << "SDL cannot open a window with its dummy video driver: " << SDL_GetError();
        DesktopHost& h = *made.value();
        ASSERT_TRUE(h.microphone());
        EXPECT_EQ(h.context().microphone, h.microphone());
        // With no virtual microphone there is nothing for the script to feed, which is why the mic
        // command further down is refused.
        EXPECT_EQ(h.virtualMicrophone(), nullptr);
        EXPECT_FALSE(h.microphone()->capturing());
        // The dummy driver's capture device hears silence.
        rt::VoiceRecorder rec(*h.microphone());
        ASSERT_TRUE(rec.start());
        EXPECT_TRUE(h.microphone()->capturing());
        rec.stop();
        EXPECT_FALSE(h.microphone()->capturing());
        const rt::Status s = runText(h, "mic none\n");
        ASSERT_FALSE(s);
        EXPECT_NE(s.error().find("no virtual microphone"), std::string::npos) << s.error();
    }
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace host::test
