#pragma once
// Scenes for the golden images, built with the core API in a 320 x 480 reference frame.
// The caller scales `art` to the stage (vector art is drawn at the display's resolution).

#include <functional>
#include <string>
#include <vector>

#include "runtime/display/container.h"
#include "runtime/display/stage.h"
#include "runtime/media/render/renderer.h"

namespace rt::test {

struct Scene {
    std::string name;
    // Builds the scene into `art`, which is on `stage` already scaled; may set up `renderer`.
    std::function<void(Stage& stage, Container& art, Renderer& renderer)> build;
};

const std::vector<Scene>& goldenScenes();

// The reference frame's scale on a stage of w x h: the largest that fits.
double sceneScale(int w, int h);

}  // namespace rt::test
