// Golden images of the drawing features, each scene at a phone and a tablet size.
// Tolerance (golden.h): a channel may differ by up to 8, on at most 0.5 % of the pixels.

#include "golden.h"
#include "render_fixture.h"
#include "render_scenes.h"

namespace rt::test {
namespace {

struct GoldenCase {
    const Scene* scene;
    int width, height;
};

std::vector<GoldenCase> goldenCases() {
    std::vector<GoldenCase> cases;
    for (auto& scene : goldenScenes())
        for (auto [w, h] : {std::pair{320, 480}, std::pair{768, 1024}}) cases.push_back({&scene, w, h});
    return cases;
}

class RenderGolden : public RenderTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(RenderGolden, MatchesGoldenImage) {
    const GoldenCase& c = GetParam();
    makeStage(c.width, c.height);
    auto art = std::make_shared<Container>();
    art->setScale(sceneScale(c.width, c.height));
    root().addChild(art);
    c.scene->build(*stage, *art, renderer);
    render();
    EXPECT_TRUE(matchesGolden(
        frame, "render/" + c.scene->name + "_" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Scenes, RenderGolden, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             return info.param.scene->name + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace rt::test
