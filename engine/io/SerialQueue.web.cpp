#include "engine/io/SerialQueue.h"

// The browser runs one thread: a task runs as it is posted, on the main loop.

namespace engine {

struct SerialQueue::Impl {};

SerialQueue::SerialQueue() : m_impl(std::make_unique<Impl>()) {}

SerialQueue::~SerialQueue() = default;

void SerialQueue::Post(std::function<void()> task) {
    task();
}

void SerialQueue::Drain() {}

}  // namespace engine
