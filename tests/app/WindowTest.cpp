// The game in its window on a virtual display: it starts on the HUD and a level, takes a scripted
// drag and release that launches the bird, and closes cleanly.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/TempDir.h"

namespace peckish {
namespace {

bool Bluish(const engine::Color& c) {
    return c.b > c.r + 0.15f && c.b > 0.45f;
}
bool Gold(const engine::Color& c) {
    return c.r > 0.8f && c.g > 0.55f && c.b < 0.4f;
}

TEST(WindowTest, TheGameStartsInItsWindowTakesADragAndReleaseAndClosesCleanly) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    std::ofstream(dir.file("s.txt"))
        << "30 press 270 420\n32 move 270 380\n34 move 270 340\n40 release 270 340\n";
    const std::string shot = dir.file("shot.png");
    const std::string trace = dir.file("t.jsonl");
    const std::string cmd = "xvfb-run -a -s '-screen 0 1280x1024x24' " + std::string(PECKISH_BINARY_DIR) +
                            "/app/peckish --frames 60 --data " + dir.file("data") + " --script " +
                            dir.file("s.txt") + " --trace " + trace + " --screenshot " + shot +
                            " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    std::ifstream in(trace);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(R"("name":"GAME_LEVEL_START","payload":[1])"), std::string::npos);
    EXPECT_NE(text.str().find(R"("frame":40,"event":"ball","state":"BallState_Run")"), std::string::npos);

    std::string error;
    std::optional<engine::Image> image = engine::Image::LoadFile(shot, &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width(), 540);
    // The first row is the bottom one. The HUD over the level in flight: the coin of the coin pill at
    // the top right, the current level's badge at the top left, the sky behind.
    auto at = [&](int x, int yFromTop) { return image->GetPixel(x, image->height() - 1 - yFromTop); };
    EXPECT_TRUE(Gold(at(385, 40))) << at(385, 40).r << " " << at(385, 40).g << " " << at(385, 40).b;
    EXPECT_TRUE(Bluish(at(75, 110)));
    EXPECT_TRUE(Bluish(at(20, 20)));
}

}  // namespace
}  // namespace peckish
