#include "controls/userDetails.h"

#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "runtime/display/stage.h"
#include "runtime/display/text_box.h"
#include "runtime/display/touch.h"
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
        if (!releaseHandler_)
            releaseHandler_ = rt::ListenerHandle::listen(txtBox, rt::touch::release, [this](rt::Event&) {
                if (!selectPlaceholder_) return;
                selectPlaceholder_ = false;
                if (txtBox->text() == globalSettings::UserNameOrginal) txtBox->setSelection(0, txtBox->text().size());
            });
    } else {
        focusHandler_.remove();
        releaseHandler_.remove();
        selectPlaceholder_ = false;
        // A box that goes out of sight takes no more typing.
        if (rt::Stage* stage = txtBox->stage(); stage && stage->focus() == txtBox) stage->setFocus(nullptr);
    }
}

void userDetails::clearTextBox(rt::Event&) {
    if (!txtBox) return;
    if (rt::characterCount(txtBox->text()) > keptOnFocusChars) txtBox->setText("");
    // The placeholder stays, and is selected when the touch that focused the box ends (the
    // press itself places the caret), so what the parent types replaces it rather than
    // landing in its middle.
    else selectPlaceholder_ = txtBox->text() == globalSettings::UserNameOrginal;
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
