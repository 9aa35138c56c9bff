/*
 * Hands tasks from posting threads to one worker thread through a deque guarded by a mutex. Post
 * appends and wakes the worker if it is idle, Run takes from the front, and Drain waits on a
 * second condition until nothing is queued or running.
 */
#include "engine/io/SerialQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {

struct SerialQueue::Impl {
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> tasks;
    bool busy = false;
    bool stop = false;
    std::thread worker;

    void Run() {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            wake.wait(guard, [this] { return stop || !tasks.empty(); });
            // Stop counts only once the deque is empty, so tasks queued before destruction still
            // run.
            if (tasks.empty() && stop) return;
            std::function<void()> task = std::move(tasks.front());
            tasks.pop_front();
            busy = true;
            // Unlocked here so that Post, even from inside the task, can take the lock.
            guard.unlock();
            task();
            guard.lock();
            busy = false;
            if (tasks.empty()) idle.notify_all();
        }
    }
};

SerialQueue::SerialQueue() : m_impl(std::make_unique<Impl>()) {
    m_impl->worker = std::thread([impl = m_impl.get()] { impl->Run(); });
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard<std::mutex> guard(m_impl->lock);
        m_impl->stop = true;
    }
    m_impl->wake.notify_all();
    if (m_impl->worker.joinable()) m_impl->worker.join();
}

void SerialQueue::Post(std::function<void()> task) {
    bool wake;
    {
        std::lock_guard<std::mutex> guard(m_impl->lock);
        // A worker that is running a task or has tasks waiting takes this one without being woken.
        wake = m_impl->tasks.empty() && !m_impl->busy;
        m_impl->tasks.push_back(std::move(task));
    }
    if (wake) m_impl->wake.notify_one();
}

void SerialQueue::Drain() {
    std::unique_lock<std::mutex> guard(m_impl->lock);
    // An empty deque is not enough: the last task is popped before it runs, and busy covers that
    // time.
    m_impl->idle.wait(guard, [this] { return m_impl->tasks.empty() && !m_impl->busy; });
}

}  // namespace engine
