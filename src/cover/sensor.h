#pragma once
// The cover sensor front end: it owns the light sensor (the front camera) and reports a
// decided cover state to the application object by calling the handler named last.
//
// For now there is no light sensor: none is created, none is supported, none starts, and
// camera sensing is reported off (b_Enablecamera false). The handler name is kept, so the
// screens can set it as they will with the light sensor itself.

#include <memory>
#include <string>

namespace rt {
class Clip;
}

class sensor {
public:
    // The main animation, which reports go to.
    explicit sensor(std::weak_ptr<rt::Clip> mcMain) : mcMain(std::move(mcMain)) {}

    void createLightSensor();
    bool isLightSensorSupported();
    void startLightSensor();
    void setCallbackFunction(std::string handlerName) { callbackName = std::move(handlerName); }
    void resetSensors() {}
    // True unless the device counts as an iPad.
    bool isnotIPad() const;
    void destroyLightSensor() {}
    void destroy() { destroyLightSensor(); }

    // Whether a light sensor exists (never, for now).
    bool hasLightSensor() const { return false; }

    std::weak_ptr<rt::Clip> mcMain;
    // The handler the sensor reports to; before any is set, the menu's.
    std::string callbackName = "checkTheTouchPointMenu";
};
