// Recording a run and replaying it headless: the replay writes the same trace, byte for byte, and
// leaves the same saved data, for a headless bot run and for a scripted session in the window.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "app/runner/Options.h"
#include "app/runner/Script.h"
#include "engine/io/PreferenceStore.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace peckish::app {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The saved data of a data folder, as one JSON object.
std::string StoreOf(const std::string& folder) {
    engine::PreferenceStore store;
    store.Open(folder);
    std::string json = store.ToJson();
    store.Close();
    return json;
}

void ExpectSameRun(const test::TempDir& dir, const std::string& recorded) {
    test::ProgramRun replay =
        test::RunPeckish("--headless --replay " + dir.file("run.rec") + " --trace " +
                         dir.file("replayed.jsonl") + " --data " + dir.file("replayed"));
    ASSERT_EQ(replay.status, 0) << replay.err;
    const std::string original = ReadAll(dir.file("recorded.jsonl"));
    ASSERT_FALSE(original.empty());
    EXPECT_TRUE(original == ReadAll(dir.file("replayed.jsonl"))) << "the traces differ";
    EXPECT_EQ(StoreOf(recorded), StoreOf(dir.file("replayed")));
    // The analytics file, with its wall-clock times, too (both folders were new).
    EXPECT_EQ(ReadAll(recorded + "/analytics.jsonl"), ReadAll(dir.file("replayed") + "/analytics.jsonl"));
}

TEST(ReplayTest, AHeadlessBotRunFromASeededStoreReplaysExactly) {
    test::TempDir dir;
    std::ofstream(dir.file("prefs.json")) << R"({"Coin": 250, "LOCAL_KEY_MUSIC": 0.35})";
    // The bot plays; the script adds what a person does besides: a lost focus, typed text, and the
    // back key, which saves and quits.
    std::ofstream(dir.file("s.txt")) << "300 pause\n320 resume\n400 text \"a \\\"b\\\"\"\n2390 key Escape\n";
    test::ProgramRun run = test::RunPeckish(
        "--headless --bot --frames 2400 --seed 5 --device phone-mid --start-time 2026-06-01T22:30:00-04:00"
        " --prefs " +
        dir.file("prefs.json") + " --script " + dir.file("s.txt") + " --data " + dir.file("recorded") +
        " --trace " + dir.file("recorded.jsonl") + " --record " + dir.file("run.rec"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string record = ReadAll(dir.file("run.rec"));
    for (const char* line : {"\nseed 5\n", "\ndevice phone-mid\n", "\nstart-time 2026-06-01T22:30:00-04:00\n",
                             "\n300 pause\n", "\n2390 keydown Escape\n", "\n2390 time "}) {
        EXPECT_NE(record.find(line), std::string::npos) << line;
    }
    EXPECT_NE(record.find("\"Coin\":250"), std::string::npos);
    // The bot's presses are in the record as pointer lines, and the bot does not run in the replay.
    EXPECT_NE(record.find(" press "), std::string::npos);
    ExpectSameRun(dir, dir.file("recorded"));
    EXPECT_NE(StoreOf(dir.file("replayed")).find("\"Coin\":"), std::string::npos);
}

TEST(ReplayTest, AnAdOverlayThatTookTheTapsReplaysExactly) {
    test::TempDir dir;
    // The window's overlays wait for their close button (on the window's 540 x 960): nobody plays for 45 s,
    // the idle interstitial shows, and taps on its close button (the first ones land before its countdown
    // ends) close it.
    std::ofstream script(dir.file("s.txt"));
    script << "ads headless false\n1 screen 540 960 210\n";
    for (int frame = 2800; frame < 3400; frame += 40)
        script << frame << " press 499 919\n" << frame + 2 << " release 499 919\n";
    script.close();
    test::ProgramRun run = test::RunPeckish("--headless --frames 3600 --script " + dir.file("s.txt") +
                                            " --data " + dir.file("recorded") + " --trace " +
                                            dir.file("recorded.jsonl") + " --record " + dir.file("run.rec"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string trace = ReadAll(dir.file("recorded.jsonl"));
    EXPECT_NE(trace.find("InterstitialShownEvent"), std::string::npos);
    EXPECT_NE(trace.find("InterstitialDismissedEvent"), std::string::npos);
    ExpectSameRun(dir, dir.file("recorded"));
}

TEST(ReplayTest, AScriptedWindowSessionReplaysHeadlessExactly) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    test::TempDir dir;
    // A drag and release that launches the bird, a tap that pecks, a second launch, taps on the HUD.
    std::ofstream(dir.file("s.txt"))
        << "40 press 270 420\n42 move 270 380\n44 move 270 340\n50 release 270 340\n"
           "140 press 270 500\n141 release 270 500\n"
           "260 press 270 420\n264 move 270 300\n270 release 270 300\n"
           "330 press 200 600\n332 release 200 600\n";
    const std::string cmd = "xvfb-run -a -s '-screen 0 1280x1024x24' " + std::string(PECKISH_BINARY_DIR) +
                            "/app/peckish --frames 400 --script " + dir.file("s.txt") + " --data " +
                            dir.file("recorded") + " --trace " + dir.file("recorded.jsonl") + " --record " +
                            dir.file("run.rec") + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The window's own clock is in the record: its frames are not all of one length.
    std::string error;
    std::optional<Script> record = Script::Load(dir.file("run.rec"), &error);
    ASSERT_TRUE(record) << error;
    std::set<double> lengths;
    for (const ScriptEvent& e : record->events()) {
        if (e.kind == ScriptEvent::Kind::Time) lengths.insert(e.delta);
    }
    EXPECT_GT(lengths.size(), 2u);
    Options settings;
    ASSERT_TRUE(record->ApplySettings(settings, &error)) << error;
    EXPECT_EQ(settings.adsHeadless, std::optional<bool>(false));
    EXPECT_NE(ReadAll(dir.file("recorded.jsonl")).find(R"("event":"ball","state":"BallState_Run")"),
              std::string::npos);
    ExpectSameRun(dir, dir.file("recorded"));
}

TEST(ReplayTest, AReplayRefusesFlagsThatChangeTheRunAndAFolderWithSavedData) {
    test::TempDir dir;
    // Any seed the flag takes is one the record gives back (-1 is the largest).
    test::ProgramRun run = test::RunPeckish("--headless --frames 30 --seed -1 --data " + dir.file("saved") +
                                            " --record " + dir.file("run.rec"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadAll(dir.file("run.rec")).find("\nseed 18446744073709551615\n"), std::string::npos);
    run = test::RunPeckish("--replay " + dir.file("run.rec") + " --data " + dir.file("again"));
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string saved = StoreOf(dir.file("saved"));
    ASSERT_NE(saved, "{}");
    struct Case {
        std::string args;
        std::string expect;
    };
    const Case cases[] = {
        {"--seed 3", "--seed cannot be given with --replay"},
        {"--bot", "--bot cannot be given with --replay"},
        {"--script " + dir.file("run.rec"), "--script cannot be given with --replay"},
        {"--data " + dir.file("saved"), "holds saved data"},
    };
    for (const Case& c : cases) {
        run = test::RunPeckish("--replay " + dir.file("run.rec") + " " + c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_NE(run.err.find(c.expect), std::string::npos) << c.args << "\n" << run.err;
    }
    EXPECT_EQ(StoreOf(dir.file("saved")), saved);
    // A flag the script also sets, and a record that cannot be written.
    std::ofstream(dir.file("seeded.txt")) << "seed 4\n1 press 1 1\n";
    run = test::RunPeckish("--headless --frames 3 --seed 2 --script " + dir.file("seeded.txt"));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("seeded.txt:1: the script sets what --seed sets"), std::string::npos) << run.err;
    std::ofstream(dir.file("device.txt")) << "seed 1\ndevice tablet\n";
    run = test::RunPeckish("--replay " + dir.file("device.txt"));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("device.txt:2: unknown device \"tablet\""), std::string::npos) << run.err;
    run = test::RunPeckish("--headless --frames 3 --record " + dir.file("no/such/folder/run.rec"));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--record: cannot write"), std::string::npos) << run.err;
}

TEST(ScriptTest, ReadsARecordsSettingsClockAndScreenLines) {
    std::string error;
    auto script = Script::Parse(
        "seed 9\ndevice phone\nstart-time 2026-01-01T00:00:00Z\nads headless false\nprefs {\"a b\": 1.5}\n"
        "1 screen 540 960 210\n1 time 0.016666666666666666 0.0005\n1 keydown Escape\n2 keyup Escape\n"
        "3 text " +
            QuoteToken("a \"quoted\" \\ line\nbreak") + "\n4 quit\n",
        "s", &error);
    ASSERT_TRUE(script) << error;
    Options s;
    ASSERT_TRUE(script->ApplySettings(s, &error)) << error;
    EXPECT_EQ(s.seed, 9u);
    EXPECT_EQ(s.device, "phone");
    EXPECT_EQ(s.startTime, "2026-01-01T00:00:00Z");
    EXPECT_EQ(s.adsHeadless, std::optional<bool>(false));
    EXPECT_EQ(s.prefsJson, "{\"a b\": 1.5}");
    EXPECT_EQ(s.scriptLines.at("prefs"), 5);
    ASSERT_EQ(script->events().size(), 6u);
    EXPECT_EQ(script->events()[0].width, 540);
    EXPECT_EQ(script->events()[0].dpi, 210.0f);
    EXPECT_EQ(script->events()[1].delta, 1.0 / 60.0);  // a double comes back bit for bit
    EXPECT_EQ(script->events()[3].input.type, engine::InputEvent::Type::KeyUp);
    EXPECT_EQ(script->events()[4].input.text, "a \"quoted\" \\ line\nbreak");
    EXPECT_EQ(script->events()[5].kind, ScriptEvent::Kind::Quit);
    EXPECT_EQ(script->lastFrame(), 4);
    EXPECT_TRUE(script->hasClockOrScreen());
    // Every seed the flag takes, -1 being 2^64 - 1.
    auto largest = Script::Parse("seed 18446744073709551615", "s", &error);
    ASSERT_TRUE(largest) << error;
    Options seeded;
    ASSERT_TRUE(largest->ApplySettings(seeded, &error)) << error;
    EXPECT_EQ(seeded.seed, 18446744073709551615u);
    for (const char* bad :
         {"seed x", "seed -1", "seed 18446744073709551616", "seed +1", "seed 1\nseed 2", "prefs [1]",
          "prefs {\"a\":", "1 press 1 1\nseed 3", "ads loud true", "ads manual maybe", "colour blue",
          "1 time 2 0", "1 time 0.1", "1 time 0.1 -1", "1 time 0.1 0\n1 time 0.1 0", "1 screen 0 960 1",
          "1 screen 540 960 0", "1 quit now", "1 keydown"}) {
        EXPECT_FALSE(Script::Parse(bad, "s", &error)) << bad;
    }
}

}  // namespace
}  // namespace peckish::app
