#pragma once
// Runs tasks one after another, in the order they were posted, away from the thread that posts
// them: on a worker thread of its own where the platform has threads; in the browser, which has
// none, each task runs on the posting thread before Post returns. Code that hands work to a queue
// therefore takes its own locks as if the task ran elsewhere, and never waits for a task from inside
// another.

#include <functional>
#include <memory>

namespace engine {

class SerialQueue {
public:
    SerialQueue();
    // Runs what is still queued, then stops the worker.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void Post(std::function<void()> task);
    // Waits until every task posted so far has run.
    void Drain();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
