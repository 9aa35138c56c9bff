// The primitive meshes: winding and normals in the engine's left-handed frame, size and UVs.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace {

using engine::Mesh;
using engine::PrimitiveType;

// Reads the built-in primitive meshes as plain arrays and checks them against geometric rules:
// which way triangles turn, how long normals are, how far the shape reaches and how names map to
// types. The loops in the winding and name tests run over this one list, so a primitive type left
// out of it goes unchecked there, and the size test keeps a table of its own. Meshes fetched with
// Primitive are only read here, while the last test builds one with MakePrimitive because it
// changes it.
const PrimitiveType kAll[] = {PrimitiveType::Box,  PrimitiveType::Sphere, PrimitiveType::Cylinder,
                              PrimitiveType::Cone, PrimitiveType::Torus,  PrimitiveType::Quad};

TEST(MeshTest, PrimitivesWindClockwiseFromOutsideWithMatchingNormals) {
    // GL front faces are counter-clockwise after the renderer mirrors z; in the engine's frame that
    // means (b - a) x (c - a) points into the surface, against its normal.
    for (PrimitiveType type : kAll) {
        // The reference owns nothing, so the loop relies on the mesh being kept alive elsewhere.
        const Mesh& m = *Mesh::Primitive(type);
        // The loop below reads three indices at a time and would run past the end if a triangle
        // were incomplete.
        ASSERT_EQ(m.indices.size() % 3, 0u) << Mesh::PrimitiveName(type);
        // An empty mesh would otherwise pass with zero wrong triangles.
        ASSERT_FALSE(m.indices.empty()) << Mesh::PrimitiveName(type);
        int wrong = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                            c = m.positions[m.indices[t + 2]];
            const glm::vec3 n =
                m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            // For a quad facing -z, a = (0,0,0), b = (1,0,0), c = (0,1,0) gives (0,0,1), and its
            // dot product with the summed normals (0,0,-3) is -3, so the triangle counts as right.
            const glm::vec3 face = glm::cross(b - a, c - a);
            // A triangle without area has no direction; its dot product of about 0 would be
            // counted as wrong.
            if (glm::length(face) < 1e-9f) continue;  // the seams of round shapes
            if (glm::dot(face, n) >= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << Mesh::PrimitiveName(type);
        for (const glm::vec3& n : m.normals)
            EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f) << Mesh::PrimitiveName(type);
        EXPECT_EQ(m.uvs.size(), m.positions.size());
    }
}

TEST(MeshTest, PrimitivesFillTheUnitCube) {
    struct Case {
        PrimitiveType type;
        glm::vec3 min, max;
    };
    const Case cases[] = {
        {PrimitiveType::Box, glm::vec3(-0.5f), glm::vec3(0.5f)},
        {PrimitiveType::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f)},
        {PrimitiveType::Cylinder, glm::vec3(-0.5f), glm::vec3(0.5f)},
        {PrimitiveType::Cone, glm::vec3(-0.5f), glm::vec3(0.5f)},
        {PrimitiveType::Torus, {-0.5f, -0.125f, -0.5f}, {0.5f, 0.125f, 0.5f}},
        {PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        // The coarse ones fill it too, round ones with half (a lathe) to a quarter of the vertices.
        for (bool coarse : {false, true}) {
            const Mesh& m = *Mesh::Primitive(c.type, coarse);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(m.boundsMin[k], c.min[k], 1e-3f) << Mesh::PrimitiveName(c.type) << " axis " << k;
                EXPECT_NEAR(m.boundsMax[k], c.max[k], 1e-3f) << Mesh::PrimitiveName(c.type) << " axis " << k;
            }
        }
        const size_t fine = Mesh::Primitive(c.type)->positions.size();
        const size_t coarse = Mesh::Primitive(c.type, true)->positions.size();
        if (c.type == PrimitiveType::Box || c.type == PrimitiveType::Quad) {
            // Compared as pointers: flat shapes have nothing to thin out, so both requests must
            // give the very same mesh.
            EXPECT_EQ(Mesh::Primitive(c.type, true), Mesh::Primitive(c.type));
        } else {
            // Whole-number form of "under 60 percent": with 100 fine vertices, 50 coarse ones pass
            // (250 < 300) and 60 do not.
            EXPECT_LT(coarse * 5, fine * 3) << Mesh::PrimitiveName(c.type);
        }
    }
    // The quad faces a camera looking along +z.
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Quad)->normals[0], glm::vec3(0, 0, -1));
}

TEST(MeshTest, PrimitiveNamesRoundTripAndUnknownNamesAreRefused) {
    for (PrimitiveType type : kAll) {
        // Preset to Quad, so a parser that returned true without writing its result would fail for
        // the other types.
        PrimitiveType parsed = PrimitiveType::Quad;
        ASSERT_TRUE(Mesh::ParsePrimitive(Mesh::PrimitiveName(type), &parsed));
        EXPECT_EQ(parsed, type);
    }
    PrimitiveType parsed;
    EXPECT_FALSE(Mesh::ParsePrimitive("box", &parsed));
    EXPECT_FALSE(Mesh::ParsePrimitive("Capsule", &parsed));
}

TEST(MeshTest, RecalculatedNormalsPointOutAndCountAsAnEdit) {
    std::shared_ptr<Mesh> m = Mesh::MakePrimitive(PrimitiveType::Sphere, 16);
    const uint64_t before = m->version();
    m->RecalculateNormals();
    EXPECT_GT(m->version(), before);
    for (size_t i = 0; i < m->positions.size(); ++i) {
        // A vertex near the centre has no useful outward direction, and normalising a zero vector
        // gives NaN.
        if (glm::length(m->positions[i]) < 0.1f) continue;
        // On a sphere around the origin the direction to a vertex is its true normal; 0.9 allows
        // about 26 degrees of error.
        EXPECT_GT(glm::dot(m->normals[i], glm::normalize(m->positions[i])), 0.9f) << i;
    }
}

}  // namespace
