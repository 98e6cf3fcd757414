#include "controls/userDetails.h"

#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "runtime/display/stage.h"
#include "runtime/display/text_box.h"
#include "runtime/media/text/text_case.h"

userDetails::userDetails(const rt::ClipInit& init) : rt::Clip(init) {
    gotoAndStop(1);
    txtBox = child<rt::TextBox>("txtBox");
    if (txtBox) {
        txtBox->setText(globalSettings::UserName);
        txtBox->setTouchEnabled(false);
    }
}

void userDetails::addEvents(bool on) {
    if (!txtBox) return;
    txtBox->setTouchEnabled(on);
    if (on) {
        if (!focusHandler_)
            focusHandler_ =
                rt::ListenerHandle::listen(txtBox, rt::stageEvents::focusIn, [this](rt::Event& e) { clearTextBox(e); });
    } else {
        focusHandler_.remove();
        // A box that goes out of sight takes no more typing.
        if (rt::Stage* stage = txtBox->stage(); stage && stage->focus() == txtBox) stage->setFocus(nullptr);
    }
}

void userDetails::clearTextBox(rt::Event&) {
    if (txtBox && rt::characterCount(txtBox->text()) > keptOnFocusChars) txtBox->setText("");
}

void userDetails::setName() {
    if (!txtBox) return;
    globalSettings::UserName = tidyName(txtBox->text());
    appServices::saveData();
}

std::string userDetails::tidyName(std::string_view typed) {
    if (typed.find_first_not_of(' ') == std::string_view::npos) return {};
    return rt::titleCaseFirst(typed);
}
