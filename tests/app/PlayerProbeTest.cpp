// The program's --probe flag on the player demo: a trace line of the bird and the camera after each
// chosen frame, and the ball's state changes in the same trace.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/runner/Options.h"
#include "engine/render/Image.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace peckish::app {
namespace {

// Hides the call into test::RunPeckish and gives back its status, so a test can compare it in
// place. The error text is copied only when the caller passes `err`, and it replaces what was
// there, also after a run that succeeded.
int RunPeckish(const std::string& args, std::string* err = nullptr) {
    test::ProgramRun run = test::RunPeckish(args);
    if (err) *err = run.err;
    return run.status;
}

// Keeps the file's order, which the tests rely on when they index the result. A file that cannot
// be opened gives an empty vector, so a missing trace shows up as a wrong count.
std::vector<nlohmann::json> Lines(const std::string& path, const std::string& event) {
    std::ifstream in(path);
    std::vector<nlohmann::json> out;
    std::string line;
    while (std::getline(in, line)) {
        // With exceptions turned off, a line that is not valid JSON comes back as a discarded
        // value and is skipped.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("event", "") == event) out.push_back(j);
    }
    return out;
}

TEST(PlayerProbeTest, ChosenFramesGetTheBirdAndTheCameraAndStateChangesAreTraced) {
    test::TempDir dir;
    // The drag is 480 - 400 = 80 pixels. The probed frames fall around it: 3 before the press, 7
    // between the move and the release, 12 after the release.
    std::ofstream(dir.file("s.txt")) << "5 press 270 480\n6 move 270 400\n8 release 270 400\n";
    // The list is out of order and names 7 twice, yet the trace must hold three probes in frame
    // order: 3, 7, 12.
    ASSERT_EQ(RunPeckish("--headless --scene Scenes/PlayerDemo --frames 20 --script " + dir.file("s.txt") +
                         " --trace " + dir.file("t") + " --probe 7,3,12,7"),
              0);
    std::vector<nlohmann::json> probes = Lines(dir.file("t"), "probe");
    ASSERT_EQ(probes.size(), 3u);
    EXPECT_EQ(probes[0]["frame"], 3);
    EXPECT_EQ(probes[0]["state"], "BallState_Start");
    EXPECT_EQ(probes[1]["state"], "BallState_AddForce");
    EXPECT_EQ(probes[2]["frame"], 12);
    EXPECT_EQ(probes[2]["state"], "BallState_Run");
    EXPECT_GT(probes[2]["velocity"][1].get<double>(), 0);
    EXPECT_GT(probes[2]["position"][1].get<double>(), probes[0]["position"][1].get<double>());
    EXPECT_EQ(probes[0]["fieldOfView"], 60.0);
    EXPECT_EQ(probes[1]["targetFOV"], 135.0);  // 80 pixels of drag: 60 + 80 - 5
    for (const char* key : {"currentScore", "showScore", "MinY", "cameraPosition"})
        EXPECT_TRUE(probes[2].contains(key)) << key;
    std::vector<std::string> states;
    for (const nlohmann::json& j : Lines(dir.file("t"), "ball"))
        states.push_back(j["state"]);
    // The whole list is compared, so an extra or repeated change fails too. BallState_Start, which
    // the probe of frame 3 reports, gets no line of its own here.
    EXPECT_EQ(states, (std::vector<std::string>{"BallState_AddForce", "BallState_Run"}));

    ASSERT_EQ(RunPeckish("--headless --scene Scenes/PlayerDemo --frames 4 --trace " + dir.file("all") +
                         " --probe all"),
              0);
    EXPECT_EQ(Lines(dir.file("all"), "probe").size(), 4u);
}

TEST(PlayerProbeTest, TheFrameListIsCheckedAndNeedsATrace) {
    bool all = false;
    std::vector<int64_t> frames;
    // The parsed list comes back sorted and without duplicates: 30,5,30 becomes 5,30.
    EXPECT_TRUE(ParseProbe("30,5,30", &all, &frames));
    EXPECT_EQ(frames, (std::vector<int64_t>{5, 30}));
    // Frames count from 1, so 0 is refused like a negative number. An empty item is refused
    // wherever it stands, and `all` cannot be mixed with numbers.
    for (const char* bad : {"", "0", "1,,2", "-3", "x", "1,", "all,1"})
        EXPECT_FALSE(ParseProbe(bad, &all, &frames)) << bad;
    std::string err;
    EXPECT_EQ(RunPeckish("--headless --frames 2 --probe 1", &err), 2);
    EXPECT_NE(err.find("--trace"), std::string::npos) << err;
    // A trace is given this time, so the status 2 comes from the malformed `1x`.
    EXPECT_EQ(RunPeckish("--headless --frames 2 --trace /dev/null --probe 1x", &err), 2);
}

TEST(PlayerProbeTest, AScreenshotRunProbesEveryFrameItRunsAndEndsBeforeAQuitLine) {
    test::TempDir dir;
    std::ofstream(dir.file("quit.txt")) << "4 quit\n";
    const std::string common = "--scene Scenes/PlayerDemo --frames 6 --probe all --data " + dir.file("data");
    std::string err;
    ASSERT_EQ(
        RunPeckish(common + " --trace " + dir.file("all") + " --screenshot " + dir.file("all.png"), &err), 0)
        << err;
    std::vector<int> frames;
    for (const nlohmann::json& j : Lines(dir.file("all"), "probe"))
        frames.push_back(j["frame"]);
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // The window is closed before frame 4 runs, as in every mode; the shot is of frame 3.
    ASSERT_EQ(RunPeckish(common + " --trace " + dir.file("quit") + " --script " + dir.file("quit.txt") +
                             " --screenshot " + dir.file("quit.png"),
                         &err),
              0)
        << err;
    // The vector still holds the first run's six frames.
    frames.clear();
    for (const nlohmann::json& j : Lines(dir.file("quit"), "probe"))
        frames.push_back(j["frame"]);
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3}));
    // The run stopped short of its --frames 6, and the screenshot must be written all the same.
    EXPECT_TRUE(engine::Image::LoadFile(dir.file("quit.png"), &err)) << err;
}

}  // namespace
}  // namespace peckish::app

namespace peckish::app {
namespace {

// Pixels of the box of `half` around (x, y) that stand out from the wall sampled at (wallX, y).
int StandOut(const engine::Image& image, int x, int y, int half, int wallX) {
    // The reference is taken from the same row as the box's centre, so wallX must be a column
    // where that row shows bare wall.
    const engine::Color wall = image.GetPixel(wallX, y);
    int count = 0;
    // Both ends are included, so the box is 2 * half + 1 pixels wide: 45 x 45 = 2025 for a half of
    // 22. Nothing is clamped here; the caller keeps the box inside the image.
    for (int py = y - half; py <= y + half; ++py) {
        for (int px = x - half; px <= x + half; ++px) {
            const engine::Color c = image.GetPixel(px, py);
            const float d = std::fabs(c.r - wall.r) + std::fabs(c.g - wall.g) + std::fabs(c.b - wall.b);
            // The three channels' differences are added up: 0.2 + 0.1 + 0.05 = 0.35 counts, while
            // 0.05 in each, 0.15 in all, does not.
            count += d > 0.3f;
        }
    }
    return count;
}

TEST(PlayerScreenshotTest, TheBirdHangsInFrontOfTheStartBlockWhereTheCameraSeesIt) {
    test::TempDir dir;
    std::string png = dir.file("hang.png");
    std::string err;
    ASSERT_EQ(RunPeckish("--scene Scenes/PlayerDemo --frames 30 --screenshot " + png, &err), 0) << err;
    std::string error;
    std::optional<engine::Image> image = engine::Image::LoadFile(png, &error);
    ASSERT_TRUE(image) << error;
    // The body (radius 0.5 at (0, 4, 0)) seen from the demo camera's start pose is about 70 pixels
    // across around (270, 295), bottom-left origin; the wall is plain wood to its left.
    EXPECT_GT(StandOut(*image, 270, 295, 22, 180), 1000);
    // The control for the check above: this box spans x 158 to 202, short of the bird's left edge
    // near 235, so it must match its own centre pixel almost everywhere.
    EXPECT_LT(StandOut(*image, 180, 295, 22, 180), 100);
}

}  // namespace
}  // namespace peckish::app
