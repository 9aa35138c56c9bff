// The runner's settings table, as the flag parser, the script reader, the recorder and the replay
// read it: what a record writes of a run's settings reads back to the same settings, a script line
// and its flag cannot both be given, a replay refuses every flag whose setting its record holds, and
// each setting's rules refuse the runs they name.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/Options.h"
#include "app/runner/RunRecorder.h"
#include "app/runner/RunSettings.h"
#include "app/runner/Script.h"
#include "game/ui/UIManager_GetUIClass.h"
#include "tests/support/TempDir.h"

namespace peckish::app {
namespace {

ParseResult Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "peckish");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

// Every setting a record holds, off its default.
Options RecordedSettings() {
    Options o;
    o.seed = 9000000000000000000u;
    o.device = "phone-mid";
    o.startTime = "2026-06-01T22:30:00-04:00";
    o.scene = "Scenes/A scene \"quoted\"";
    o.level = 7;
    o.screen = "RecordedUI";
    o.language = EAppLanguage::DE;
    o.probeFrames = {5, 30};
    o.adsHeadless = false;
    o.adsManual = true;
    o.adsWatchAll = true;
    return o;
}

TEST(RunSettingsTest, WhatARecordWritesOfTheSettingsAScriptReadsBackAndItsFlagsClashWith) {
    // A screen of the test's own: the game's screens register themselves in the program.
    UIManager_GetUIClass::Register("RecordedUI", []() -> std::unique_ptr<UIBase> { return nullptr; });
    test::TempDir dir;
    const Options written = RecordedSettings();
    std::string error;
    {
        std::unique_ptr<RunRecorder> recorder = RunRecorder::Create(dir.file("run.rec"), &error);
        ASSERT_TRUE(recorder) << error;
        recorder->Settings(written);
    }
    std::optional<Script> script = Script::Load(dir.file("run.rec"), &error);
    ASSERT_TRUE(script) << error;
    Options read;
    ASSERT_TRUE(script->ApplySettings(read, &error)) << error;
    EXPECT_EQ(read.seed, written.seed);
    EXPECT_EQ(read.device, written.device);
    EXPECT_EQ(read.startTime, written.startTime);
    EXPECT_EQ(read.scene, written.scene);
    EXPECT_EQ(read.level, written.level);
    EXPECT_EQ(read.screen, written.screen);
    EXPECT_EQ(read.language, written.language);
    EXPECT_EQ(read.probeFrames, written.probeFrames);
    EXPECT_EQ(read.adsHeadless, written.adsHeadless);
    EXPECT_EQ(read.adsManual, written.adsManual);
    EXPECT_EQ(read.adsWatchAll, written.adsWatchAll);
    EXPECT_EQ(read.prefsJson, "{}");  // the store as the run started (none open here)
    // Every line of the table is written, one a line in the record's order, and read back.
    std::vector<std::string> lines;
    for (const ScriptSetting& s : script->settings())
        lines.push_back(s.setting->line);
    std::vector<std::string> table;
    for (const RunSetting* s : LineSettings())
        table.push_back(s->line);
    EXPECT_EQ(lines, table);
    for (const ScriptSetting& s : script->settings()) {
        if (s.setting->flag.empty()) continue;
        Options given;
        given.given.insert(s.setting->flag);
        EXPECT_FALSE(script->ApplySettings(given, &error)) << s.setting->flag;
        EXPECT_EQ(error, dir.file("run.rec") + ":" + std::to_string(s.line) + ": the script sets what --" +
                             s.setting->flag + " sets; give one or the other");
    }
    UIManager_GetUIClass::Unregister("RecordedUI");
}

TEST(RunSettingsTest, AReplayRefusesEveryFlagWhoseSettingItsRecordHolds) {
    for (const RunSetting& s : RunSettings()) {
        if (!s.line.empty() && !s.flag.empty()) {
            EXPECT_TRUE(s.fromRecord) << s.flag;
        }
        if (!s.fromRecord) continue;
        // "1" is a value of every kind: a level, a frame count, a name, a switch's true.
        ParseResult result = Parse({"--replay", "run.rec", "--" + s.flag + "=1"});
        EXPECT_EQ(result.exitCode, 2) << s.flag;
        EXPECT_EQ(result.message,
                  "--" + s.flag + " cannot be given with --replay: the record holds the run's settings");
    }
}

TEST(RunSettingsTest, EachRuleRefusesTheRunsItNames) {
    struct Case {
        std::vector<std::string> args;
        std::string message;  // "" for a run the rules let through
    };
    const Case cases[] = {
        {{"--headless"}, "--headless needs --frames N"},
        {{"--headless", "--replay", "run.rec"}, ""},  // a replay runs as long as its record
        {{"--frames", "5", "--frame-time", "1/64"}, "--frame-time applies to headless runs only"},
        {{"--frames", "5", "--start-time", "2026-01-01T00:00:00Z"},
         "--start-time applies to headless runs only"},
        {{"--headless", "--frames", "5", "--screenshot", "x.png"},
         "--screenshot renders a window; leave out --headless"},
        {{"--screenshot", "x.png"}, "--screenshot needs --frames N"},
        {{"--check-levels", "1"}, "--check-levels applies to headless runs only"},
        {{"--headless", "--check-levels", "1-3"}, ""},
        {{"--headless", "--minutes", "1"}, "--minutes needs --headless and --bot"},
        {{"--bot", "--minutes", "1"}, "--minutes needs --headless and --bot"},
        {{"--headless", "--bot", "--minutes", "1"}, ""},
        {{"--headless", "--frames", "5", "--probe", "3"},
         "--probe writes into the trace: give --trace FILE too"},
        {{"--frames", "5", "--screenshot", "x.png", "--record", "r.rec"},
         "--record applies to window and headless runs, not to --screenshot"},
        {{"--headless", "--bot", "--minutes", "1", "--record", "r.rec"},
         "--record applies to window and headless runs, not to --check-levels or --minutes"},
        {{"--frames", "5", "--record", "r.rec"}, ""},
        {{"--frames", "5", "--screenshot-frames", "3"}, "--screenshot-frames needs --screenshot FILE.png"},
    };
    for (const Case& c : cases) {
        ParseResult result = Parse(c.args);
        std::string args;
        for (const std::string& a : c.args)
            args += a + " ";
        if (c.message.empty()) {
            EXPECT_TRUE(result.options) << args << result.message;
        } else {
            EXPECT_EQ(result.exitCode, 2) << args;
            EXPECT_EQ(result.message, c.message) << args;
        }
    }
    // What follows from a setting: a level's scene, a check's and a soak's length.
    std::optional<Options> o = Parse({"--headless", "--level", "3", "--frames", "2"}).options;
    ASSERT_TRUE(o);
    EXPECT_EQ(o->scene, "Scenes/LevelTest");
    o = Parse({"--headless", "--level", "3", "--frames", "2", "--scene", "Scenes/Main"}).options;
    ASSERT_TRUE(o);
    EXPECT_EQ(o->scene, "Scenes/Main");
    o = Parse({"--headless", "--bot", "--minutes", "2", "--frame-time", "1/64"}).options;
    ASSERT_TRUE(o);
    EXPECT_EQ(o->frames, 2 * 60 * 64);
}

}  // namespace
}  // namespace peckish::app
