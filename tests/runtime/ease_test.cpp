// Eases against an independent dense walk of the same curve, and against the values CSS
// gives for its named curves.

#include "runtime/display/ease.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ease_reference.h"

namespace rt::test {
namespace {

struct CurveCase {
    const char* what;
    Ease ease;
};

const CurveCase curves[] = {
    {"in", Ease::in()},
    {"out", Ease::out()},
    {"inOut", Ease::inOut()},
    {"css ease", {0.25, 0.1, 0.25, 1}},
    {"overshoot past 1", {0.34, 1.56, 0.64, 1}},
    {"dips below 0", {0.6, -0.28, 0.735, 0.045}},
    // x stands still in the middle of the curve: Newton's step has no slope to follow there.
    {"flat in time at the middle", {1, 0, 0, 1}},
    // Both control points at the ends of time: the curve starts and ends vertical.
    {"vertical at both ends", {0, 1, 1, 0}},
};

TEST(Ease, FollowsTheCurveWithinAMillionth) {
    const double fractions[] = {0.001, 0.01, 0.1, 0.25, 0.3, 0.49, 0.5, 0.51, 0.75, 0.9, 0.99, 0.999};
    for (const auto& c : curves) {
        const EaseReference reference(c.ease);
        for (double t : fractions) EXPECT_NEAR(c.ease.at(t), reference.at(t), 1e-6) << c.what << " at " << t;
    }
}

TEST(Ease, NamedCurvesGiveTheValuesOfCss) {
    // Published values of CSS's ease-in, ease-out and ease-in-out.
    struct Known {
        Ease ease;
        double t, value;
    };
    const Known known[] = {
        {Ease::in(), 0.5, 0.315357},    {Ease::in(), 0.25, 0.093465}, {Ease::out(), 0.5, 0.684643},
        {Ease::out(), 0.75, 0.906535},  {Ease::inOut(), 0.5, 0.5},    {Ease::inOut(), 0.25, 0.129162},
        {Ease::inOut(), 0.9, 0.980278},
    };
    for (const auto& k : known) {
        EXPECT_NEAR(k.ease.at(k.t), k.value, 1e-6) << k.t;
        EXPECT_NEAR(EaseReference(k.ease).at(k.t), k.value, 1e-6) << "the reference itself, at " << k.t;
    }
}

TEST(Ease, EndsAreExactAndTimeOutsideIsClamped) {
    for (const auto& c : curves) {
        EXPECT_EQ(c.ease.at(0), 0) << c.what;
        EXPECT_EQ(c.ease.at(1), 1) << c.what;
        EXPECT_EQ(c.ease.at(-0.5), 0) << c.what;
        EXPECT_EQ(c.ease.at(1.5), 1) << c.what;
        EXPECT_EQ(c.ease.at(std::nan("")), 0) << c.what;
    }
    // Linear is the identity, exactly, also when written with other points on the diagonal.
    for (Ease e : {Ease::linear(), Ease{0.3, 0.3, 0.8, 0.8}})
        for (double t : {0.1, 1.0 / 3, 0.7}) EXPECT_EQ(e.at(t), t);
}

}  // namespace
}  // namespace rt::test
