// The bend deformer: vertex positions and normals for bends at a moved centre, limits, chaining.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/anim/BendDeformer.h"
#include "engine/io/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

using engine::BendDeformer;

constexpr float kPi = std::numbers::pi_v<float>;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST(BendDeformer, QuarterTurnAtAMovedCentre) {
    // 90 degrees over [0, 1]: the axis becomes a quarter circle of radius r = 2 / pi about the line
    // x = centre.x + r; past the top it carries on straight towards +x.
    const float r = 2 / kPi;
    struct Case {
        glm::vec3 centre;
        glm::vec3 in;
        glm::vec3 out;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, "the centre stays"},
        {{0, 0, 0}, {0, -1, 0.5f}, {0, -1, 0.5f}, "below the range nothing moves"},
        {{0, 0, 0}, {0, 1, 0}, {r, r, 0}, "the top of the range has turned a quarter"},
        {{0, 0, 0}, {0, 0.5f, 0}, {r - r * std::cos(kPi / 4), r * std::sin(kPi / 4), 0}, "halfway"},
        {{0, 0, 0}, {0, 2, 3}, {r + 1, r, 3}, "past the top, straight on"},
        {{2, 0, 0}, {2, 1, 0}, {2 + r, r, 0}, "a moved centre moves the bend"},
        {{2, 0, 0}, {0, 1, 0}, {2 + r, r + 2, 0}, "off the axis: the outer side of the curve"},
        {{0, 0, 0}, {-2, 1, 0}, {r, r + 2, 0}, "the same point before the centre moved"},
        {{0, 5, 0},
         {0, 5.5f, 0},
         {r - r * std::cos(kPi / 4), 5 + r * std::sin(kPi / 4), 0},
         "a raised centre"},
    };
    for (const Case& c : cases) {
        BendDeformer bend;
        bend.SetAngle(90);
        bend.SetCentre(c.centre);
        ExpectNear(bend.DeformPoint(c.in), c.out, c.what);
    }
}

TEST(BendDeformer, KeepsLengthsAlongTheAxisAndTurnsNormals) {
    BendDeformer bend;
    bend.SetAngle(180);
    bend.SetLimits(0, 2);
    const float r = 2 / kPi;
    std::vector<glm::vec3> strip, normals;
    for (int i = 0; i <= 20; ++i) {
        strip.push_back({0, 0.1f * i, 0});
        normals.push_back({1, 0, 0});
    }
    std::vector<glm::vec3> out(strip.size()), outNormals(strip.size());
    bend.Deform(strip, normals, out, outNormals);
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(glm::length(out[i] - glm::vec3(r, 0, 0)), r, 1e-5f) << "on the circle, point " << i;
        EXPECT_NEAR(glm::length(outNormals[i]), 1, 1e-5f);
        // The strip's +x face is on the inside of the curve: its normal faces the circle's centre.
        EXPECT_NEAR(glm::dot(outNormals[i], glm::normalize(glm::vec3(r, 0, 0) - out[i])), 1, 1e-4f) << i;
    }
    ExpectNear(out.back(), {2 * r, 0, 0}, "half a turn ends opposite the start");
    ExpectNear(outNormals.back(), {-1, 0, 0}, "and faces back");
}

TEST(BendDeformer, UnlimitedRotatedAndEdgeSettings) {
    // Unlimited, the part below the centre curls the other way.
    BendDeformer bend;
    bend.SetAngle(90);
    bend.SetLimited(false);
    const float r = 2 / kPi;
    ExpectNear(bend.DeformPoint({0, -1, 0}), {r, -r, 0}, "below the centre, unlimited");

    // A frame turned so that its axis runs along the mesh's +x and bends towards the mesh's -y.
    BendDeformer along;
    along.SetAngle(90);
    along.SetRotation(engine::EulerToQuat({0, 0, -90}));
    along.SetCentre({1, 0, 0});
    ExpectNear(along.DeformPoint({2, 0, 0}), {1 + r, -r, 0}, "axis along x");
    ExpectNear(along.DeformPoint({0, 0, 0}), {0, 0, 0}, "behind the centre");

    // No range, no angle, or a bad value: the mesh stays as it is.
    for (auto setup : {+[](BendDeformer& b) { b.SetLimits(1, 1); }, +[](BendDeformer& b) { b.SetAngle(0); },
                       +[](BendDeformer& b) { b.SetLimits(2, -1); }}) {
        BendDeformer b;
        b.SetAngle(45);
        setup(b);
        ExpectNear(b.DeformPoint({0.3f, 0.7f, 0.1f}), {0.3f, 0.7f, 0.1f}, "identity");
    }
    BendDeformer b;
    b.SetAngle(std::nanf(""));
    b.SetRotation(glm::quat(0, 0, 0, 0));
    EXPECT_EQ(b.angle(), 0);
    EXPECT_EQ(b.rotation(), glm::quat(1, 0, 0, 0));
}

TEST(BendDeformer, DeformersOnAnObjectApplyInOrderAndReportChanges) {
    // A scroll: two bends either side of a movable position, each curling the sheet beyond it.
    engine::Log::SetEcho(false);
    engine::World world;
    engine::GameObject* scroll = world.CreateObject("Scroll");
    auto* right = scroll->AddComponent<BendDeformer>();
    auto* left = scroll->AddComponent<BendDeformer>();
    right->SetAngle(90);
    right->SetRotation(engine::EulerToQuat({0, 0, -90}));  // axis along +x, bending towards -y
    left->SetAngle(90);
    left->SetRotation(engine::EulerToQuat({0, 0, 90}));  // axis along -x, bending towards +y
    float pos = 0.5f, gap = 0.5f;
    left->SetCentre({pos - gap, 0, 0});
    right->SetCentre({pos + gap, 0, 0});

    std::vector<glm::vec3> rest = {{-1, 0, 0}, {0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    std::vector<glm::vec3> out(rest.size());
    EXPECT_TRUE(BendDeformer::DeformMesh(*scroll, rest, out));
    for (size_t i = 0; i < rest.size(); ++i) {
        glm::vec3 expected = left->DeformPoint(right->DeformPoint(rest[i]));
        ExpectNear(out[i], expected, "the second deformer bends the first one's output");
    }
    ExpectNear(out[2], rest[2], "between the centres the sheet is flat");
    EXPECT_NE(out[4], rest[4]);

    // In place, as a renderer reusing its buffer would.
    std::vector<glm::vec3> buffer = rest;
    BendDeformer::DeformMesh(*scroll, buffer, buffer);
    for (size_t i = 0; i < rest.size(); ++i)
        ExpectNear(buffer[i], out[i], "in place");

    uint64_t version = BendDeformer::MeshVersion(*scroll);
    right->SetCentre({pos + 0.1f + gap, 0, 0});
    EXPECT_NE(BendDeformer::MeshVersion(*scroll), version);
    version = BendDeformer::MeshVersion(*scroll);
    left->SetEnabled(false);
    EXPECT_NE(BendDeformer::MeshVersion(*scroll), version);
    EXPECT_TRUE(BendDeformer::DeformMesh(*scroll, rest, out));
    ExpectNear(out[0], rest[0], "a disabled deformer is skipped");

    // An object with none copies; a short output is refused and left alone.
    engine::GameObject* plain = world.CreateObject("Plain");
    EXPECT_FALSE(BendDeformer::DeformMesh(*plain, rest, out));
    ExpectNear(out[4], rest[4], "copied");
    std::vector<glm::vec3> shortOut(2, glm::vec3(9));
    EXPECT_FALSE(BendDeformer::DeformMesh(*scroll, rest, shortOut));
    EXPECT_EQ(shortOut[0], glm::vec3(9));
}

}  // namespace
