// The main of every test binary: GoogleTest, with the world's check after every frame of every test.
// A broken invariant fails the running test, once, with what is broken. Programs the tests start
// (the game, headless) run the same check: they inherit PECKISH_CHECK_WORLD.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/io/Time.h"
#include "engine/scene/World.h"

namespace {

bool g_reported = false;  // the running test has had its failure: a broken world stays broken

class WorldCheckListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { g_reported = false; }
};

void ReportBrokenWorld(const engine::World&, const std::vector<std::string>& problems) {
    if (g_reported) return;
    g_reported = true;
    std::string text;
    for (const std::string& p : problems)
        text += "\n  " + p;
    ADD_FAILURE() << "the world check failed after frame " << engine::Time::frameCount() << ":" << text;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new WorldCheckListener);
    engine::World::ValidateEveryFrame(ReportBrokenWorld);
    setenv("PECKISH_CHECK_WORLD", "1", 0);
    return RUN_ALL_TESTS();
}
