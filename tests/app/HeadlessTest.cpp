// The program in headless mode: repeatable traces, scripts and flags.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner/Options.h"
#include "app/runner/Script.h"
#include "engine/io/PreferenceStore.h"
#include "engine/render/Image.h"
#include "tests/support/ContentOverlay.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace peckish::app {
namespace {

// Runs the built program as a child process through test::RunPeckish and judges it from outside:
// by exit status, error text, trace, screenshots and the preference store it leaves behind. A
// typical test writes its inputs into a fresh TempDir, builds a flag string, runs the program and
// then reads the outputs back. In these tests status 0 is a run that went through, 1 a run that
// stopped or could not write its output, and 2 flags or input files that were refused. The last
// three tests call the option and script parsers directly instead.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    // A missing or empty file gives an empty string, not an error, so a caller has to look for
    // text that must be there as well.
    s << in.rdbuf();
    return s.str();
}

// The two runs differ only in the trace path, so a wall-clock time, a random seed or an address
// that reached the trace would show up as a difference.
TEST(HeadlessTest, SameFlagsAndScriptGiveTheSameTraceByteForByte) {
    test::TempDir dir;
    // Each script line opens with the frame it acts in. The frames must not go backwards, or the
    // parser refuses the script.
    std::ofstream(dir.file("s.txt"))
        << "# a drag and a release\n1 press 270 480\n2 move 270 400\n"
           "30 release 270 300\n40 key A\n50 text \"hi\"\n60 pause\n61 resume\n70 key Escape\n";
    // Ends in "--trace " with its space, so that each run only appends its own path.
    std::string common = "--headless --frames 600 --script " + dir.file("s.txt") + " --trace ";
    ASSERT_EQ(test::RunPeckish(common + dir.file("t1")).status, 0);
    ASSERT_EQ(test::RunPeckish(common + dir.file("t2")).status, 0);
    std::string t1 = ReadAll(dir.file("t1"));
    EXPECT_EQ(t1, ReadAll(dir.file("t2")));
    // Compares the exact text of the line, so key order and number format count too: the script's
    // 270 must come out as 270.0.
    EXPECT_NE(t1.find(R"({"frame":1,"event":"input","type":"press","x":270.0,"y":480.0})"),
              std::string::npos);
    // The script's "pause" reaches the trace as a focus event.
    EXPECT_NE(t1.find(R"({"frame":60,"event":"focus","paused":true})"), std::string::npos);
    // The back key ends the run in its frame, after the exit event.
    EXPECT_NE(t1.find(R"({"frame":70,"event":"analytics","name":"Setting_exit"})"), std::string::npos);
    // The run was asked for 600 frames, so the missing frame 71 shows that Escape ended it and not
    // the frame limit.
    EXPECT_EQ(t1.find(R"({"frame":71,)"), std::string::npos);
}

TEST(HeadlessTest, TheGameStartsOnTheSavedLevelAndADragAndReleaseLaunchesTheBird) {
    test::TempDir dir;
    std::ofstream(dir.file("prefs.json")) << R"({"unlockLevel": 3})";
    // The finger goes down at frame 60, pulls 180 pixels by frame 70 and holds until 90. The
    // launch is expected in the very frame of the release.
    std::ofstream(dir.file("s.txt")) << "60 press 270 480\n70 move 270 300\n90 release 270 300\n";
    test::ProgramRun run = test::RunPeckish("--headless --frames 200 --prefs " + dir.file("prefs.json") +
                                            " --script " + dir.file("s.txt") + " --trace " + dir.file("t"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string trace = ReadAll(dir.file("t"));
    // The offsets found here serve twice: to show that each line exists and to compare their
    // order.
    const size_t hud = trace.find(R"({"frame":1,"event":"screen shown","name":"MainUI"})");
    const size_t level =
        trace.find(R"({"frame":1,"event":"bus","id":4097,"name":"GAME_LEVEL_START","payload":[3]})");
    const size_t launch = trace.find(R"({"frame":90,"event":"ball","state":"BallState_Run"})");
    EXPECT_NE(hud, std::string::npos);
    EXPECT_NE(level, std::string::npos);
    EXPECT_NE(launch, std::string::npos);
    // Both lines belong to frame 1, so only their place in the file tells which came first. The
    // npos checks above matter here: npos is the largest size_t, so a missing level line would
    // pass this comparison.
    EXPECT_LT(hud, level);
}

// The run gets good preferences and one bad table, so the stop can only come from the content. It
// must leave the store as it would have been without a game start.
TEST(HeadlessTest, ADamagedConfigTableStopsTheGameWithStatusOne) {
    test::ContentOverlay content(PECKISH_CONTENT_ROOT);
    content.Write("Config/ConstStringDataCN.bytes", "damaged");
    test::TempDir data;
    std::ofstream(data.file("prefs.json")) << R"({"Coin": 12})";
    std::string args = "--headless --frames 600 --content " + content.root().string() + " --data " +
                       data.path().string() + " --prefs " + data.file("prefs.json");
    test::ProgramRun run = test::RunPeckish(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("start-up stopped: Config/ConstStringDataCN"), std::string::npos) << run.err;
    // What was stored before stays as it was: the coins, and no first-open mark.
    engine::PreferenceStore store;
    // Opened only after the program has exited, so it reads what the run really left on disk. The
    // 12 coins came in through --prefs and must have reached the store under --data.
    ASSERT_TRUE(store.Open(data.path().string()));
    EXPECT_EQ(store.GetInt("Coin"), 12);
    EXPECT_FALSE(store.HasKey("First_Open"));
    // The second run works on this same data folder, so the store is let go first.
    store.Close();

    // In the window the message stays up over the scene until the player closes it.
    const std::string png = data.file("stopped.png");
    // Without --headless the stop is drawn as well as reported: the screenshot is still written
    // although the status is 1.
    run = test::RunPeckish("--frames 5 --content " + content.root().string() + " --data " +
                           data.path().string() + " --screenshot " + png);
    EXPECT_EQ(run.status, 1);
    std::string error;
    std::optional<engine::Image> image = engine::Image::LoadFile(png, &error);
    ASSERT_TRUE(image) << error;
    // The centre of the 540 x 960 picture. A channel sum under 1.2 means an average below 0.4.
    const engine::Color panel = image->GetPixel(270, 480);
    EXPECT_LT(panel.r + panel.g + panel.b, 1.2f);  // the dark panel over the light sky
}

// Each case needs both the status and a fragment of the message, since a run refused for another
// reason would also exit with 2.
TEST(HeadlessTest, BadFlagsAndScriptLinesExitTwoWithAClearMessage) {
    test::TempDir dir;
    std::ofstream(dir.file("bad.txt")) << "1 press 1 2\n\n7 jump 1 2\n";
    std::ofstream(dir.file("prefs.json")) << R"({"Skin": [1]})";
    // The game's own keys of the wrong kind: each would have read as its default (no coins, level
    // 1, no skins).
    const std::pair<const char*, const char*> wrongKinds[] = {
        {R"({"unlockLevel": 4, "Coin": "lots"})",
         R"(key "Coin" needs an int (a whole number, such as 12), not a string)"},
        {R"({"unlockLevel": 3.5})",
         R"(key "unlockLevel" needs an int (a whole number, such as 12), not a float)"},
        {R"({"Skin": "x"})", R"(key "Skin" needs an int)"},
        {R"({"CollectStatusTable": 5})",
         R"(key "CollectStatusTable" needs a string (text in double quotes), not an int)"},
        {R"({"LOCAL_KEY_MUSIC": 1})",
         R"(key "LOCAL_KEY_MUSIC" needs a float (a number with a point, such as 1.0), not an int)"},
        {R"({"level12": 3})", R"(key "level12" needs a string)"},
        {R"({"LastFreeCoinTime.corrupt2": 0.5})", R"(key "LastFreeCoinTime.corrupt2" needs a string)"},
    };
    // Writes kind0.json to kind6.json. The loop further down rebuilds the same names from the same
    // index, so the two loops must stay in step.
    for (size_t i = 0; i < std::size(wrongKinds); ++i) {
        std::ofstream(dir.file("kind" + std::to_string(i) + ".json")) << wrongKinds[i].first;
    }
    // A prefs line inside a script gets the same check of kinds, but its message names the script
    // and line, "kind.txt:1:", in place of the --prefs file.
    std::ofstream(dir.file("kind.txt")) << "prefs {\"Coin\": 2.5}\n1 press 1 2\n";
    struct Case {
        std::string args;
        std::string expect;
    };
    // The expected texts are fragments, some only the flag's name, so the rest of the wording can
    // change freely. /dev/zero never ends: a reader that looked for the end of the file before
    // checking its size would hang here.
    std::vector<Case> cases = {
        {"--headless --frames 5 --script " + dir.file("kind.txt"),
         "kind.txt:1: prefs: key \"Coin\" needs an int (a whole number, such as 12), not a float"},
        {"--headless --frames 5 --script " + dir.file("bad.txt"), "bad.txt:3: unknown event \"jump\""},
        {"--headless --frames 5 --frame-time 0", "--frame-time"},
        {"--headless", "--headless needs --frames"},
        {"--headless --frames 5 --no-such-flag", "no-such-flag"},
        {"--headless --frames 5 --scene Scenes/Missing", "scene not found: Scenes/Missing"},
        {"--headless --frames 5 --scene ../x", "refused scene path"},
        {"--headless --frames 5 --start-time 2026-13-01T00:00:00Z", "--start-time"},
        {"--headless --frames 5 --prefs " + dir.file("prefs.json"), "Skin"},
        {"--headless --frames 5 --device nope", "unknown device \"nope\"; the devices are phone, phone-mid"},
        {"--headless --frames 5 --language Klingon", "--language: expected English, Chinese, DE or Default"},
        {"--headless --frames 5 --quality ultra", "--quality: expected low or high, got \"ultra\""},
        // Outside files are read up to a bound, whatever they are.
        {"--headless --frames 5 --prefs /dev/zero", "--prefs: /dev/zero is larger than 16 MB"},
        {"--headless --frames 5 --script /dev/zero", "script: /dev/zero is larger than 64 MB"},
        {"--replay /dev/zero", "script: /dev/zero is larger than 64 MB"},
        {"--headless --frames 5 --prefs " + dir.path().string(), "is a folder, not a file"},
    };
    // The full message is the flag, the file's path and the text about the key, so a user with
    // several files can tell which one to mend.
    for (size_t i = 0; i < std::size(wrongKinds); ++i) {
        const std::string file = dir.file("kind" + std::to_string(i) + ".json");
        cases.push_back(
            {"--headless --frames 5 --prefs " + file, "--prefs " + file + ": " + wrongKinds[i].second});
    }
    // EXPECT and not ASSERT, so one failing case does not hide the ones after it.
    for (const Case& c : cases) {
        test::ProgramRun run = test::RunPeckish(c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_NE(run.err.find(c.expect), std::string::npos) << c.args << "\n" << run.err;
    }
}

// Opening /dev/full succeeds and only the writing fails, so the program has to check its writes
// and not just the open. The status is 1 and not 2 because the flags themselves are good.
TEST(HeadlessTest, AnOutputTheDiskDoesNotTakeInFullFailsTheRunAndSaysSo) {
    // /dev/full takes nothing, as a full disk does.
    const std::pair<const char*, const char*> cases[] = {
        {"--headless --frames 120 --trace /dev/full",
         "--trace: cannot write /dev/full any more (No space left on device)"},
        {"--headless --frames 120 --record /dev/full",
         "--record: cannot write /dev/full any more: No space left on device"},
        {"--scene Scenes/RenderDemo --frames 2 --screenshot /dev/full",
         "cannot write /dev/full: No space left on device"},
    };
    for (const auto& [args, message] : cases) {
        test::ProgramRun run = test::RunPeckish(args);
        EXPECT_EQ(run.status, 1) << args;
        EXPECT_NE(run.err.find(message), std::string::npos) << args << "\n" << run.err;
    }
}

// A newcomer's start: the game's scene on a chosen level, a terminal that shows warnings and errors
// (everything with --verbose), and a clear word when there is no display for the window.

TEST(StartTest, TheGamesSceneWithALevelStartsTheGameThereAsASavedLevelWould) {
    test::TempDir dir;
    // The data folder is new, so the 7 can only come from --level.
    test::ProgramRun run = test::RunPeckish("--headless --frames 30 --scene Scenes/Main --level 7 --data " +
                                            dir.file("data") + " --trace " + dir.file("t"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string trace = ReadAll(dir.file("t"));
    EXPECT_NE(trace.find(R"({"frame":1,"event":"bus","id":4097,"name":"GAME_LEVEL_START","payload":[7]})"),
              std::string::npos);
    // Searched without a frame number, so it covers the whole trace: the game must not start level
    // 1 first and then jump to 7.
    EXPECT_EQ(trace.find(R"("name":"GAME_LEVEL_START","payload":[1])"), std::string::npos);
    engine::PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.file("data")));
    // The chosen level is stored under both keys, so it outlasts the run that was given the flag.
    EXPECT_EQ(store.GetInt("unlockLevel"), 7);
    EXPECT_EQ(store.GetInt("_currentEnterLv"), 7);
}

TEST(StartTest, TheTerminalShowsWarningsAndErrorsAndEverythingWhenVerbose) {
    // The ad layer's start-up lines are plain ones; an "ad close" with no ad showing is a warning.
    test::TempDir dir;
    std::ofstream(dir.file("s.txt")) << "5 ad close\n";
    const std::string common = "--headless --frames 400 --script " + dir.file("s.txt") + " ";
    // The same flags serve both runs and only --verbose is added later, so any extra lines come
    // from that flag.
    test::ProgramRun quiet = test::RunPeckish(common);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("[Log]"), std::string::npos) << quiet.err;
    // The 1 after the path is the line in the script, not the frame, which is 5.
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
    // The first newline must be the last character, so there is exactly one line. The check for
    // empty text has to come before: with no text, size() - 1 wraps round to npos and would equal
    // a failed find.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("xvfb-run"), std::string::npos) << run.err;
    // The missing folder shows that the display is checked before the data folder is made.
    EXPECT_FALSE(std::filesystem::exists(dir.file("data"))) << "nothing was started";
}

TEST(ScreenshotTest, RendersTheFramesOffscreenAndWritesThePng) {
    test::TempDir dir;
    std::string png = dir.file("shot.png");
    test::ProgramRun run = test::RunPeckish("--scene Scenes/RenderDemo --frames 5 --screenshot " + png);
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream in(png, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    // A PNG file opens with one non-letter byte and then the letters PNG, hence the start at magic
    // + 1. The zeroed array makes a short or missing file fail here.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_EQ(test::RunPeckish("--scene Scenes/RenderDemo --screenshot " + png).status, 2);  // needs --frames
}

TEST(ScreenshotTest, ChosenFramesAreWrittenBesideTheLastAndMatchTheRunThatDrawsThemAll) {
    test::TempDir dir;
    // The bird launched at frame 8 climbs: frame 20 and the last frame differ.
    std::ofstream(dir.file("s.txt")) << "5 press 270 480\n6 move 270 420\n8 release 270 420\n";
    const std::string args =
        "--frames 30 --data " + dir.file("d1") + " --script " + dir.file("s.txt") + " --screenshot ";
    // The list is out of order and holds a frame beyond the 30 played: neither is an error. The
    // frame number goes before the extension, as in shot-20.png, while the plain name keeps the
    // last frame.
    ASSERT_EQ(test::RunPeckish(args + dir.file("shot.png") + " --screenshot-frames 20,99,5").status, 0);
    for (const char* name : {"shot.png", "shot-5.png", "shot-20.png"})
        EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
    EXPECT_FALSE(std::filesystem::exists(dir.file("shot-99.png")));  // past the run's end
    // The run that writes only frame 20 shows at frame 20 what one that stops there shows.
    ASSERT_EQ(test::RunPeckish("--frames 20 --data " + dir.file("d2") + " --script " + dir.file("s.txt") +
                               " --screenshot " + dir.file("at20.png"))
                  .status,
              0);
    std::string error;
    std::optional<engine::Image> a = engine::Image::LoadFile(dir.file("shot-20.png"), &error);
    std::optional<engine::Image> b = engine::Image::LoadFile(dir.file("at20.png"), &error);
    std::optional<engine::Image> last = engine::Image::LoadFile(dir.file("shot.png"), &error);
    ASSERT_TRUE(a && b && last) << error;
    // Copies the whole pixel buffer, so the comparison is exact, with no tolerance.
    auto bytes = [](const engine::Image& image) {
        return std::vector<uint8_t>(image.data(), image.data() + image.sizeInBytes());
    };
    EXPECT_EQ(bytes(*a), bytes(*b));
    // Guards the check above: if nothing moved in the scene, any two frames would be equal and
    // prove nothing.
    EXPECT_NE(bytes(*a), bytes(*last));
    // A word, a frame below the first, a list with an empty last entry and a letter. Unlike the 99
    // above, these are refused before the run.
    for (const char* bad : {"all", "0", "3,", "x"}) {
        test::ProgramRun run = test::RunPeckish(args + dir.file("x.png") + " --screenshot-frames " + bad);
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_NE(run.err.find("--screenshot-frames"), std::string::npos) << run.err;
    }
    EXPECT_EQ(test::RunPeckish("--headless --frames 5 --screenshot-frames 3").status,
              2);  // needs --screenshot
}

TEST(ScreenshotTest, TheAdDemoShowsTheRewardedOverlayWithItsCloseButton) {
    test::TempDir dir;
    std::string png = dir.file("ad.png");
    test::ProgramRun run = test::RunPeckish("--scene Scenes/AdDemo --frames 240 --screenshot " + png);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string error;
    std::optional<engine::Image> image = engine::Image::LoadFile(png, &error);
    ASSERT_TRUE(image) << error;
    // The close button (documented at x 472..526, y 892..946 on 540 x 960) is a light disc; the
    // middle of the screen is the video panel; the rest is the dark overlay.
    engine::Color button = image->GetPixel(499 - 12, 919);
    engine::Color panel = image->GetPixel(150, 480);
    engine::Color dim = image->GetPixel(20, 300);
    // Bounds instead of exact colours leave room for blending. The dim sum below 0.4 is under 0.14
    // a channel on average.
    EXPECT_GT(button.r, 0.8f);
    EXPECT_GT(panel.b, 0.45f);
    EXPECT_LT(panel.r, 0.3f);
    EXPECT_LT(dim.r + dim.g + dim.b, 0.4f);
}

TEST(ScreenshotTest, TheScreenDemoShowsItsTextsInTheLanguageOfTheFlag) {
    test::TempDir dir;
    std::string english = dir.file("en.png"), chinese = dir.file("cn.png");
    // No --language here: this picture stands for the default, which is expected to differ from
    // the Chinese one.
    test::ProgramRun run = test::RunPeckish("--scene Scenes/ScreenDemo --frames 60 --screenshot " + english);
    ASSERT_EQ(run.status, 0) << run.err;
    run =
        test::RunPeckish("--scene Scenes/ScreenDemo --frames 60 --language chinese --screenshot " + chinese);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string error;
    std::optional<engine::Image> a = engine::Image::LoadFile(english, &error);
    std::optional<engine::Image> b = engine::Image::LoadFile(chinese, &error);
    ASSERT_TRUE(a && b) << error;
    // The title band (y 790..890 from the bottom) differs; the page view's middle does not.
    int titleDiffers = 0, pageDiffers = 0;
    // Counts differing pixels over 340 columns: 100 rows of the title band, 34000 pixels in all,
    // but a single row of the page view.
    for (int x = 100; x < 440; ++x) {
        for (int y = 790; y < 890; ++y)
            titleDiffers += a->GetPixel(x, y) != b->GetPixel(x, y);
        pageDiffers += a->GetPixel(x, 560) != b->GetPixel(x, 560);
    }
    // More than 500 of 34000 pixels, about 1.5 percent, because glyphs cover only part of the
    // band. The zero below shows that the two runs otherwise draw alike, so the difference comes
    // from the text.
    EXPECT_GT(titleDiffers, 500);
    EXPECT_EQ(pageDiffers, 0);
}

TEST(OptionsTest, LanguageNamesAnyCase) {
    // Each accepted name below asks for another language than the one already held, English to
    // Chinese to DE to English, so a parser that returned true without writing its result would be
    // caught.
    EAppLanguage language = EAppLanguage::English;
    EXPECT_TRUE(ParseLanguage("Chinese", &language));
    EXPECT_EQ(language, EAppLanguage::Chinese);
    EXPECT_TRUE(ParseLanguage("de", &language));
    EXPECT_EQ(language, EAppLanguage::DE);
    EXPECT_TRUE(ParseLanguage("ENGLISH", &language));
    EXPECT_EQ(language, EAppLanguage::English);
    EXPECT_FALSE(ParseLanguage("", &language));
    EXPECT_FALSE(ParseLanguage("zh", &language));
}

TEST(ScriptTest, ParsesEveryKindOfLine) {
    std::string error;
    // After the C++ escapes the second line reads: text "say \"hi\"". Three lines give four
    // events: 0 and 1 from the key, 2 the text, 3 the ad close, whose trailing # comment is
    // dropped.
    auto script =
        Script::Parse("3 key a\n4 text \"say \\\"hi\\\"\"\n5 ad close # closes the overlay\n", "s", &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->events().size(), 4u);  // a key line is a press and a release
    EXPECT_EQ(script->events()[0].input.key, engine::KeyCode::A);
    EXPECT_EQ(script->events()[2].input.text, "say \"hi\"");
    EXPECT_EQ(script->events()[3].kind, ScriptEvent::Kind::AdClose);
    // In order: a frame below 1, a missing coordinate, one that is no number, two words after key,
    // an unknown key, frames running backwards, text without quotes and a quote left open.
    for (const char* bad : {"0 press 1 2", "2 press 1", "2 press x 2", "5 key 1 2\n", "4 key Nope",
                            "3 move 1 2\n2 move 1 2", "1 text unquoted", "1 text \"open"}) {
        EXPECT_FALSE(Script::Parse(bad, "s", &error)) << bad;
    }
}

TEST(OptionsTest, FrameTimeAcceptsFractions) {
    double t = 0;
    EXPECT_TRUE(ParseFrameTime("1/64", &t));
    // An exact comparison is sound here because 1/64 is a power of two, which a double holds
    // without rounding.
    EXPECT_EQ(t, 1.0 / 64.0);
    EXPECT_TRUE(ParseFrameTime("0.02", &t));
    // A zero divisor, a negative time and one that is too long are all refused.
    EXPECT_FALSE(ParseFrameTime("1/0", &t));
    EXPECT_FALSE(ParseFrameTime("-1", &t));
    EXPECT_FALSE(ParseFrameTime("2", &t));
}

}  // namespace
}  // namespace peckish::app
