// A newcomer's start: the game's scene started on a chosen level, a terminal that shows warnings and
// errors (everything with --verbose), and a clear word when there is no display for the window.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/io/PreferenceStore.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace peckish::app {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(StartTest, TheGamesSceneWithALevelStartsTheGameThereAsASavedLevelWould) {
    test::TempDir dir;
    test::ProgramRun run = test::RunPeckish("--headless --frames 30 --scene Scenes/Main --level 7 --data " +
                                            dir.file("data") + " --trace " + dir.file("t"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string trace = ReadAll(dir.file("t"));
    EXPECT_NE(trace.find(R"({"frame":1,"event":"bus","id":4097,"name":"GAME_LEVEL_START","payload":[7]})"),
              std::string::npos);
    EXPECT_EQ(trace.find(R"("name":"GAME_LEVEL_START","payload":[1])"), std::string::npos);
    engine::PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.file("data")));
    EXPECT_EQ(store.GetInt("unlockLevel"), 7);
    EXPECT_EQ(store.GetInt("_currentEnterLv"), 7);
}

TEST(StartTest, TheTerminalShowsWarningsAndErrorsAndEverythingWhenVerbose) {
    // The ad layer's start-up lines are plain ones; an "ad close" with no ad showing is a warning.
    test::TempDir dir;
    std::ofstream(dir.file("s.txt")) << "5 ad close\n";
    const std::string common = "--headless --frames 400 --script " + dir.file("s.txt") + " ";
    test::ProgramRun quiet = test::RunPeckish(common);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("[Log]"), std::string::npos) << quiet.err;
    EXPECT_NE(quiet.err.find("[Warning] " + dir.file("s.txt") + ":1: ad close: no ad is showing"),
              std::string::npos)
        << quiet.err;
    test::ProgramRun verbose = test::RunPeckish(common + "--verbose");
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_NE(verbose.err.find("[Log] VQ_AdsSDK"), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find("[Warning]"), std::string::npos) << verbose.err;
}

TEST(StartTest, WithNoDisplayTheWindowSaysSoInOneLineAndSuggestsAWayToPlay) {
    test::TempDir dir;
    test::ProgramRun run =
        test::RunPeckish("--data " + dir.file("data"), "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(run.status, 1);
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("xvfb-run"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("data"))) << "nothing was started";
}

}  // namespace
}  // namespace peckish::app
