// Motion between physics steps: the picture draws moving bodies and the camera between the last two
// fixed steps, which leaves the game itself alone (a bot run's trace is the same byte for byte with
// and without it) and moves the picture on every frame of a flight, also the frames in which no
// physics step ran.

#include <gtest/gtest.h>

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
    test::TempDir dir;
    for (const char* run : {"between", "stepped"}) {
        const std::string flags = std::string(run) == "stepped" ? " --no-interpolation" : "";
        // The low-end phone's quality level draws fastest.
        test::ProgramRun r =
            test::RunPeckish("--bot --frames 200 --device phone-low --probe all --data " + dir.file(run) +
                             " --trace " + dir.file(std::string(run) + ".jsonl") + " --screenshot " +
                             dir.file(std::string(run) + ".png") + flags);
        ASSERT_EQ(r.status, 0) << r.err;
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
    // At 60 frames a second over 50 steps a second, frame 31 runs no physics step.
    auto shot = [&](int frames, bool stepped) {
        const std::string flags = stepped ? " --no-interpolation" : "";
        const std::string name = std::to_string(frames) + (stepped ? "stepped" : "");
        test::ProgramRun r =
            test::RunPeckish("--frames " + std::to_string(frames) + " --script " + dir.file("launch.txt") +
                             " --device phone-low --data " + dir.file("d" + name) + " --trace " +
                             dir.file(name + ".jsonl") + " --screenshot " + dir.file(name + ".png") + flags);
        EXPECT_EQ(r.status, 0) << r.err;
        return Load(dir.file(name + ".png"));
    };
    const engine::Image a = shot(30, false), b = shot(31, false);
    const std::string trace = ReadFile(dir.file("31.jsonl"));
    ASSERT_NE(trace.find(R"("frame":12,"event":"ball","state":"BallState_Run")"), std::string::npos) << trace;
    EXPECT_EQ(trace.find(R"("event":"ball","state":"BallState_AddForce")", trace.find("BallState_Run")),
              std::string::npos);
    // The scenery left of the tower moves with the camera only: on screen it scrolls every frame.
    EXPECT_GT(Differing(a, b, 0, 140), 500);
    // Drawn where the last step left things, the same two frames show it standing still: this is
    // what the check above would miss.
    EXPECT_EQ(Differing(shot(30, true), shot(31, true), 0, 140), 0);
}

}  // namespace
}  // namespace peckish
