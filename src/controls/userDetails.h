#pragma once
// The child's name box of the settings menu ("theUsersDetails"): the parent types the name
// into its input box "txtBox". Focusing a box that holds more than 12 characters empties it
// (the placeholder "Child's Name" has 12 and stays, selected once the focusing touch ends, so
// that typing replaces it). setName tidies the text and
// stores it in UserName: spaces only become the empty name, otherwise the first character is
// upper-cased. The name stays on the device: it is saved in the settings record and never
// logged.

#include <memory>
#include <string>
#include <string_view>

#include "runtime/display/clip.h"
#include "runtime/display/listener_handle.h"

namespace rt {
class TextBox;
}

class userDetails : public rt::Clip {
public:
    static constexpr std::size_t keptOnFocusChars = 12;

    explicit userDetails(const rt::ClipInit& init);

    // The box takes the focus (and with it typing) only while on: the settings menu turns
    // it on while open.
    void addEvents(bool on);
    // On focusing: empties the box if it holds more than 12 characters.
    void clearTextBox(rt::Event& event);
    // Stores the tidied text of the box in UserName and saves the settings.
    void setName();
    void destroy() { addEvents(false); }

    // The name a typed text is stored as.
    static std::string tidyName(std::string_view typed);

    std::shared_ptr<rt::TextBox> txtBox;

private:
    rt::ListenerHandle focusHandler_;
    rt::ListenerHandle releaseHandler_;
    // The box was just focused: the end of that touch selects the placeholder.
    bool selectPlaceholder_ = false;
};
