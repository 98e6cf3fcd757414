#pragma once
// Scripts of the headless host (and, for tests, the desktop host): one command a line.
//
//   wait MS                 let MS milliseconds of clock time pass
//   tap X Y                 press and release at X Y (touch point 0)
//   press X Y [ID]          touch point ID (default 0) goes down
//   move X Y [ID]
//   release X Y [ID]
//   swipe X1 Y1 X2 Y2 MS    press, a move at each frame over MS, release
//   key NAME                back, backspace, enter, home or cover
//   type TEXT               the rest of the line, typed into the focused text box
//   deactivate / activate   the app loses or regains the foreground
//   screenshot FILE.png     the picture on the display
//   state                   prints "frame=N label=L ..." for the root clip
//   setting NAME            prints "NAME=VALUE" for one of the app's settings
//   sounds                  prints "sound name=N pos=MS volume=V repeats=R" for each voice
//                           playing now, in the order they started, or "sounds none"
//   camera VIEW             the virtual camera sees open, closed, dark or R,G,B
//   mic FILE|none|refused|ready
//                           the virtual microphone hears a WAV or Ogg file from now on
//                           (relative to the current folder), has no microphone, refuses
//                           access, or hears silence
//   alert                   prints the alert dialog on show ("alert title=... message=...
//                           button0=... [button1=...]") or "alert none"
//   answerAlert N           taps button N (0 or 1) of the alert dialog on show
//   webLink ADDRESS         the scripted web view's page follows a link to ADDRESS
//   webFail ADDRESS [WHY]   loading ADDRESS ("*": any) fails from now on
//   web                     prints the scripted web view's state ("web address=... ")
//   quit
//
// Blank lines and lines starting with "#" are ignored. Coordinates are display pixels.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/result.h"

namespace host {

struct ScriptCommand {
    enum class Kind {
        Wait,
        Tap,
        Press,
        Move,
        Release,
        Swipe,
        Key,
        Type,
        Deactivate,
        Activate,
        Screenshot,
        State,
        Setting,
        Sounds,
        Camera,
        Mic,
        Alert,
        AnswerAlert,
        WebLink,
        WebFail,
        Web,
        Quit
    };
    Kind kind = Kind::Wait;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double ms = 0;
    int touchId = 0;
    int keyCode = 0;
    int button = 0;  // answerAlert: the button
    // type: the text; screenshot: the file; setting: the name; camera: the view; mic: the
    // file or state; webLink and webFail: the address
    std::string text;
    std::string why;  // webFail: the reason
    int line = 0;     // 1-based line in the script
};

using Script = std::vector<ScriptCommand>;

// One line. Empty and comment lines give no command; a bad line gives the reason
// (without file or line, which parseScript adds).
rt::Result<std::optional<ScriptCommand>> parseScriptLine(std::string_view line);

// A whole script; a bad line fails with "NAME:LINE: reason".
rt::Result<Script> parseScript(std::string_view text, std::string_view name);
rt::Result<Script> loadScript(const std::string& path);

}  // namespace host
