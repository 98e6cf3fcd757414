#pragma once
// The score format (docs/sound.md): a small text file that describes a piece of music or a
// sound effect as tracks of notes played by simple synthesized instruments.

#include <string>
#include <string_view>
#include <vector>

namespace soundgen {

enum class Instrument { Sine, Triangle, Bell, Pluck, Noise, Drum };

struct Track {
    std::string name;
    Instrument instrument = Instrument::Sine;
    double volume = 0.7;
    double pan = 0;      // -1 left .. 1 right
    double attack = -1;  // seconds; below 0: the instrument's own
    double release = -1;
    double decay = -1;
    double cursorBeats = 0;  // where the next note of this track goes
};

struct Note {
    int track = 0;
    double startBeats = 0;
    double lengthBeats = 0;
    std::vector<double> frequencies;  // empty: an unpitched hit ("x")
    double velocity = 1;
};

struct Score {
    double tempo = 120;  // quarter notes a minute
    double gain = 0.8;   // peak level of the result
    double tail = 0.5;   // seconds after the last beat for notes to ring out
    bool loop = false;   // ring-out wraps round to the start
    std::vector<Track> tracks;
    std::vector<Note> notes;
    double lengthBeats() const;
    double secondsPerBeat() const { return 60.0 / tempo; }
};

struct ParseResult {
    Score score;
    std::string error;  // "file:line: what", empty on success
};

ParseResult parseScore(std::string_view text, const std::string& fileName);

// The frequency of a pitch name such as "C4", "F#3" or "Bb5" (A4 = 440 Hz); 0 if it is not one.
double pitchFrequency(std::string_view name);

}  // namespace soundgen
