#pragma once
// The cover sensor front end: it decides whether the cover can be sensed on this device,
// owns and starts the light sensor (the front camera), and passes its reports on to the
// cover handler of the current screen, by the name set last. On an iPad, and without a
// camera, nothing is sensed (b_Enablecamera false); the cover is then reached only through
// the shell's cover simulation.

#include <memory>
#include <string>

#include "cover/lightSensor.h"

namespace rt {
class Clip;
}

class sensor {
public:
    // The main animation, which reports go to; no sensing yet.
    explicit sensor(std::weak_ptr<rt::Clip> mcMain) : mcMain(std::move(mcMain)) {}
    ~sensor() { destroy(); }
    sensor(const sensor&) = delete;
    sensor& operator=(const sensor&) = delete;

    // Starts over with a new light sensor (none on an iPad).
    void createLightSensor();
    bool isLightSensorSupported();
    // Starts sampling every 33 ms, once.
    void startLightSensor();
    void setCallbackFunction(const std::string& handlerName);
    // The next decided state is reported even when it repeats the last report.
    void resetSensors();
    // True unless the device counts as an iPad.
    bool isnotIPad() const;
    void destroyLightSensor() { myLightSensor.reset(); }
    void destroy() { destroyLightSensor(); }

    bool hasLightSensor() const { return myLightSensor != nullptr; }

    // The light sensor, or none.
    std::unique_ptr<lightSensor> myLightSensor;
    std::weak_ptr<rt::Clip> mcMain;
    // The handler name the screens set last (a light sensor made later starts from its own
    // default, the menu's).
    std::string callbackName = "checkTheTouchPointMenu";

    static constexpr double samplePeriodMs = 33;
};
