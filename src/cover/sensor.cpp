/*
 * Passes each request on to the light sensor when there is one; creation, support query and start
 * each test for an iPad again and clear b_Enablecamera when they refuse.
 */
#include "cover/sensor.h"

#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "runtime/display/clip.h"

void sensor::createLightSensor() {
    destroyLightSensor();
    if (isnotIPad()) myLightSensor = std::make_unique<lightSensor>();
    else globalSettings::b_Enablecamera = false;
}

bool sensor::isLightSensorSupported() {
    if (myLightSensor && isnotIPad()) return myLightSensor->isSupported();
    globalSettings::b_Enablecamera = false;
    return false;
}

void sensor::startLightSensor() {
    if (!myLightSensor || !isnotIPad()) {
        globalSettings::b_Enablecamera = false;
        return;
    }
    // A sensor already marked as started is left running. The lock gives start() null once the
    // main animation has gone.
    if (!myLightSensor->isStarted) myLightSensor->start(mcMain.lock(), samplePeriodMs);
}

void sensor::setCallbackFunction(const std::string& handlerName) {
    callbackName = handlerName;
    if (myLightSensor) myLightSensor->setCallbackFunction(handlerName);
}

void sensor::resetSensors() {
    if (myLightSensor) myLightSensor->resetSensor();
}

bool sensor::isnotIPad() const { return !appServices::b_isIPAD; }
