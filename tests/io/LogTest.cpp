/*
 * Checks what registered handlers receive from the static log. Each test adds one handler, logs,
 * and removes it by its id before checking the results, since the lambda refers to the test's
 * locals.
 */
#include "engine/io/Log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Log, HandlersReceiveEveryKindWithTagAndStack) {
    engine::Log::SetEcho(false);
    std::vector<std::pair<std::string, engine::LogType>> got;
    std::string stack;
    int id = engine::Log::AddHandler([&](const std::string& m, const std::string& s, engine::LogType t) {
        got.emplace_back(m, t);
        stack = s;
    });
    engine::Log::Info("plain");
    engine::Log::Warning("warn");
    engine::Log::Error("err");
    engine::Log::Tagged(engine::LogType::Log, "Vorn", "shown");
    engine::Log::RemoveHandler(id);
    engine::Log::Info("after removal");
    // Four, because the message logged after removal must not arrive.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], std::make_pair(std::string("plain"), engine::LogType::Log));
    EXPECT_EQ(got[1].second, engine::LogType::Warning);
    EXPECT_EQ(got[2].second, engine::LogType::Error);
    EXPECT_EQ(got[3].first, "Vorn: shown");
    EXPECT_FALSE(stack.empty());
}

TEST(Log, WhatAHandlerLogsIsDeliveredAfterwardsWithoutLooping) {
    engine::Log::SetEcho(false);
    int calls = 0;
    int id = engine::Log::AddHandler([&](const std::string&, const std::string&, engine::LogType) {
        ++calls;
        // Delivering this at once would call the handler recursively without end. It is held back
        // until the current message is done.
        engine::Log::Info("from inside");
    });
    engine::Log::Info("outside");
    engine::Log::RemoveHandler(id);
    EXPECT_EQ(calls, 2);  // "outside", then "from inside" once
}

}  // namespace
