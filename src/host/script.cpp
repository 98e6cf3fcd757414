/*
 * Turns script text into a list of checked commands, stopping at the first bad line, so a caller
 * gets either the whole script or a reason. loadScript reads the file, parseScript cuts it into
 * numbered lines, and parseScriptLine splits a line into words, finds the verb in a table and
 * checks the arguments by kind. The words are views into the line, and the commands hold copies of
 * the text they need, so they outlive the script's text.
 */
#include "host/script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "runtime/display/stage.h"
#include "runtime/services/virtual_camera.h"

namespace host {

namespace {

using Kind = ScriptCommand::Kind;

struct Verb {
    const char* name;
    Kind kind;
    const char* usage;
};

// A new command needs a row here and a case in parseScriptLine. That switch has no default, so a
// kind without a case would be accepted with its arguments neither checked nor stored.
constexpr Verb kVerbs[] = {
    {"wait", Kind::Wait, "wait MS"},
    {"tap", Kind::Tap, "tap X Y"},
    {"press", Kind::Press, "press X Y [ID]"},
    {"move", Kind::Move, "move X Y [ID]"},
    {"release", Kind::Release, "release X Y [ID]"},
    {"swipe", Kind::Swipe, "swipe X1 Y1 X2 Y2 MS"},
    {"key", Kind::Key, "key back|backspace|enter|home|cover"},
    {"type", Kind::Type, "type TEXT"},
    {"deactivate", Kind::Deactivate, "deactivate"},
    {"activate", Kind::Activate, "activate"},
    {"screenshot", Kind::Screenshot, "screenshot FILE.png"},
    {"state", Kind::State, "state"},
    {"setting", Kind::Setting, "setting NAME"},
    {"sounds", Kind::Sounds, "sounds"},
    {"camera", Kind::Camera, "camera open|closed|dark|R,G,B"},
    {"mic", Kind::Mic, "mic FILE|none|refused|ready"},
    {"alert", Kind::Alert, "alert"},
    {"answerAlert", Kind::AnswerAlert, "answerAlert 0|1"},
    {"webLink", Kind::WebLink, "webLink ADDRESS"},
    {"webFail", Kind::WebFail, "webFail ADDRESS|* [WHY]"},
    {"web", Kind::Web, "web"},
    {"quit", Kind::Quit, "quit"},
};

struct KeyName {
    const char* name;
    int code;
};
constexpr KeyName kKeys[] = {{"back", rt::keys::back},
                             {"backspace", rt::keys::backspace},
                             {"enter", rt::keys::enter},
                             {"home", rt::keys::home},
                             {"cover", rt::keys::cover}};

// Longest script time a single command may ask for: a day.
constexpr double kMaxMs = 86400000.0;

// Carriage return counts as space so that a file with CRLF line ends does not leave one stuck to
// the last word of each line.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Never yields an empty word, which lets parseScriptLine call front() on the first one. The views
// point into s, and the webFail case relies on that to find a word's offset in the line.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isSpace(s[i])) ++i;
        std::size_t start = i;
        while (i < s.size() && !isSpace(s[i])) ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// The whole word must be consumed, so "12px" fails. from_chars also reads "inf" and "nan", which
// the isfinite test turns away.
bool number(std::string_view w, double& out) {
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && end == w.data() + w.size() && std::isfinite(out);
}

}  // namespace

rt::Result<std::optional<ScriptCommand>> parseScriptLine(std::string_view line) {
    auto w = words(line);
    // Only a "#" that begins the first word makes a comment. In "quit # now" the last two words
    // count as arguments, and the line fails.
    if (w.empty() || w[0].front() == '#') return std::optional<ScriptCommand>{};

    const Verb* verb = nullptr;
    for (const auto& v : kVerbs)
        if (w[0] == v.name) verb = &v;
    if (!verb) return rt::Status::failure("unknown command \"" + std::string(w[0]) + "\"");
    auto usage = [&](const std::string& why) { return rt::Status::failure(why + " (usage: " + verb->usage + ")"); };

    ScriptCommand c;
    c.kind = verb->kind;
    const std::size_t args = w.size() - 1;
    // Reads w[i] without a bounds check, so each case must check the argument count before calling
    // this or duration.
    auto num = [&](std::size_t i, double& out, const char* what) -> rt::Status {
        if (!number(w[i], out))
            return usage(std::string(what) + " must be a number, not \"" + std::string(w[i]) + "\"");
        return {};
    };
    auto duration = [&](std::size_t i) -> rt::Status {
        if (auto s = num(i, c.ms, "MS"); !s) return s;
        // The upper limit also keeps the later conversion to microseconds far inside 64 bits:
        // 86400000 ms becomes 86400000000 us.
        if (c.ms < 0 || c.ms > kMaxMs)
            return usage("MS must be between 0 and " + std::to_string(static_cast<long>(kMaxMs)));
        return {};
    };

    switch (c.kind) {
        case Kind::Wait:
            if (args != 1) return usage("wait takes one number");
            if (auto s = duration(1); !s) return s;
            break;
        case Kind::Tap:
        case Kind::Press:
        case Kind::Move:
        case Kind::Release: {
            const bool takesId = c.kind != Kind::Tap;
            if (args < 2 || args > (takesId ? 3u : 2u)) return usage("wrong number of arguments");
            if (auto s = num(1, c.x1, "X"); !s) return s;
            if (auto s = num(2, c.y1, "Y"); !s) return s;
            if (args == 3) {
                double id = 0;
                // The ID is read as a double, so "7" and "7.0" both give 7 while "1.5" fails the
                // floor test. The range is checked before the cast to int.
                if (!number(w[3], id) || id < 0 || id > 255 || id != std::floor(id))
                    return usage("ID must be a whole number from 0 to 255, not \"" + std::string(w[3]) + "\"");
                c.touchId = static_cast<int>(id);
            }
            break;
        }
        case Kind::Swipe:
            if (args != 5) return usage("swipe takes five numbers");
            for (auto [i, out, what] :
                 {std::tuple{1u, &c.x1, "X1"}, {2u, &c.y1, "Y1"}, {3u, &c.x2, "X2"}, {4u, &c.y2, "Y2"}})
                if (auto s = num(i, *out, what); !s) return s;
            if (auto s = duration(5); !s) return s;
            // duration accepts 0, which is fine for a wait, so the swipe has to refuse it here.
            if (c.ms <= 0) return usage("a swipe needs a duration above 0");
            break;
        case Kind::Key: {
            if (args != 1) return usage("key takes one name");
            bool found = false;
            for (const auto& k : kKeys)
                if (w[1] == k.name) {
                    c.keyCode = k.code;
                    found = true;
                }
            if (!found) return usage("unknown key \"" + std::string(w[1]) + "\"");
            break;
        }
        case Kind::Type: {
            // The text is the rest of the line as written, inner spaces included.
            auto start = line.find_first_not_of(" \t", line.find("type") + 4);
            // Only spaces can precede the verb, so the first "type" in the line is the verb
            // itself, even when the text contains the word again. From "type  a  b " the text is
            // "a  b": the inner spaces stay and the outer ones go.
            if (args == 0 || start == std::string_view::npos) return usage("type needs a text");
            auto text = line.substr(start);
            while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
            c.text = std::string(text);
            break;
        }
        case Kind::Screenshot: {
            if (args != 1) return usage("screenshot takes one file name (without spaces)");
            std::string_view f = w[1];
            // The length test comes first because size() - 4 would wrap around for a shorter name.
            // It also refuses a bare ".png". The comparison is case-sensitive.
            if (f.size() < 5 || f.substr(f.size() - 4) != ".png")
                return usage("the screenshot's file name must end in .png");
            c.text = std::string(f);
            break;
        }
        case Kind::Camera:
            if (args != 1) return usage("camera takes one view");
            // Checked while parsing, so a bad view is reported before any command runs. The mic
            // argument below gets no such check and is left for the host to judge.
            if (auto s = rt::VirtualCamera::checkView(w[1]); !s) return usage(s.error());
            c.text = std::string(w[1]);
            break;
        case Kind::Mic:
            if (args != 1) return usage("mic takes one file name (without spaces) or state");
            c.text = std::string(w[1]);
            break;
        case Kind::AnswerAlert:
            if (args != 1 || (w[1] != "0" && w[1] != "1")) return usage("answerAlert takes a button, 0 or 1");
            c.button = w[1] == "1" ? 1 : 0;
            break;
        case Kind::WebLink:
            if (args != 1) return usage("webLink takes one address");
            c.text = std::string(w[1]);
            break;
        case Kind::WebFail: {
            if (args < 1) return usage("webFail needs an address");
            c.text = std::string(w[1]);
            // The reason is the rest of the line as written.
            auto rest = line.substr(static_cast<std::size_t>(w[1].data() - line.data()) + w[1].size());
            // In "webFail * no network" the address starts at offset 8 and is 1 long, so rest
            // begins at offset 9 and the reason becomes "no network".
            auto start = rest.find_first_not_of(" \t");
            std::string_view why = start == std::string_view::npos ? std::string_view() : rest.substr(start);
            while (!why.empty() && isSpace(why.back())) why.remove_suffix(1);
            c.why = why.empty() ? "the page could not be loaded" : std::string(why);
            break;
        }
        case Kind::Setting:
            if (args != 1) return usage("setting takes one name");
            c.text = std::string(w[1]);
            break;
        case Kind::Deactivate:
        case Kind::Activate:
        case Kind::State:
        case Kind::Sounds:
        case Kind::Alert:
        case Kind::Web:
        case Kind::Quit:
            if (args != 0) return usage(std::string(verb->name) + " takes no arguments");
            break;
    }
    return std::optional<ScriptCommand>{c};
}

rt::Result<Script> parseScript(std::string_view text, std::string_view name) {
    Script script;
    int lineNo = 0;
    std::size_t pos = 0;
    // The test is <= so that the empty piece after a final newline is still visited; it parses to
    // no command and ends the loop. Empty text takes the same path and gives an empty script.
    while (pos <= text.size()) {
        auto nl = text.find('\n', pos);
        auto line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        ++lineNo;
        auto parsed = parseScriptLine(line);
        if (!parsed)
            return rt::Status::failure(std::string(name) + ":" + std::to_string(lineNo) + ": " + parsed.error());
        // Blank and comment lines add no command but have already been counted, so the stored
        // number matches what an editor shows.
        if (auto& c = parsed.value()) {
            c->line = lineNo;
            script.push_back(std::move(*c));
        }
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return script;
}

rt::Result<Script> loadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return rt::Status::failure(path + ": cannot open the script");
    std::ostringstream text;
    text << in.rdbuf();
    // Tests the input stream rather than text, because inserting an empty file's buffer sets the
    // fail bit on text although nothing went wrong.
    if (in.bad()) return rt::Status::failure(path + ": cannot read the script");
    return parseScript(text.str(), path);
}

}  // namespace host
