// The camera: the engine's left-handed frame on screen, wide fields of view, clip planes and the
// point conversions.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_access.hpp>

#include "engine/io/Log.h"
#include "engine/io/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

namespace {

using engine::Camera;

// Puts a camera 10 units behind the origin on a 540 x 960 screen, so the origin lies straight
// ahead and lands on pixel (270, 480). The world owns the camera; the pointer is valid only as
// long as the world.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Screen::SetSize(540, 960);
        engine::GameObject* go = world.CreateObject("Camera");
        go->transform()->SetPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
    }
    engine::World world;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, LooksAlongPlusZWithXRightAndYUp) {
    // Straight ahead is the centre; +x is to the right and +y up, in pixels from the bottom-left.
    glm::vec3 centre = camera->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 270, 1e-3);
    EXPECT_NEAR(centre.y, 480, 1e-3);
    // The third value is the distance along the view axis in world units, here 0 - (-10) = 10, not
    // a depth between 0 and 1.
    EXPECT_NEAR(centre.z, 10, 1e-4);
    EXPECT_GT(camera->WorldToScreenPoint({1, 0, 0}).x, 270);
    EXPECT_GT(camera->WorldToScreenPoint({0, 1, 0}).y, 480);
    // In GL's eye space the same point is in front at negative z.
    glm::vec4 eye = camera->viewMatrix() * glm::vec4(0, 0, 0, 1);
    EXPECT_NEAR(eye.z, -10, 1e-4);
    // Turned 90 degrees about y, the camera looks along +x.
    camera->transform()->SetEulerAngles({0, 90, 0});
    // Seen from (0, 0, -10), this point is 10 units along +x, so it must be at the centre column
    // and 10 units deep.
    glm::vec3 p = camera->WorldToScreenPoint({10, 0, -10});
    EXPECT_NEAR(p.x, 270, 1e-2);
    EXPECT_NEAR(p.z, 10, 1e-4);
}

TEST_F(CameraTest, WideFieldsOfViewAreClampedBelowAStraightAngle) {
    struct Case {
        float asked, kept;
    };
    // Values are kept within 1 to 179 degrees. NaN comes straight after a row that left 1, so the
    // 60 it gives is a fixed fallback and not the previous setting.
    for (Case c : {Case{60, 60}, Case{155, 155}, Case{179, 179}, Case{202.5f, 179}, Case{360, 179},
                   Case{0, 1}, Case{-5, 1}, Case{NAN, 60}}) {
        camera->SetFieldOfView(c.asked);
        EXPECT_EQ(camera->fieldOfView(), c.kept) << c.asked;
        glm::mat4 proj = camera->projectionMatrix();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_TRUE(std::isfinite(proj[i][j])) << c.asked;
        // A zero determinant would mean a projection that cannot be inverted, and going from
        // screen to world needs the inverse.
        EXPECT_NE(glm::determinant(proj), 0.0f) << c.asked;
        // A point ahead stays on screen, at the centre, and in front.
        glm::vec3 s = camera->WorldToScreenPoint({0, 0, 5});
        EXPECT_NEAR(s.x, 270, 1e-2) << c.asked;
        EXPECT_NEAR(s.y, 480, 1e-2) << c.asked;
    }
    // At 155 degrees a point 60 degrees off the axis is still in the picture.
    camera->SetFieldOfView(155);
    // The tangent of 60 degrees is about 1.73, so the point is 17.3 units up at a distance of 10.
    // Half of 155 is 77.5, so it falls between the centre row and the top edge.
    glm::vec3 s = camera->WorldToScreenPoint({0, std::tan(glm::radians(60.0f)) * 10, 0});
    EXPECT_GT(s.y, 480);
    EXPECT_LT(s.y, 960);
}

TEST_F(CameraTest, ScreenPointsRoundTripAndRaysStartOnTheNearPlane) {
    // Turned about two axes, so that the rotation takes part in the round trip as well.
    camera->transform()->SetEulerAngles({10, 20, 0});
    for (float fov : {30.0f, 60.0f, 155.0f}) {
        camera->SetFieldOfView(fov);
        // Two opposite corners and a point inside, each at its own distance from the camera.
        for (glm::vec3 screen : {glm::vec3(0, 0, 5), glm::vec3(540, 960, 12), glm::vec3(100, 700, 1)}) {
            glm::vec3 world = camera->ScreenToWorldPoint(screen);
            glm::vec3 back = camera->WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, screen.x, 0.05f) << fov;
            EXPECT_NEAR(back.y, screen.y, 0.05f) << fov;
            EXPECT_NEAR(back.z, screen.z, 1e-3f) << fov;
        }
    }
    camera->transform()->SetEulerAngles({0, 0, 0});
    // With the rotation cleared the ray runs along z, so its start can be worked out by hand: the
    // camera's -10 plus the near distance.
    engine::Ray ray = camera->ScreenPointToRay({270, 480});
    EXPECT_NEAR(ray.origin.z, -10 + camera->nearClipPlane(), 1e-4);
    EXPECT_NEAR(ray.direction.z, 1, 1e-5);
}

TEST_F(CameraTest, ClipPlanesStayOrderedAndPositive) {
    // Impossible values are corrected, not refused. Only the rules are checked here, a positive
    // near plane and a far plane beyond it, not the exact numbers chosen.
    camera->SetClipPlanes(-1, -5);
    EXPECT_GT(camera->nearClipPlane(), 0);
    EXPECT_GT(camera->farClipPlane(), camera->nearClipPlane());
    camera->SetClipPlanes(1, 100);
    EXPECT_EQ(camera->nearClipPlane(), 1);
    EXPECT_EQ(camera->farClipPlane(), 100);
}

TEST_F(CameraTest, LoadsFromATemplateAndTheMainCameraIsTheFirstToDraw) {
    // Three of the values are unusable: the field of view is too wide, the clear flag is unknown
    // and the far plane is nearer than the near one. Loading must still succeed, with each of them
    // replaced.
    nlohmann::json j =
        R"({"name": "Cam", "components": [{"type": "Camera", "fieldOfView": 250, "clearFlags": "Wrong",
        "depth": -1, "nearClipPlane": 0.5, "farClipPlane": 0.1}]})"_json;
    std::string error;
    auto tree = engine::ParseTemplate(j, "test", &error);
    ASSERT_TRUE(tree) << error;
    engine::GameObject* loaded = world.Adopt(std::move(*tree)).front();
    Camera* c = loaded->GetComponent<Camera>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->fieldOfView(), Camera::kMaxFieldOfView);
    EXPECT_EQ(c->clearFlags(), engine::CameraClear::Sky);
    EXPECT_GT(c->farClipPlane(), c->nearClipPlane());
    // The depth of -1 puts this camera ahead of the fixture's. Once disabled it is passed over,
    // and the fixture's camera is the main one again.
    EXPECT_EQ(Camera::main(), c);
    c->SetEnabled(false);
    EXPECT_EQ(Camera::main(), camera);
}

}  // namespace
