// soundgen: the build's sound maker.
//
//   soundgen score IN.score OUT.ogg|OUT.wav   renders a score (docs/sound.md)
//   soundgen speech IN.wav OUT.ogg|OUT.wav [IN.times OUT.words]
//                                             finishes a speech synthesizer's recording, and
//                                             moves its word timings onto the finished clip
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
#include "soundgen/word_times.h"

namespace {

constexpr int kRate = 44100;  // the runtime mixes at this rate, so nothing is converted on load
// Vorbis encoding lifts a line's peak by up to 2 %; aiming a little low keeps the decoded
// sound at or under 0.8.
constexpr double kSpeechPeak = 0.78;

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

bool readText(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream s;
    s << file.rdbuf();
    text = s.str();
    return true;
}

// Times are optional (a synthesiser that reports none); both paths or neither.
int speechCommand(const std::string& in, const std::string& out, const std::string& timesIn,
                  const std::string& timesOut) {
    soundgen::Audio raw;
    if (auto err = soundgen::readAudio(in, raw); !err.empty()) return fail(err);
    std::vector<soundgen::WordTime> words;
    if (!timesIn.empty()) {
        std::string text;
        if (!readText(timesIn, text)) return fail(timesIn + ": cannot be read");
        if (auto err = soundgen::parseSynthTimes(text, timesIn, words); !err.empty()) return fail(err);
    }
    soundgen::Audio finished;
    double trimmed = 0;
    if (auto err = soundgen::finishSpeech(raw, kRate, kSpeechPeak, finished, trimmed); !err.empty())
        return fail(in + ": " + err);
    if (!timesIn.empty()) {
        const double length = static_cast<double>(finished.samples.size()) / kRate;
        if (auto err = soundgen::fitTimes(words, trimmed, length); !err.empty()) return fail(timesIn + ": " + err);
    }
    if (!timesOut.empty()) {
        std::ofstream file(timesOut, std::ios::binary | std::ios::trunc);
        file << soundgen::formatWordTimes(words);
        if (!file.flush()) return fail(timesOut + ": cannot be written");
    }
    if (auto err = soundgen::writeAudio(out, finished); !err.empty()) return fail(err);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "score" && argc == 4) return scoreCommand(argv[2], argv[3]);
    if (command == "speech" && argc == 4) return speechCommand(argv[2], argv[3], {}, {});
    if (command == "speech" && argc == 6) return speechCommand(argv[2], argv[3], argv[4], argv[5]);
    if (command != "score" && command != "speech" && argc > 1)
        return fail("unknown command \"" + command + "\" (score or speech)");
    std::fprintf(stderr,
                 "usage: soundgen score IN.score OUT.ogg|OUT.wav\n"
                 "       soundgen speech IN.wav OUT.ogg|OUT.wav [IN.times OUT.words]\n");
    return 2;
}
