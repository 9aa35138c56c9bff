/*
 * Posts small tasks to a SerialQueue and checks that they run in posting order off the posting
 * thread, that Drain waits for them, and that destruction finishes the backlog.
 */
#include "engine/io/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(SerialQueue, RunsTasksInOrderAwayFromThePosterAndDrainWaitsForThem) {
    engine::SerialQueue queue;
    std::mutex lock;
    std::vector<int> ran;
    std::atomic<bool> onPoster{false};
    const std::thread::id poster = std::this_thread::get_id();
    for (int i = 0; i < 200; ++i) {
        // i is copied because a task may run after the loop has moved on.
        queue.Post([&, i] {
            if (std::this_thread::get_id() == poster) onPoster = true;
            std::lock_guard<std::mutex> guard(lock);
            ran.push_back(i);
        });
    }
    queue.Drain();
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_EQ(ran.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(ran[static_cast<size_t>(i)], i);
    EXPECT_FALSE(onPoster) << "a task ran on the posting thread";
}

TEST(SerialQueue, DestructionRunsWhatIsStillQueued) {
    // Outlives the queue, whose destructor may still be running tasks that increment it.
    std::atomic<int> count{0};
    {
        engine::SerialQueue queue;
        for (int i = 0; i < 50; ++i)
            queue.Post([&] { ++count; });
    }
    EXPECT_EQ(count, 50);
}

}  // namespace
