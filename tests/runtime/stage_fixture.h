#pragma once
// A stage on a virtual clock with a driver and a recording sound sink.

#include <gtest/gtest.h>

#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/display/stage_driver.h"

namespace rt::test {

class StageTest : public ::testing::Test {
protected:
    StageTest() : stage(std::make_unique<VirtualClock>(), StageOptions{320, 480, 24, 42}), driver(stage) {
        stage.setSoundSink(&sounds);
    }
    // Makes a clip of the library and puts it on the stage.
    std::shared_ptr<Clip> show(const std::shared_ptr<const Library>& lib, const std::string& symbol) {
        auto c = lib->makeClip(symbol);
        stage.root()->addChild(c);
        return c;
    }

    RecordingSoundSink sounds;
    Stage stage;
    StageDriver driver;
};

}  // namespace rt::test
