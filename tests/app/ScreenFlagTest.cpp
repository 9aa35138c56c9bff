// The program's --screen NAME: the screen opens after start-up over the level, as a screenshot shows;
// a name no screen has is refused before anything runs.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <optional>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace peckish::app {
namespace {

int RunPeckish(const std::string& args, std::string* err) {
    test::ProgramRun run = test::RunPeckish(args);
    *err += run.err;
    return run.status;
}

std::optional<engine::Image> Shot(const std::string& screen, const test::TempDir& dir) {
    const std::string png = dir.file(screen + ".png");
    std::string err;
    EXPECT_EQ(RunPeckish("--level 3 --frames 30 --screen " + screen + " --screenshot " + png, &err), 0)
        << err;
    std::string error;
    std::optional<engine::Image> image = engine::Image::LoadFile(png, &error);
    EXPECT_TRUE(image) << error;
    return image;
}

engine::Color FromTop(const engine::Image& image, int x, int y) {
    return image.GetPixel(x, image.height() - 1 - y);
}

TEST(ScreenFlagTest, OpensTheScreenOverTheLevel) {
    test::TempDir dir;
    const std::optional<engine::Image> hud = Shot("MainUI", dir);
    const std::optional<engine::Image> settings = Shot("SettingUI", dir);
    ASSERT_TRUE(hud && settings);
    // The HUD: the settings button's blue in the bottom-right corner, the sky unchanged at the left.
    const engine::Color button = FromTop(*hud, 430, 829);
    EXPECT_GT(button.b, 0.7f);
    EXPECT_LT(button.r, 0.35f);
    // The settings in its place: the white panel in the middle, the game dimmed around it, and no
    // HUD button below.
    const engine::Color panel = FromTop(*settings, 100, 460);
    EXPECT_GT(panel.r + panel.g + panel.b, 2.9f);
    const engine::Color corner = FromTop(*settings, 430, 829);
    EXPECT_LT(corner.r + corner.g + corner.b, 1.2f);
    EXPECT_LT(corner.b, button.b - 0.3f);
}

TEST(ScreenFlagTest, AnUnknownScreenIsRefused) {
    std::string err;
    EXPECT_EQ(RunPeckish("--headless --frames 2 --screen NoSuchUI", &err), 2);
    EXPECT_NE(err.find("--screen: no screen is called \"NoSuchUI\""), std::string::npos) << err;
}

}  // namespace
}  // namespace peckish::app
