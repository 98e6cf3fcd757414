#include "book/sceneController.h"

#include "cover/closeAnimations.h"
#include "shell/main.h"
#include "sound/backgroundMusic.h"
#include "sound/idleSounds.h"
#include "sound/titleTimeout.h"

sceneController::sceneController(std::shared_ptr<closeAnimations> closeObject, main* mcMainIn, int pages)
    : mcMain(mcMainIn), iMaxFrames(pages), theCloseAnimations(closeObject) {
    main::b_playPageTurnWithSparkles = false;
    if (main::bkgrndMusic) main::bkgrndMusic->stopTheSound();
    main::keepAway();
    if (theidleSounds) theidleSounds->destroy();
    if (thetitleTimeout) thetitleTimeout->destroy();
    theidleSounds = std::make_unique<idleSounds>(this);
    thetitleTimeout = std::make_unique<titleTimeout>(this);
    iframeAt = 1;
    if (mcMain) iframeStart = mcMain->currentFrame();
    main::setAudioForBkGround();
    b_isOnEndPage = false;
    main::setQuality(false);
}

sceneController::~sceneController() { destroy(); }

void sceneController::destroy(bool shelf) {
    if (destroyed_) return;
    destroyed_ = true;
    main::setQuality(true);
    if (shelf) return;
    if (theidleSounds) theidleSounds->destroy();
    if (thetitleTimeout) thetitleTimeout->destroy();
    theidleSounds.reset();
    thetitleTimeout.reset();
    theCloseAnimations.reset();
}
