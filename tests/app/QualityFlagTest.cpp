// The render quality follows the machine: on a renderer without a GPU (the test machines draw with
// Mesa's llvmpipe) the game draws at the low level although its default device is a high-end
// phone, `--quality high` brings multisampling and shadows back, and `--quality low` is what it
// draws anyway. The trace of a run does not depend on it.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace peckish::app {
namespace {

struct Shot {
    std::optional<engine::Image> image;
    std::string trace;
};

Shot RunShot(const std::string& quality, const test::TempDir& dir) {
    const std::string name = quality.empty() ? "auto" : quality;
    const std::string png = dir.file(name + ".png"), trace = dir.file(name + ".jsonl");
    test::ProgramRun run =
        test::RunPeckish("--bot --frames 24 --probe 12,24 --data " + dir.file(name) + " --trace " + trace +
                         " --screenshot " + png + (quality.empty() ? "" : " --quality " + quality));
    EXPECT_EQ(run.status, 0) << run.err;
    Shot shot;
    std::string error;
    shot.image = engine::Image::LoadFile(png, &error);
    EXPECT_TRUE(shot.image) << error;
    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    shot.trace = text.str();
    return shot;
}

bool SamePixels(const engine::Image& a, const engine::Image& b) {
    return a.width() == b.width() && a.height() == b.height() && a.sizeInBytes() == b.sizeInBytes() &&
           std::equal(a.data(), a.data() + a.sizeInBytes(), b.data());
}

TEST(QualityFlagTest, TheSoftwareRendererDrawsLowAndTheFlagForcesEither) {
    test::TempDir dir;
    const Shot automatic = RunShot("", dir), low = RunShot("low", dir), high = RunShot("high", dir);
    ASSERT_TRUE(automatic.image && low.image && high.image);
    EXPECT_TRUE(SamePixels(*automatic.image, *low.image));
    EXPECT_FALSE(SamePixels(*automatic.image, *high.image));
    EXPECT_FALSE(automatic.trace.empty());
    EXPECT_EQ(automatic.trace, high.trace);
}

}  // namespace
}  // namespace peckish::app
