// The bot playing the whole game headless: ten levels in a row, and a run killed mid-play that
// starts again where it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/PreferenceStore.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace peckish {
namespace {

const std::string kProgram = std::string(PECKISH_BINARY_DIR) + "/app/peckish";

// The complete lines of a trace file, parsed.
std::vector<nlohmann::json> ReadTrace(const std::string& path) {
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    std::string line;
    while (std::getline(in, line)) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) lines.push_back(std::move(j));
    }
    return lines;
}

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kProgram.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, kProgram.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int RunToEnd(const std::vector<std::string>& args) {
    pid_t pid = Spawn(args);
    if (pid < 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool IsBus(const nlohmann::json& j, const char* name) {
    return j.value("event", "") == "bus" && j.value("name", "") == name;
}

TEST(BotRunTest, TheBotPassesTheFirstTenLevelsWithTheirChestBonus) {
    test::TempDir dir;
    const std::string trace = dir.file("t.jsonl");
    ASSERT_EQ(
        RunToEnd({"--headless", "--bot", "--frames", "12000", "--data", dir.file("data"), "--trace", trace}),
        0);
    std::vector<nlohmann::json> lines = ReadTrace(trace);
    // Level by level: its start, the chest payout, its pass, the next level's start.
    size_t at = 0;
    auto find = [&](auto&& match) {
        while (at < lines.size() && !match(lines[at]))
            ++at;
        return at < lines.size();
    };
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(find([&](const nlohmann::json& j) {
            return IsBus(j, "GAME_LEVEL_START") && j["payload"][0] == level;
        }));
        ASSERT_TRUE(find([](const nlohmann::json& j) {
            return j.value("event", "") == "ball" && j.value("state", "") == "BallState_ShowBonusCoin";
        }));
        ASSERT_TRUE(find([](const nlohmann::json& j) { return IsBus(j, "GAME_GET_FREE_COIN"); }));
        EXPECT_GE(lines[at]["payload"][0].get<int>(), 1);
        const std::string passed = "Finishgame0_" + std::to_string(level);
        ASSERT_TRUE(find([&](const nlohmann::json& j) {
            return j.value("event", "") == "analytics" && j.value("name", "") == passed;
        }));
        ASSERT_TRUE(find([&](const nlohmann::json& j) {
            return IsBus(j, "GAME_LEVEL_START") && j["payload"][0] == level + 1;
        }));
    }
}

TEST(BotRunTest, AGameKilledDuringABotRunStartsAgainOnTheSameLevelWithTheSameCoins) {
    test::TempDir dir;
    const std::string data = dir.file("data");
    const std::string trace = dir.file("t.jsonl");
    pid_t pid = Spawn({"--headless", "--bot", "--frames", "100000000", "--data", data, "--trace", trace});
    ASSERT_GT(pid, 0);
    // Let it pass a few levels and start the next, then kill it where it stands. (The pass and the
    // next start are written in one frame, but a kill can fall between the two lines.)
    int passes = 0, started = 0;
    for (int i = 0; i < 600 && (passes < 3 || started <= 3); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        passes = 0;
        for (const nlohmann::json& j : ReadTrace(trace)) {
            passes += j.value("event", "") == "analytics" && j.value("name", "").rfind("Finishgame", 0) == 0;
            if (IsBus(j, "GAME_LEVEL_START")) started = j["payload"][0].get<int>();
        }
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(passes, 3);

    // What the run had reached: the level last started and the coin balance last written. The game
    // saves first and traces after, so the kill can leave the store one change ahead of the trace.
    // The chest's bonus is traced when it is paid but stored with the level passed, so a kill during
    // the payout leaves the store that bonus behind the trace (and the level to play again).
    int level = 0, coins = 0, largestChange = 0, bonus = 0;
    bool levelPassed = false, payout = false;
    for (const nlohmann::json& j : ReadTrace(trace)) {
        if (IsBus(j, "GAME_LEVEL_START")) level = j["payload"][0].get<int>(), levelPassed = false, bonus = 0;
        if (j.value("event", "") == "analytics" &&
            j.value("name", "") == "Finishgame0_" + std::to_string(level))
            levelPassed = true;
        if (j.value("event", "") == "ball") payout = j.value("state", "") == "BallState_ShowBonusCoin";
        if (j.value("event", "") == "coins") {
            coins = j["balance"].get<int>();
            largestChange = std::max(largestChange, j["change"].get<int>());
            if (payout) bonus = j["change"].get<int>();
        }
    }
    ASSERT_GT(level, 3);
    const std::string again = dir.file("again.jsonl");
    ASSERT_EQ(RunToEnd({"--headless", "--frames", "2", "--data", data, "--trace", again}), 0);
    int restarted = 0;
    for (const nlohmann::json& j : ReadTrace(again)) {
        if (IsBus(j, "GAME_LEVEL_START")) {
            restarted = j["payload"][0].get<int>();
            break;
        }
    }
    // The level last started, or the next one when the kill fell between saving it and starting it.
    EXPECT_TRUE(restarted == level || (levelPassed && restarted == level + 1))
        << "restarted on level " << restarted << ", the trace last started level " << level;
    engine::PreferenceStore store;
    ASSERT_TRUE(store.Open(data));
    // Nothing lost but a bonus whose level was not stored as passed; at most the one write the trace
    // had not told yet (the bot buys nothing).
    const int saved = store.GetInt("Coin", -1);
    EXPECT_GE(saved, coins - (restarted == level + 1 ? 0 : bonus));
    EXPECT_LE(saved, coins + largestChange);
}

TEST(BotRunTest, TheShoppingBotBuysEverySkinItsCoinsPayForOnBothPages) {
    test::TempDir dir;
    std::ofstream(dir.file("prefs.json")) << R"({"Coin": 30000})";
    const std::string data = dir.file("data"), trace = dir.file("t.jsonl");
    ASSERT_EQ(RunToEnd({"--headless", "--bot", "--bot-buys-skins", "--frames", "1500", "--prefs",
                        dir.file("prefs.json"), "--data", data, "--trace", trace}),
              0);
    int spent = 0, afterShopping = 0;
    std::set<int> bought;
    for (const nlohmann::json& j : ReadTrace(trace)) {
        if (j.value("event", "") != "purchase") continue;
        spent += j["price"].get<int>();
        afterShopping = j["coins"].get<int>();
        bought.insert(j["skin"].get<int>());
    }
    // Twelve birds on the first page and six tails on the second, the first bird owned from the start.
    EXPECT_EQ(bought.size(), 17u);
    EXPECT_TRUE(bought.count(2001) && bought.count(1012));
    engine::PreferenceStore store;
    ASSERT_TRUE(store.Open(data));
    // All bought at the first level's start, before a coin was picked up; the play went on after.
    EXPECT_EQ(afterShopping, 30000 - spent);
    EXPECT_GE(store.GetInt("Coin"), afterShopping);
    const nlohmann::json owned = nlohmann::json::parse(store.GetString("CollectStatusTable"));
    EXPECT_EQ(owned["keys"].size(), 18u);
}

TEST(BotRunTest, ASecondCopyOnTheSameDataFolderIsTurnedAwayUntilTheFirstIsGone) {
    test::TempDir dir;
    const std::string data = dir.file("data");
    const std::string trace = dir.file("t.jsonl");
    pid_t first = Spawn({"--headless", "--bot", "--frames", "100000000", "--data", data, "--trace", trace});
    ASSERT_GT(first, 0);
    // The first copy is under way once its trace shows the level.
    bool started = false;
    for (int i = 0; i < 400 && !started; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (const nlohmann::json& j : ReadTrace(trace))
            started = started || IsBus(j, "GAME_LEVEL_START");
    }
    ASSERT_TRUE(started);

    test::ProgramRun second = test::RunPeckish("--headless --frames 5 --data " + data);
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "peckish: the data folder " + data + " is in use by another copy of the game\n");

    // Killed, the first copy leaves its lock file behind, but not the lock.
    kill(first, SIGKILL);
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_TRUE(std::ifstream(data + "/peckish.lock").good());
    test::ProgramRun third = test::RunPeckish("--headless --frames 5 --data " + data);
    EXPECT_EQ(third.status, 0) << third.err;
}

}  // namespace
}  // namespace peckish
