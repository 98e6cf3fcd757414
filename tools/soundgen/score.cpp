/*
 * Reads score text line by line into a flat list of notes whose starts are counted in beats.
 * parseScore feeds one Parser, which stores a setting, declares a track or passes a notes line on
 * to sequence, and that calls itself for brackets. Each track keeps its own cursor, so a later
 * notes line goes on where the track's earlier one stopped, and the track line must come first.
 * Errors are thrown as Failure at any depth, and parseScore adds the file and line.
 */
#include "soundgen/score.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

namespace soundgen {

// The longest track decides. Rests move a cursor as notes do, so a rest at the end lengthens the
// piece; the ring of a last note is not counted.
double Score::lengthBeats() const {
    double end = 0;
    for (const auto& t : tracks) end = std::max(end, t.cursorBeats);
    return end;
}

double pitchFrequency(std::string_view name) {
    static const std::map<char, int> semitones{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (name.empty()) return 0;
    auto it = semitones.find(name[0]);
    if (it == semitones.end()) return 0;
    int semitone = it->second;
    std::size_t i = 1;
    // Note letters are capitals, so a small b here can only be a flat. The step may leave the
    // octave: Cb4 gives -1 and ends up on the same number as B3.
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) semitone += name[i++] == '#' ? 1 : -1;
    int octave = 0;
    const char* first = name.data() + i;
    const char* last = name.data() + name.size();
    auto [end, ec] = std::from_chars(first, last, octave);
    if (ec != std::errc() || end != last || first == last || octave < 0 || octave > 9) return 0;
    // Semitones are numbered so that C4 is 12 * 5 + 0 = 60 and A4 is 69. Bb5 gives 12 * 6 + 10 =
    // 82, 13 above A4, which is about 932 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

namespace {

// Carries only the message, because the code that throws it does not know the line number.
struct Failure {
    std::string what;
};

std::optional<double> number(std::string_view s) {
    double v = 0;
    // The whole of s must be used up, or 4x would pass as 4. from_chars also reads inf and nan as
    // numbers, hence the isfinite test.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

double numberIn(std::string_view s, double lo, double hi, const std::string& what) {
    auto v = number(s);
    if (!v || *v < lo || *v > hi) {
        std::ostringstream m;
        m << what << " must be a number from " << lo << " to " << hi << ", not \"" << s << "\"";
        throw Failure{m.str()};
    }
    return *v;
}

// "1/4", "3/8", "1", "1/4." (dotted): a length in whole notes, returned in beats.
double durationBeats(std::string_view s) {
    std::string_view body = s;
    double factor = 1;
    // The dot must go before the number is read, since from_chars would take "1." as a plain 1 and
    // the extra half would be lost.
    if (!body.empty() && body.back() == '.') {
        factor = 1.5;
        body.remove_suffix(1);
    }
    double whole = 0;
    const auto slash = body.find('/');
    if (slash == std::string_view::npos) {
        auto v = number(body);
        if (v) whole = *v;
    } else {
        auto a = number(body.substr(0, slash));
        auto b = number(body.substr(slash + 1));
        if (a && b && *b > 0) whole = *a / *b;
    }
    // whole is still 0 if a part could not be read or the divisor was not above 0, so this test
    // catches bad text too. The limit applies before the dot's factor.
    if (!(whole > 0) || whole > 64)
        throw Failure{"\"" + std::string(s) + "\" is not a length (write 1/4, 3/8, 1/2. or 1)"};
    // A whole note is four beats: 3/8 gives 0.375 * 4 = 1.5, and 1/4. gives 0.25 * 4 * 1.5, also
    // 1.5.
    return whole * 4 * factor;
}

std::optional<Instrument> instrumentNamed(std::string_view s) {
    static const std::map<std::string_view, Instrument> names{
        {"sine", Instrument::Sine},   {"triangle", Instrument::Triangle}, {"bell", Instrument::Bell},
        {"pluck", Instrument::Pluck}, {"noise", Instrument::Noise},       {"drum", Instrument::Drum}};
    auto it = names.find(s);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

bool unpitched(Instrument i) { return i == Instrument::Noise || i == Instrument::Drum; }

std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Puts brackets apart from what they touch, so "(C4:1/4 D4:1/4)*2" splits into
// "(", "C4:1/4", "D4:1/4", ")*2".
std::vector<std::string> noteTokens(std::string_view items) {
    std::string spaced;
    // A closing bracket gets no space after it, so that *2 stays in its token for repeatCount. An
    // opening bracket right behind it brings its own space.
    for (char c : items) {
        if (c == '(') spaced += " ( ";
        else if (c == ')') spaced += " )";
        else spaced += c;
    }
    return words(spaced);
}

class Parser {
public:
    Score score;

    void line(std::string_view text) {
        if (auto hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
        auto w = words(text);
        if (w.empty()) return;
        // Tested before the keywords, so a track may be called tempo. A space must follow the
        // colon: lead:C4:1/4 is one word without a colon at its end and is refused as an unknown
        // line.
        if (w[0].size() > 1 && w[0].back() == ':') {
            notesLine(w[0].substr(0, w[0].size() - 1), text.substr(text.find(':') + 1));
            return;
        }
        const std::string& key = w[0];
        if (key == "track") return trackLine(w);
        if (key != "tempo" && key != "gain" && key != "tail" && key != "loop")
            throw Failure{"unknown line \"" + key + "\" (expected tempo, gain, tail, loop, track or \"NAME: notes\")"};
        if (w.size() != 2) throw Failure{key + " takes one value"};
        if (!setOnce_.insert({key, 0}).second) throw Failure{key + " is set twice"};
        if (key == "tempo") score.tempo = numberIn(w[1], 20, 400, "tempo");
        else if (key == "gain") score.gain = numberIn(w[1], 0.01, 1, "gain");
        else if (key == "tail") score.tail = numberIn(w[1], 0, 10, "tail");
        else if (w[1] == "on" || w[1] == "off") score.loop = w[1] == "on";
        else throw Failure{"loop is on or off, not \"" + w[1] + "\""};
    }

private:
    void trackLine(const std::vector<std::string>& w) {
        if (w.size() < 3)
            throw Failure{"write: track NAME INSTRUMENT [volume V] [pan P] [attack S] [release S] [decay S]"};
        if (trackIndex(w[1])) throw Failure{"track \"" + w[1] + "\" is declared twice"};
        Track t;
        t.name = w[1];
        auto inst = instrumentNamed(w[2]);
        if (!inst) throw Failure{"unknown instrument \"" + w[2] + "\" (sine, triangle, bell, pluck, noise, drum)"};
        t.instrument = *inst;
        if ((w.size() - 3) % 2 != 0) throw Failure{"track settings come in pairs: name and value"};
        // Settings left out keep Track's values. For attack, release and decay that is -1, the
        // instrument's own, which a score cannot write itself because these ranges start at 0 or
        // above.
        for (std::size_t i = 3; i + 1 < w.size(); i += 2) {
            const std::string& k = w[i];
            if (k == "volume") t.volume = numberIn(w[i + 1], 0, 1, "volume");
            else if (k == "pan") t.pan = numberIn(w[i + 1], -1, 1, "pan");
            else if (k == "attack") t.attack = numberIn(w[i + 1], 0, 5, "attack");
            else if (k == "release") t.release = numberIn(w[i + 1], 0, 5, "release");
            else if (k == "decay") t.decay = numberIn(w[i + 1], 0.005, 10, "decay");
            else throw Failure{"unknown track setting \"" + k + "\" (volume, pan, attack, release, decay)"};
        }
        score.tracks.push_back(t);
    }

    std::optional<int> trackIndex(std::string_view name) const {
        for (std::size_t i = 0; i < score.tracks.size(); ++i) {
            if (score.tracks[i].name == name) return static_cast<int>(i);
        }
        return std::nullopt;
    }

    void notesLine(const std::string& name, std::string_view items) {
        auto index = trackIndex(name);
        if (!index) throw Failure{"no track \"" + name + "\" (declare it first with a track line)"};
        auto tokens = noteTokens(items);
        std::size_t pos = 0;
        // This reference stays valid through the call below, because sequence adds notes but no
        // tracks.
        Track& track = score.tracks[static_cast<std::size_t>(*index)];
        sequence(tokens, pos, *index, track.cursorBeats);
        if (pos < tokens.size()) throw Failure{"\")\" without a matching \"(\""};
    }

    // Reads items up to a closing bracket (or the end), placing them from `cursor` on.
    void sequence(const std::vector<std::string>& tokens, std::size_t& pos, int track, double& cursor) {
        // pos and cursor are shared with the nested calls, so after a group the caller stands on
        // its closing token with the cursor at the group's end.
        while (pos < tokens.size()) {
            const std::string& tok = tokens[pos];
            if (tok == "|") {  // bar line, for the reader only
                ++pos;
                continue;
            }
            if (tok == "(") {
                ++pos;
                const std::size_t firstNote = score.notes.size();
                const double groupStart = cursor;
                sequence(tokens, pos, track, cursor);
                if (pos >= tokens.size()) throw Failure{"\"(\" without a matching \")\""};
                const int times = repeatCount(tokens[pos]);
                ++pos;
                // Measured by the cursor and not by the notes, so a rest at the end of a group
                // counts in each repeat.
                const double length = cursor - groupStart;
                const std::size_t lastNote = score.notes.size();
                // The group is already placed once, so copies start at r = 1. For (C4:1/4
                // D4:1/4)*3 at beat 4 the length is 2, the copies move by 2 and 4 beats, and the
                // cursor ends at 4 + 2 * 3 = 10. lastNote is fixed beforehand, or the inner loop
                // would run on into its own copies. Notes from repeats inside the group are copied
                // too.
                for (int r = 1; r < times; ++r) {
                    for (std::size_t n = firstNote; n < lastNote; ++n) {
                        Note copy = score.notes[n];
                        copy.startBeats += length * r;
                        score.notes.push_back(copy);
                    }
                }
                cursor = groupStart + length * times;
                continue;
            }
            if (tok[0] == ')') return;  // the group's end; at the top, notesLine reports it
            note(tok, track, cursor);
            ++pos;
        }
    }

    static int repeatCount(const std::string& tok) {
        if (tok == ")") return 1;
        if (tok.size() > 2 && tok[1] == '*') {
            auto v = number(std::string_view(tok).substr(2));
            if (v && *v >= 1 && *v <= 256 && *v == std::floor(*v)) return static_cast<int>(*v);
        }
        throw Failure{"\"" + tok + "\": a repeat is written )*N with N from 1 to 256"};
    }

    void note(const std::string& tok, int trackIdx, double& cursor) {
        const auto colon = tok.find(':');
        if (colon == std::string::npos) throw Failure{"\"" + tok + "\" needs a length, as in C4:1/4 or r:1/8"};
        std::string_view what = std::string_view(tok).substr(0, colon);
        std::string_view rest = std::string_view(tok).substr(colon + 1);
        double velocity = 1;
        if (auto at = rest.find('@'); at != std::string_view::npos) {
            velocity = numberIn(rest.substr(at + 1), 0, 1, "loudness after @");
            rest = rest.substr(0, at);
        }
        const double beats = durationBeats(rest);
        const Track& track = score.tracks[static_cast<std::size_t>(trackIdx)];
        // A rest only moves the cursor, but its length has been checked like a note's.
        if (what == "r") {
            cursor += beats;
            return;
        }
        Note n;
        n.track = trackIdx;
        n.startBeats = cursor;
        n.lengthBeats = beats;
        n.velocity = velocity;
        if (what == "x") {
            if (!unpitched(track.instrument))
                throw Failure{"\"x\" is a hit for noise and drum tracks; give \"" + track.name +
                              "\" a pitch such as C4"};
        } else {
            std::string_view chord = what;
            while (!chord.empty()) {
                const auto plus = chord.find('+');
                const std::string_view pitch = chord.substr(0, plus);
                const double f = pitchFrequency(pitch);
                if (f <= 0)
                    throw Failure{"\"" + std::string(pitch) + "\" is not a note (write C4, F#3, Bb5, r for a rest)"};
                n.frequencies.push_back(f);
                chord = plus == std::string_view::npos ? std::string_view{} : chord.substr(plus + 1);
            }
        }
        score.notes.push_back(n);
        cursor += beats;
    }

    std::map<std::string, int> setOnce_;
};

}  // namespace

ParseResult parseScore(std::string_view text, const std::string& fileName) {
    Parser p;
    int lineNo = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNo;
        try {
            p.line(line);
        } catch (const Failure& f) {
            // The first bad line ends the parse, and the half-filled score is dropped.
            return {{}, fileName + ":" + std::to_string(lineNo) + ": " + f.what};
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // A score made only of rests ends here too.
    if (p.score.notes.empty()) return {{}, fileName + ": the score has no notes"};
    return {std::move(p.score), {}};
}

}  // namespace soundgen
