#include "book/sceneController.h"

#include "appbase/appServices.h"
#include "cover/closeAnimations.h"
#include "runtime/display/clip.h"
#include "sound/idleSounds.h"
#include "sound/titleTimeout.h"

std::shared_ptr<sceneController> sceneController::create(std::shared_ptr<closeAnimations> closeObject,
                                                         std::weak_ptr<rt::Clip> mcMain, int pages) {
    auto controller = std::make_shared<sceneController>(std::move(closeObject), std::move(mcMain), pages);
    controller->setup();
    appServices::setAudioForBkGround();
    b_isOnEndPage = false;
    appServices::setQuality(false);
    return controller;
}

sceneController::sceneController(std::shared_ptr<closeAnimations> closeObject, std::weak_ptr<rt::Clip> mcMainIn,
                                 int pages)
    : mcMain(std::move(mcMainIn)), iMaxFrames(pages), theCloseAnimations(closeObject) {
    appServices::b_playPageTurnWithSparkles = false;
    appServices::stopMusic();
}

void sceneController::setup() {
    appServices::keepAway();
    if (theidleSounds) theidleSounds->destroy();
    if (thetitleTimeout) thetitleTimeout->destroy();
    theidleSounds = std::make_unique<idleSounds>(weak_from_this());
    thetitleTimeout = std::make_unique<titleTimeout>(weak_from_this());
    iframeAt = 1;
    if (auto m = mcMain.lock()) iframeStart = m->currentFrame();
}

sceneController::~sceneController() { destroy(); }

void sceneController::gotoTitleScreen() {
    if (theidleSounds) theidleSounds->clearTimer();
    titleTimeout::b_dontstartTimer = true;
    if (thetitleTimeout) thetitleTimeout->gotoTitle(false);
}

void sceneController::destroy(bool shelf) {
    if (destroyed_) return;
    destroyed_ = true;
    appServices::setQuality(true);
    if (shelf) return;
    if (theidleSounds) theidleSounds->destroy();
    if (thetitleTimeout) thetitleTimeout->destroy();
    theidleSounds.reset();
    thetitleTimeout.reset();
    theCloseAnimations.reset();
}

void sceneController::resetClassState() { STORYBOOK_SCENE_CONTROLLER_CLASS_FIELDS(STORYBOOK_RESET_CLASS_FIELD) }
