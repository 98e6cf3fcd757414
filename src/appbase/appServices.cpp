/*
 * Routes the app's class-level calls through one static provider pointer, set by install and
 * cleared by the matching installation handle. Quality, random numbers and sounds go straight to
 * the appPlatform's services instead, and do without one that is null.
 */
#include "appbase/appServices.h"

#include <cmath>

#include "appbase/appPlatform.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"
#include "runtime/media/sound/sound_system.h"
#include "runtime/media/render/renderer.h"

appServices::installation& appServices::installation::operator=(installation&& other) noexcept {
    if (this != &other) {
        end();
        provider_ = other.provider_;
        // Emptied so that the moved-from handle's destructor does not uninstall the provider this
        // one now holds.
        other.provider_ = nullptr;
    }
    return *this;
}

void appServices::installation::end() {
    // The two differ once a later install has replaced this provider; ending the older handle then
    // leaves the newer one in place.
    if (provider_ && installed_ == provider_) installed_ = nullptr;
    provider_ = nullptr;
}

appServices::installation appServices::install(appServiceProvider& provider) {
    installed_ = &provider;
    return installation(provider);
}

appServiceProvider& appServices::current() {
    static appServiceProvider defaults;
    return installed_ ? *installed_ : defaults;
}

void appServices::setQuality(bool high, rt::DisplayObject*) {
    if (!b_lowSpecDevice) return;
    if (auto* renderer = appPlatform::get().renderer)
        renderer->setQuality(high ? rt::RenderQuality::High : rt::RenderQuality::Medium);
}

int appServices::generateRandomNumber() {
    auto* stage = appPlatform::get().stage;
    // With no stage the result is 0 on each call; a draw of 0.3 gives 0.6, which rounds to 1.
    const double r = stage ? stage->random().next() : 0.0;
    // Rounding a uniform [0, 2): 0 and 2 a quarter of the time each, 1 half of the time.
    return static_cast<int>(std::lround(r * 2));
}

rt::VoiceHandle appServices::playSound(const std::string& name, int repeats, std::function<void()> onEnd) {
    auto* sound = appPlatform::get().sound;
    if (!sound) return {};
    rt::VoiceOptions options;
    options.repeats = repeats;
    const rt::VoiceId id = sound->play(name, options, std::move(onEnd));
    if (id == 0) {
        rt::log("sound " + name + " does not play");
        return {};
    }
    return {sound->mixer(), id};
}

void appServices::resetClassState() { STORYBOOK_APP_SERVICES_FIELDS(STORYBOOK_RESET_CLASS_FIELD) }
