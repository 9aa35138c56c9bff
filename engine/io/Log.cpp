#include "engine/io/Log.h"

#include <cstdio>
#include <vector>

namespace engine {

namespace {

struct Registered {
    int id;
    Log::Handler handler;        // wants the stack as text
    Log::RawHandler rawHandler;  // or as addresses
};

struct Pending {
    std::string message;
    StackTrace stack;
    LogType type;
};

struct LogState {
    std::vector<Registered> handlers;
    int nextId = 1;
    bool echo = true;
    bool echoPlain = true;
    bool captureStacks = true;
    bool inHandler = false;  // a handler that logs does not recurse into the handlers
    bool deliveringNested = false;
    std::vector<Pending> nested;
};

void Deliver(LogState& state, const std::string& message, const StackTrace& stack, LogType type) {
    // A copy, so a handler may add or remove handlers. The text of the stack is made once, and only
    // when a handler wants it.
    std::vector<Registered> handlers = state.handlers;
    std::string text;
    bool haveText = false;
    for (const Registered& r : handlers) {
        if (r.rawHandler) {
            r.rawHandler(message, stack, type);
            continue;
        }
        if (!haveText) {
            text = stack.Text();
            haveText = true;
        }
        r.handler(message, text, type);
    }
}

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

void Log::Tagged(LogType type, std::string_view tag, std::string_view message) {
    std::string text;
    text.reserve(tag.size() + 2 + message.size());
    text.append(tag).append(": ").append(message);
    Write(type, text);
}

void Log::Write(LogType type, std::string_view message) {
    LogState& state = State();
    if (state.echo && (type != LogType::Log || state.echoPlain)) {
        std::fprintf(stderr, "[%s] %.*s\n", LogTypeName(type), static_cast<int>(message.size()),
                     message.data());
    }
    if (state.handlers.empty()) return;
    // Skip Write and the Log entry point.
    StackTrace stack = state.captureStacks ? StackTrace::Capture(2) : StackTrace();
    if (state.inHandler) {
        // Logged by a handler: delivered once the current message has reached every handler. What
        // handlers log while those are delivered is dropped, so a handler that logs cannot loop.
        if (!state.deliveringNested) state.nested.push_back({std::string(message), std::move(stack), type});
        return;
    }
    state.inHandler = true;
    Deliver(state, std::string(message), stack, type);
    state.deliveringNested = true;
    for (size_t i = 0; i < state.nested.size(); ++i) {
        Pending p = state.nested[i];
        Deliver(state, p.message, p.stack, p.type);
    }
    state.nested.clear();
    state.deliveringNested = false;
    state.inHandler = false;
}

int Log::AddHandler(Handler handler) {
    LogState& state = State();
    int id = state.nextId++;
    state.handlers.push_back({id, std::move(handler), nullptr});
    return id;
}

int Log::AddRawHandler(RawHandler handler) {
    LogState& state = State();
    int id = state.nextId++;
    state.handlers.push_back({id, nullptr, std::move(handler)});
    return id;
}

void Log::RemoveHandler(int id) {
    auto& handlers = State().handlers;
    std::erase_if(handlers, [id](const Registered& r) { return r.id == id; });
}

void Log::SetEcho(bool echo) {
    State().echo = echo;
}
void Log::SetEchoPlainLines(bool echo) {
    State().echoPlain = echo;
}
void Log::SetCaptureStackTraces(bool capture) {
    State().captureStacks = capture;
}

}  // namespace engine
