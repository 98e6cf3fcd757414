// soundgen: the build's sound maker.
//
//   soundgen score IN.score OUT.ogg|OUT.wav   renders a score (docs/sound.md)
//   soundgen speech IN.wav OUT.ogg|OUT.wav    finishes a speech synthesizer's recording
//
// Errors go to standard error as "file:line: what" where there is a line, and the exit
// status is 1; nothing is written then.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "soundgen/audio_file.h"
#include "soundgen/render.h"
#include "soundgen/score.h"
#include "soundgen/speech.h"

namespace {

constexpr int kRate = 44100;  // the runtime mixes at this rate, so nothing is converted on load
constexpr double kSpeechPeak = 0.8;

int fail(const std::string& message) {
    std::fprintf(stderr, "soundgen: %s\n", message.c_str());
    return 1;
}

int scoreCommand(const std::string& in, const std::string& out) {
    std::ifstream file(in, std::ios::binary);
    if (!file) return fail(in + ": cannot be read");
    std::ostringstream text;
    text << file.rdbuf();
    auto parsed = soundgen::parseScore(text.str(), in);
    if (!parsed.error.empty()) return fail(parsed.error);
    auto rendered = soundgen::renderScore(parsed.score, kRate);
    if (!rendered.error.empty()) return fail(in + ": " + rendered.error);
    soundgen::Audio audio{std::move(rendered.stereo), 2, kRate};
    if (auto err = soundgen::writeAudio(out, audio); !err.empty()) return fail(err);
    return 0;
}

int speechCommand(const std::string& in, const std::string& out) {
    soundgen::Audio raw;
    if (auto err = soundgen::readAudio(in, raw); !err.empty()) return fail(err);
    soundgen::Audio finished;
    if (auto err = soundgen::finishSpeech(raw, kRate, kSpeechPeak, finished); !err.empty())
        return fail(in + ": " + err);
    if (auto err = soundgen::writeAudio(out, finished); !err.empty()) return fail(err);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: soundgen score IN.score OUT.ogg|OUT.wav\n"
                     "       soundgen speech IN.wav OUT.ogg|OUT.wav\n");
        return 2;
    }
    const std::string command = argv[1];
    if (command == "score") return scoreCommand(argv[2], argv[3]);
    if (command == "speech") return speechCommand(argv[2], argv[3]);
    return fail("unknown command \"" + command + "\" (score or speech)");
}
