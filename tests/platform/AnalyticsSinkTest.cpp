/*
 * Checks an event log that appends one JSON line per event to a file and also keeps recent events
 * in memory. The fixture fixes the wall clock and collects error messages, so the tests can
 * compare whole files byte for byte and count how often a failure is reported. Two tests make the
 * file unwritable, one with a folder in its place and one with a size limit, then lift the
 * obstacle and expect the next event to bring the waiting ones to disk in order. The last test
 * goes through the process-wide current service.
 */
#include "engine/platform/AnalyticsSink.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/io/WallClock.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::platform::AnalyticsEvent;
using engine::platform::AnalyticsService;
using engine::platform::AnalyticsSink;

// Binary mode leaves line ends untouched, so the result can be compared byte for byte. A file that
// can't be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AnalyticsSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        // The second argument is the offset in minutes: 12:00 UTC plus 5 h 30 min gives the
        // 17:30:00+05:30 that the expected lines carry.
        engine::WallClock::Simulate(1767268800, 330);  // 2026-01-01T12:00:00Z, shown at +05:30
        engine::Log::SetEcho(false);
        // The handler captures this, so TearDown has to remove it before the fixture goes away.
        // Only errors are kept.
        m_handler =
            engine::Log::AddHandler([this](const std::string& m, const std::string&, engine::LogType t) {
                if (t == engine::LogType::Error) errors.push_back(m);
            });
    }
    void TearDown() override {
        engine::Log::RemoveHandler(m_handler);
        engine::Log::SetEcho(true);
        engine::WallClock::UseSystem();
    }

    peckish::test::TempDir dir;
    std::vector<std::string> errors;

private:
    int m_handler = 0;
};

TEST_F(AnalyticsSinkTest, AppendsOneJsonLinePerEvent) {
    AnalyticsSink sink;
    ASSERT_TRUE(sink.Open((dir.path() / "data").string()));  // made when missing
    std::vector<std::string> observed;
    sink.SetObserver([&](const AnalyticsEvent& e) { observed.push_back(e.name); });
    sink.LogEvent("Entergame0_7");
    sink.LogEvent("Say \"hi\"\n");
    const std::string expected =
        "{\"time\":\"2026-01-01T17:30:00+05:30\",\"event\":\"Entergame0_7\"}\n"
        "{\"time\":\"2026-01-01T17:30:00+05:30\",\"event\":\"Say \\\"hi\\\"\\n\"}\n";
    EXPECT_EQ(ReadAll(sink.filePath()), expected);
    EXPECT_EQ(sink.filePath(), (dir.path() / "data" / "analytics.jsonl").string());

    // A second run appends.
    AnalyticsSink again;
    again.Open((dir.path() / "data").string());
    again.LogEvent("First_Open");
    EXPECT_EQ(ReadAll(sink.filePath()),
              expected + "{\"time\":\"2026-01-01T17:30:00+05:30\",\"event\":\"First_Open\"}\n");
    // The observer gets the name unescaped, with its real quotes and newline. It belongs to one
    // sink, so First_Open, logged through the second, is absent.
    EXPECT_EQ(observed, (std::vector<std::string>{"Entergame0_7", "Say \"hi\"\n"}));
    EXPECT_TRUE(errors.empty());

    // A session cut short in the middle of a line: the next one drops the half event and starts
    // on a line of its own.
    std::ofstream(sink.filePath(), std::ios::app) << "{\"time\":\"2026-01-01T17:3";
    AnalyticsSink afterCut;
    afterCut.Open((dir.path() / "data").string());
    afterCut.LogEvent("OpenHome");
    EXPECT_EQ(ReadAll(sink.filePath()),
              expected + "{\"time\":\"2026-01-01T17:30:00+05:30\",\"event\":\"First_Open\"}\n" +
                  "{\"time\":\"2026-01-01T17:30:00+05:30\",\"event\":\"OpenHome\"}\n");
}

TEST_F(AnalyticsSinkTest, KeepsTheLastEventsInMemory) {
    AnalyticsSink sink;  // never opened: memory only, and no error
    // The last index is kRecentCapacity + 4, and Ball_260_use at the back puts the capacity at
    // 256. Of the 261 events the oldest five, 0 to 4, have been pushed out, which leaves
    // Ball_5_use in front.
    for (size_t i = 0; i < AnalyticsSink::kRecentCapacity + 5; ++i)
        sink.LogEvent("Ball_" + std::to_string(i) + "_use");
    ASSERT_EQ(sink.recent().size(), AnalyticsSink::kRecentCapacity);
    EXPECT_EQ(sink.recent().front().name, "Ball_5_use");
    EXPECT_EQ(sink.recent().back().name, "Ball_260_use");
    EXPECT_EQ(sink.recent().back().time, "2026-01-01T17:30:00+05:30");
    // Events logged without an open file don't count as waiting to be written.
    EXPECT_EQ(sink.unwrittenCount(), 0u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(AnalyticsSinkTest, AFileThatCannotBeWrittenIsLoggedOnceAndCaughtUpLater) {
    fs::path file = dir.path() / AnalyticsSink::kFileName;
    fs::create_directory(file);  // a folder where the file should be
    AnalyticsSink sink;
    EXPECT_FALSE(sink.Open(dir.path().string()));
    sink.LogEvent("Failgame_3");
    sink.LogEvent("Finishgame0_3");
    // One message covers the failed Open and both events, so a lasting fault doesn't flood the
    // log.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(sink.unwrittenCount(), 2u);
    ASSERT_EQ(sink.recent().size(), 2u);

    // The folder is empty, so a plain remove is enough. The sink isn't opened again: its next
    // LogEvent retries the path and writes the two waiting events ahead of the new one.
    fs::remove(file);
    sink.LogEvent("OpenHome");
    EXPECT_EQ(sink.unwrittenCount(), 0u);
    std::string text = ReadAll(file.string());
    EXPECT_LT(text.find("Failgame_3"), text.find("Finishgame0_3"));
    EXPECT_LT(text.find("Finishgame0_3"), text.find("OpenHome"));
    EXPECT_EQ(errors.size(), 1u);
}

// The file may grow by `bytes` more, as on a nearly full disk, while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(const std::string& path, rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending us
        std::error_code ec;
        rlimit limit = m_saved;
        // The limit is on the total size, so the current size is added: one 60-byte line plus 30
        // gives 90. Only the soft limit is lowered, which lets the destructor raise it again
        // without privileges. It binds the whole process, so other files written meanwhile fall
        // under it too.
        limit.rlim_cur = static_cast<rlim_t>(fs::file_size(path, ec)) + bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back first and the signal handler second. In the other order SIGXFSZ could
    // end the process while the low limit still held.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_saved{};
    void (*m_signal)(int) = nullptr;
};

TEST_F(AnalyticsSinkTest, AWriteThatFailsMidwayIsTakenBackAndMadeWholeLater) {
    AnalyticsSink sink;
    ASSERT_TRUE(sink.Open(dir.path().string()));
    sink.LogEvent("Entergame0_1");
    {
        // The Failgame_1 line needs 58 bytes, so it runs out of room after 30.
        FileSizeLimit full(sink.filePath(), 30);  // half an event's room
        sink.LogEvent("Failgame_1");
        sink.LogEvent("Entergame0_1");
        EXPECT_EQ(sink.unwrittenCount(), 2u);
    }
    // Nothing was logged since the limit was lifted, so the sink has to leave no fragment behind
    // during the failing calls themselves.
    EXPECT_EQ(ReadAll(sink.filePath()),
              "{\"time\":\"2026-01-01T17:30:00+05:30\",\"event\":\"Entergame0_1\"}\n");
    sink.LogEvent("Finishgame0_1");
    std::istringstream lines(ReadAll(sink.filePath()));
    std::vector<std::string> events;
    // A line without the event key makes substr throw, which fails the test.
    for (std::string line; std::getline(lines, line);)
        events.push_back(line.substr(line.find("\"event\":")));
    // Entergame0_1 is expected twice: waiting events with equal names aren't merged.
    EXPECT_EQ(events,
              (std::vector<std::string>{R"("event":"Entergame0_1"})", R"("event":"Failgame_1"})",
                                        R"("event":"Entergame0_1"})", R"("event":"Finishgame0_1"})"}));
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(AnalyticsSinkTest, SendingWithoutAServiceDoesNothing) {
    AnalyticsService::SetCurrent(nullptr);
    AnalyticsService::Send("Setting_Click");  // no service: nothing, no crash
    AnalyticsSink sink;
    AnalyticsService::SetCurrent(&sink);
    AnalyticsService::Send("Setting_Click");
    // The sink is registered by address and ends with this test, so it is taken out first.
    AnalyticsService::SetCurrent(nullptr);
    // The event sent while no service was set is dropped, not held for the next one.
    ASSERT_EQ(sink.recent().size(), 1u);
    EXPECT_EQ(sink.recent()[0].name, "Setting_Click");
}

}  // namespace
