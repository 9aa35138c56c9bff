/*
 * Checks which addresses the URL opener accepts and how it starts a program. The first test swaps
 * in a launcher that records its arguments, so nothing is started; the second runs a real script
 * to see what arrives on the other side. Launcher, log handler and echo setting are shared by the
 * process, so they are put back at the end.
 */
#include "engine/platform/UrlOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/Log.h"
#include "tests/support/TempDir.h"

namespace {

using engine::platform::UrlOpener;

TEST(UrlOpener, OpensOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/details?id=com.example.game", true},
        {"HTTP://example.com", true},
        {"http://example.com/a;b&c|d$(e)`f`", true},  // shell characters are just characters
        {"market://details?id=com.example.game", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nrm -rf /", false},
        {"", false},
    };
    std::vector<std::vector<std::string>> launched;
    std::vector<std::string> errors;
    engine::Log::SetEcho(false);
    // Collects error messages only. The number is kept so that the handler can be taken out again.
    int id = engine::Log::AddHandler([&](const std::string& m, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Error) errors.push_back(m);
    });
    UrlOpener::SetLauncher([&](const std::vector<std::string>& argv, std::string*) {
        launched.push_back(argv);
        return true;
    });
    for (const Case& c : cases) {
        // The lists grow over all rows, so each row is judged by the difference it makes.
        size_t before = launched.size();
        size_t errorsBefore = errors.size();
        EXPECT_EQ(UrlOpener::Open(c.url), c.opened) << c.url;
        if (c.opened) {
            ASSERT_EQ(launched.size(), before + 1) << c.url;
            // The address is passed on as written: the scheme in capitals is accepted and stays in
            // capitals.
            EXPECT_EQ(launched.back(), (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_EQ(launched.size(), before) << c.url;
            // A refusal logs exactly one error and launches nothing.
            EXPECT_EQ(errors.size(), errorsBefore + 1) << c.url;
        }
    }
    // A refused address with a line break is logged on one line.
    EXPECT_EQ(errors.back().find('\n'), std::string::npos);

    // An opener that cannot start is an error too.
    UrlOpener::SetLauncher([](const std::vector<std::string>&, std::string* error) {
        *error = "cannot start xdg-open: No such file or directory";
        return false;
    });
    EXPECT_FALSE(UrlOpener::Open("https://example.com"));
    EXPECT_NE(errors.back().find("No such file"), std::string::npos);
    UrlOpener::SetLauncher(nullptr);
    // The handler refers to the local error list, so it has to go before this function returns.
    engine::Log::RemoveHandler(id);
    engine::Log::SetEcho(true);
}

TEST(UrlOpener, StartsTheProgramWithoutAShell) {
    peckish::test::TempDir dir;
    std::string script = dir.file("opener");
    std::string record = dir.file("args");
    std::string witness = dir.file("pwned");
    {
        // The inner scope closes the file before it is run: the text is written out by then, and
        // Linux will not execute a file that is still open for writing.
        std::ofstream out(script);
        // Writes each argument on a line of its own, so an address split into several arguments
        // would show as several lines.
        out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << record << "\"\n";
    }
    chmod(script.c_str(), 0755);
    // Through a shell, either the semicolon or the $(...) would create the witness file.
    std::string url = "https://example.com/?a=1;touch " + witness + "&b=$(touch " + witness + ")";
    int status = -1;
    std::string error;
    ASSERT_TRUE(UrlOpener::SpawnAndWait({script, url}, &status, &error)) << error;
    EXPECT_EQ(status, 0);
    std::ifstream in(record);
    std::stringstream args;
    args << in.rdbuf();
    EXPECT_EQ(args.str(), url + "\n");  // one argument, as given
    EXPECT_FALSE(std::filesystem::exists(witness));

    // A program that cannot be started is reported by the return value and an error that names it.
    EXPECT_FALSE(UrlOpener::SpawnAndWait({dir.file("no-such-program")}, &status, &error));
    EXPECT_NE(error.find("no-such-program"), std::string::npos);
}

}  // namespace
