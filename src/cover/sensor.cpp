#include "cover/sensor.h"

#include "appbase/appServices.h"
#include "appbase/globalSettings.h"

void sensor::createLightSensor() {
    destroyLightSensor();
    // No light sensor exists yet, on any device.
    globalSettings::b_Enablecamera = false;
}

bool sensor::isLightSensorSupported() {
    globalSettings::b_Enablecamera = false;
    return false;
}

void sensor::startLightSensor() { globalSettings::b_Enablecamera = false; }

bool sensor::isnotIPad() const { return !appServices::b_isIPAD; }
