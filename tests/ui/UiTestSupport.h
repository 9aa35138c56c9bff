#pragma once
// Building UI trees in code for the UI tests: a root canvas laid out for a 540 x 960 phone, objects
// with rectangles, and pointer input fed through the engine's input queue, one frame at a time.

#include <gtest/gtest.h>

#include <string>

#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/Screen.h"
#include "engine/io/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UISystem.h"

namespace peckish::test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Screen::SetSize(540, 960);
        root = world.CreateObject("UIRoot");
        canvas = MakeCanvas("Canvas", 0);
    }
    void TearDown() override {
        engine::Input::Reset();
        engine::Screen::SetSize(540, 960);
    }

    // A root canvas with a scaler for 540 x 960 (following the width) and a ray-cast receiver.
    engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
        engine::GameObject* go = world.CreateObject(name, root->transform());
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
        go->AddComponent<engine::CanvasScaler>();
        go->AddComponent<engine::GraphicRaycaster>();
        return go;
    }

    // An object with a rectangle under `parent`: anchors both at `anchor`, pivot `pivot`.
    engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                                 glm::vec2 position, glm::vec2 size, glm::vec2 pivot = glm::vec2(0.5f)) {
        engine::GameObject* go = world.CreateObject(name, parent->transform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->SetAnchors(anchor, anchor);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return go;
    }

    engine::UISystem& ui() { return world.GetSystem<engine::UISystem>(); }

    // One frame with these pointer events queued before it.
    void Frame() { world.Tick(1.0 / 60.0, (++frames) / 60.0); }
    void Press(glm::vec2 p) {
        engine::Input::Queue({engine::InputEvent::Type::Press, p});
        Frame();
    }
    void MoveTo(glm::vec2 p) {
        engine::Input::Queue({engine::InputEvent::Type::Move, p});
        Frame();
    }
    void Release(glm::vec2 p) {
        engine::Input::Queue({engine::InputEvent::Type::Release, p});
        Frame();
    }
    void Tap(glm::vec2 p) {
        Press(p);
        Release(p);
    }
    // The centre of an object's rectangle on screen.
    static glm::vec2 Centre(engine::GameObject* go) {
        return engine::RectTransformUtility::ScreenRect(*go->GetComponent<engine::RectTransform>()).center();
    }
    static engine::Rect ScreenRect(engine::GameObject* go) {
        return engine::RectTransformUtility::ScreenRect(*go->GetComponent<engine::RectTransform>());
    }

    engine::World world;
    engine::GameObject* root = nullptr;
    engine::GameObject* canvas = nullptr;
    int frames = 0;
};

inline void ExpectRect(const engine::Rect& actual, const engine::Rect& expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

}  // namespace peckish::test
