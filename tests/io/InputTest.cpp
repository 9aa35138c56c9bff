/*
 * Follows one finger press through the shared input queue, with one observer on queued events and
 * one on applied events, while a captor takes the pointer midway. Events are queued first and
 * applied by BeginFrame.
 */
#include "engine/io/Input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Input;
using engine::InputEvent;

TEST(Input, TheQueueObserverSeesEveryEventEvenThoseAnOverlayTakes) {
    Input::Reset();
    std::vector<InputEvent::Type> queued, applied;
    Input::SetQueueObserver([&](const InputEvent& e) { queued.push_back(e.type); });
    Input::SetObserver([&](const InputEvent& e) { applied.push_back(e.type); });
    Input::Queue({InputEvent::Type::Press, {10, 10}, engine::KeyCode::None, {}});
    Input::BeginFrame();
    // An overlay opens with the finger down: it takes the pointer, the game sees the finger lift.
    Input::SetPointerCaptor([](const InputEvent&) { return true; });
    Input::Queue({InputEvent::Type::Move, {20, 20}, engine::KeyCode::None, {}});
    Input::Queue({InputEvent::Type::Release, {20, 20}, engine::KeyCode::None, {}});
    Input::Queue({InputEvent::Type::KeyDown, {}, engine::KeyCode::Escape, {}});
    Input::BeginFrame();
    Input::SetPointerCaptor(nullptr);
    // The observers refer to local vectors, so they are detached before those go away.
    Input::SetQueueObserver(nullptr);
    Input::SetObserver(nullptr);
    using T = InputEvent::Type;
    EXPECT_EQ(queued, (std::vector<T>{T::Press, T::Move, T::Release, T::KeyDown}));
    EXPECT_EQ(applied, (std::vector<T>{T::Press, T::Release, T::KeyDown}));
    EXPECT_TRUE(Input::GetKeyDown(engine::KeyCode::Escape));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Input::Reset();
}

}  // namespace
