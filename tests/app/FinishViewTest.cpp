// The finish as the player sees it, from the bot's runs with a probe line every frame: the final jump
// lasts at most two seconds with the bird on screen all the while, and when the camera's swing to
// the chest ends the chest stands in the middle half of the screen.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace peckish {
namespace {

// The default device profile's screen (the simulated high-end phone), in pixels.
constexpr double kWidth = 1080, kHeight = 1920;
constexpr double kFrame = 1.0 / 60;

// One level's finish, read from the probe lines.
struct Finish {
    int level = 0;
    int jumpFrames = 0;  // frames from the end point to the landing
    bool birdAlwaysOnScreen = true;
    std::optional<std::pair<double, double>> chest;  // chestScreen when the swing ended
};

std::vector<Finish> Finishes(const std::string& trace) {
    std::vector<Finish> out;
    std::ifstream in(trace);
    std::string line, state;
    int level = 0;
    Finish current;
    int64_t jumpStart = -1;
    while (std::getline(in, line)) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) continue;
        const std::string event = j.value("event", "");
        if (event == "bus" && j.value("name", "") == "GAME_LEVEL_START") level = j["payload"][0];
        if (event != "probe" || !j.contains("state")) continue;
        const std::string now = j["state"];
        const int64_t frame = j["frame"];
        if (now == "BallSate_JumpToFloor") {
            if (state != now) {
                current = Finish{level};
                jumpStart = frame;
            }
            // No ballScreen: the bird is behind the camera.
            if (!j.contains("ballScreen")) {
                current.birdAlwaysOnScreen = false;
            } else {
                const double x = j["ballScreen"][0], y = j["ballScreen"][1];
                if (x < 0 || x > kWidth || y < 0 || y > kHeight) current.birdAlwaysOnScreen = false;
            }
        } else if (state == "BallSate_JumpToFloor" && jumpStart >= 0) {
            current.jumpFrames = static_cast<int>(frame - jumpStart);
        }
        if (now == "BallState_GetBonus" && state != now && jumpStart >= 0) {
            if (j.contains("chestScreen")) current.chest = {{j["chestScreen"][0], j["chestScreen"][1]}};
            out.push_back(current);
            jumpStart = -1;
        }
        state = now;
    }
    return out;
}

// Plays `frames` frames with the bot from `level` on and returns the finishes it made.
std::vector<Finish> PlayFrom(int level, int frames) {
    test::TempDir dir;
    std::ofstream(dir.file("prefs.json"))
        << "{\"unlockLevel\": " << level << ", \"_currentEnterLv\": " << level << "}";
    const test::ProgramRun run =
        test::RunPeckish("--headless --bot --device phone --frames " + std::to_string(frames) + " --prefs " +
                         dir.file("prefs.json") + " --trace " + dir.file("t.jsonl") + " --probe all");
    EXPECT_EQ(run.status, 0);
    return Finishes(dir.file("t.jsonl"));
}

void ExpectChestInTheMiddleHalf(const Finish& f) {
    SCOPED_TRACE("level " + std::to_string(f.level));
    ASSERT_TRUE(f.chest.has_value()) << "no chestScreen when the swing ended";
    const auto [x, y] = *f.chest;
    EXPECT_GE(x, kWidth / 4);
    EXPECT_LE(x, kWidth * 3 / 4);
    EXPECT_GE(y, kHeight / 4);
    EXPECT_LE(y, kHeight * 3 / 4);
}

TEST(FinishViewTest, TheChestStandsInTheMiddleOfTheScreenWhenTheSwingEnds) {
    for (int level : {1, 21, 50, 100, 150, 200}) {
        std::vector<Finish> finishes = PlayFrom(level, 7200);
        ASSERT_FALSE(finishes.empty()) << "the bot did not finish level " << level;
        EXPECT_EQ(finishes[0].level, level);
        ExpectChestInTheMiddleHalf(finishes[0]);
    }
}

TEST(FinishViewTest, TenMinutesOfPlayKeepEveryFinishShortAndInView) {
    std::vector<Finish> finishes = PlayFrom(1, 36000);
    // The bot passes a level in well under half a minute: a run with few finishes proves little.
    ASSERT_GE(finishes.size(), 30u);
    for (const Finish& f : finishes) {
        SCOPED_TRACE("level " + std::to_string(f.level));
        EXPECT_GT(f.jumpFrames, 0);
        // Two seconds at most; the landing comes in the frame the jump's time runs out.
        EXPECT_LE(f.jumpFrames * kFrame, 2.0 + kFrame);
        EXPECT_TRUE(f.birdAlwaysOnScreen);
        ExpectChestInTheMiddleHalf(f);
    }
}

}  // namespace
}  // namespace peckish
