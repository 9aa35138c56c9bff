// The diagnostics chain: level masks, the console's lines, the log file's line format.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "engine/io/Application.h"
#include "engine/io/Input.h"
#include "engine/io/Time.h"
#include "engine/io/WallClock.h"
#include "game/services/MDebug.h"
#include "game/services/ScreenDebug.h"
#include "tests/support/TempDir.h"

namespace peckish {
namespace {

class DiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        engine::Application::SetPersistentDataPath(dir.path());
        // The console drops lines while the application is not playing, so this has to be set
        // before a test logs anything it expects to find there.
        engine::Application::SetPlaying(true);
        engine::WallClock::Simulate(1583589933, 0);  // 2020-03-07 14:05:33 UTC
        world.CreateObject("Main");
        // Logging state is static and outlives a test, so it is reset before the screen console is
        // switched on, and again in TearDown.
        MDebug::ResetForTests();
        MDebug::SetScreenDebug(true);
    }
    void TearDown() override {
        MDebug::ResetForTests();
        engine::Application::SetPlaying(false);
        engine::WallClock::UseSystem();
    }
    // Members are destroyed in reverse order, so the world goes before the folder that the log
    // files are written to.
    test::TempDir dir;
    engine::World world;
};

TEST_F(DiagnosticsTest, ByDefaultOnlyErrorsReachTheConsoleInRed) {
    engine::Log::Warning("careful");
    engine::Log::Error("broken");
    ScreenDebug* console = ScreenDebug::Instance();
    ASSERT_NE(console, nullptr);
    ASSERT_EQ(console->lines().size(), 1u);
    // Only the start is compared, as the stack trace after the line feed varies; rfind with
    // position 0 is a prefix test.
    EXPECT_EQ(console->lines()[0].message.rfind("broken\n", 0), 0u);  // message, line feed, stack trace
    EXPECT_EQ(ScreenDebug::ColorOf(console->lines()[0].type), (engine::Color{1, 0, 0, 1}));
}

TEST_F(DiagnosticsTest, TheConsoleKeepsTwentyOneLinesAndDropsLinesWhenNotPlaying) {
    for (int i = 0; i < 22; ++i)
        engine::Log::Error("line " + std::to_string(i));
    ScreenDebug* console = ScreenDebug::Instance();
    ASSERT_EQ(console->lines().size(), 21u);
    EXPECT_EQ(console->lines().front().message.rfind("line 1\n", 0), 0u);
    engine::Application::SetPlaying(false);
    engine::Log::Error("after");
    EXPECT_EQ(console->lines().size(), 21u);
}

TEST_F(DiagnosticsTest, EscapeTogglesTheConsole) {
    ScreenDebug* console = ScreenDebug::Instance();
    world.Tick(1.0 / 60, 0);
    EXPECT_TRUE(console->isVisible());
    // Press and release arrive in the same tick and must count as one toggle; two would leave the
    // console visible. The tick before it, without input, shows that the console starts visible.
    engine::Input::Queue({engine::InputEvent::Type::KeyDown, {}, engine::KeyCode::Escape, {}});
    engine::Input::Queue({engine::InputEvent::Type::KeyUp, {}, engine::KeyCode::Escape, {}});
    world.Tick(1.0 / 60, 0);
    EXPECT_FALSE(console->isVisible());
}

TEST_F(DiagnosticsTest, FileLinesCarryTheTimeStampLevelMessageAndStack) {
    MDebug::SetWriteLog(true);
    engine::Log::Exception("it broke");
    engine::Log::Warning("not written");
    ASSERT_NE(MDebug::writer(), nullptr);
    // The file is read right after this, so the queued lines have to be drained into it first.
    MDebug::writer()->Drain();
    std::string path = (dir.path() / "log" / "log_20200307.txt").string();
    EXPECT_EQ(MDebug::writer()->logFilePath(), path);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    // An exception is written under the same SYS_Error label as an error. The date and time, like
    // the date in the file name, come from the simulated clock, which stands on a whole second,
    // hence ,000.
    EXPECT_EQ(content.rfind("2020-03-07 14:05:33,000 [SYS_Error]: it broke\n", 0), 0u) << content;
    EXPECT_EQ(content.find("not written"), std::string::npos);
}

TEST_F(DiagnosticsTest, LinesKeepTheirOrderAndQueuedLinesAreWrittenAtExit) {
    std::string path = (dir.path() / "log" / "log_20200307.txt").string();
    // Exit-time writing can only be observed from outside, so a child process does the logging.
    // Writing is switched on after the fork because a fork carries over only the calling thread.
    pid_t child = fork();
    if (child == 0) {
        MDebug::SetWriteLog(true);
        for (int i = 0; i < 200; ++i)
            engine::Log::Error("line " + std::to_string(i));
        // std::exit runs exit handlers and static destructors but does not destroy the fixture, so
        // the child leaves the temporary folder in place for the parent to read.
        std::exit(0);  // no drain by hand: the exit must write what is queued
    }
    int status = 0;
    // The file is complete only once the child has ended. WIFEXITED is false if a signal killed
    // it.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = 0;
    for (int i = 0; i < 200; ++i) {
        size_t next = text.find("[SYS_Error]: line " + std::to_string(i) + "\n", at);
        ASSERT_NE(next, std::string::npos) << "line " << i << " missing or out of order";
        at = next;
    }
}

TEST_F(DiagnosticsTest, AFileThatCannotBeOpenedIsReportedOnce) {
    // The log folder's place is taken by a file: the writer cannot open its file.
    std::ofstream(dir.path() / "log") << "not a folder";
    int reports = 0;
    int id = engine::Log::AddHandler([&](const std::string& m, const std::string&, engine::LogType) {
        if (m.rfind("LogWriter: ", 0) == 0) ++reports;
    });
    MDebug::SetWriteLog(true);
    for (int i = 0; i < 5; ++i)
        engine::Log::Error("lost " + std::to_string(i));
    MDebug::writer()->Drain();
    MDebug::ReportWriterFailures();
    // The handler refers to a local counter, so it must be removed before the test returns.
    engine::Log::RemoveHandler(id);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(MDebug::writer()->failed());
}

TEST_F(DiagnosticsTest, AWriteFailureIsReportedOnceAndNotWrittenBack) {
    MDebug::SetWriteLog(true);
    engine::Log::Error("first");
    MDebug::writer()->Drain();
    MDebug::Release();  // closed: later lines fail
    int errors = 0;
    int id = engine::Log::AddHandler([&](const std::string&, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Error) ++errors;
    });
    // This error counts once for itself; the line lost in the closed writer adds one report. If
    // that report were sent to the writer as well, it would fail in turn and the second call below
    // would report again, giving 3.
    engine::Log::Error("second");
    MDebug::writer()->Drain();
    MDebug::ReportWriterFailures();
    MDebug::ReportWriterFailures();
    engine::Log::RemoveHandler(id);
    EXPECT_EQ(errors, 2);  // "second" and one report of the lost line; no loop
}

}  // namespace
}  // namespace peckish
