// Motion between physics steps: the picture draws moving bodies and the camera between the last two
// fixed steps, which leaves the game itself alone (a bot run's trace is the same byte for byte with
// and without it) and moves the picture on every frame of a flight, also the frames in which no
// physics step ran.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace peckish {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

engine::Image Load(const std::string& path) {
    std::string error;
    std::optional<engine::Image> image = engine::Image::LoadFile(path, &error);
    EXPECT_TRUE(image) << error;
    return image ? std::move(*image) : engine::Image();
}

// Pixels that differ between two shots inside x in [x0, x1), all rows.
int Differing(const engine::Image& a, const engine::Image& b, int x0, int x1) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = x0; x < x1; ++x) {
            const engine::Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            n += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    }
    return n;
}

TEST(MotionTest, ABotRunTracesTheSameWithAndWithoutDrawingBetweenSteps) {
    // In a window on a virtual display every frame is drawn (an offscreen run draws only the frames it
    // writes), so the draw poses are worked out on every frame of the run.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    for (const char* run : {"between", "stepped"}) {
        const std::string flags = std::string(run) == "stepped" ? " --no-interpolation" : "";
        // The low-end phone's quality level draws fastest.
        const std::string cmd = "xvfb-run -a -s '-screen 0 1280x1024x24' " + std::string(PECKISH_BINARY_DIR) +
                                "/app/peckish --bot --frames 200 --device phone-low --probe all --data " +
                                dir.file(run) + " --trace " + dir.file(std::string(run) + ".jsonl") +
                                " --screenshot " + dir.file(std::string(run) + ".png") + flags +
                                " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << run;
    }
    const std::string between = ReadFile(dir.file("between.jsonl"));
    // The run went through flights, pecks and a finish, with the camera following.
    EXPECT_NE(between.find("BallSate_JumpToFloor"), std::string::npos);
    EXPECT_NE(between.find("GAME_GRADE"), std::string::npos);
    EXPECT_EQ(between, ReadFile(dir.file("stepped.jsonl")));
}

TEST(MotionTest, TwoFramesOfAFlightDifferAlsoWhenNoPhysicsStepRanBetweenThem) {
    test::TempDir dir;
    std::ofstream(dir.file("launch.txt"))
        << "5 press 270 420\n7 move 270 330\n9 move 270 250\n12 release 270 250\n";
    // At 60 frames a second over 50 steps a second, frame 31 runs no physics step: frames 30 and 31
    // are written by one run.
    auto shots = [&](bool stepped) {
        const std::string name = stepped ? "stepped" : "between";
        test::ProgramRun r = test::RunPeckish(
            "--frames 31 --screenshot-frames 30 --script " + dir.file("launch.txt") +
            " --device phone-low --data " + dir.file("d" + name) + " --trace " + dir.file(name + ".jsonl") +
            " --screenshot " + dir.file(name + ".png") + (stepped ? " --no-interpolation" : ""));
        EXPECT_EQ(r.status, 0) << r.err;
        return std::pair{Load(dir.file(name + "-30.png")), Load(dir.file(name + ".png"))};
    };
    const auto [a, b] = shots(false);
    const std::string trace = ReadFile(dir.file("between.jsonl"));
    ASSERT_NE(trace.find(R"("frame":12,"event":"ball","state":"BallState_Run")"), std::string::npos) << trace;
    EXPECT_EQ(trace.find(R"("event":"ball","state":"BallState_AddForce")", trace.find("BallState_Run")),
              std::string::npos);
    // The scenery left of the tower moves with the camera only: on screen it scrolls every frame.
    EXPECT_GT(Differing(a, b, 0, 140), 500);
    // Drawn where the last step left things, the same two frames show it standing still: this is
    // what the check above would miss.
    const auto [c, d] = shots(true);
    EXPECT_EQ(Differing(c, d, 0, 140), 0);
}

}  // namespace
}  // namespace peckish
