#pragma once
// Triangle geometry in the engine's space (y up, +z forward, left-handed): positions, normals,
// texture coordinates and indices. Front faces wind clockwise seen from outside (the renderer's
// one conversion to GL's frame turns that into GL's counter-clockwise). Code may edit a mesh (the
// bend deformer does): after an edit, RecalculateBounds() keeps culling right and MarkChanged()
// makes the renderer upload it again.
//
// The primitives each fit the unit cube around the origin: Box 1 x 1 x 1; Sphere of diameter 1;
// Cylinder and Cone of diameter 1 and height 1 along y (the cone's tip up); Torus lying in the
// x-z plane, 1 across with a tube 0.25 thick; Quad 1 x 1 in the x-y plane facing -z (towards a
// camera that looks along +z).

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/GpuResource.h"

namespace engine {

enum class PrimitiveType { Box, Sphere, Cylinder, Cone, Torus, Quad };

class Mesh final : public GpuResource {
public:
    Mesh() : GpuResource(GpuResource::Kind::Mesh) {}

    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;  // three per triangle

    // Bounds of the positions (recomputed by RecalculateBounds).
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    void RecalculateBounds();
    // Smooth normals from the triangles (area-weighted).
    void RecalculateNormals();
    // Adds a triangle, wound so that its front faces the side `outward` points to.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c, const glm::vec3& outward);
    uint32_t AddVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv);

    // The shared primitive meshes (made once; do not edit them). The coarse ones (16 segments round
    // instead of 32: half to a quarter of the vertices) are for small or hidden parts.
    static const std::shared_ptr<Mesh>& Primitive(PrimitiveType type, bool coarse = false);
    // A fresh, editable copy of a primitive.
    static std::shared_ptr<Mesh> MakePrimitive(PrimitiveType type, int detail = 32);
    // "Box", "Sphere", "Cylinder", "Cone", "Torus", "Quad" (case-sensitive); false when unknown.
    static bool ParsePrimitive(std::string_view name, PrimitiveType* type);
    static const char* PrimitiveName(PrimitiveType type);
};

}  // namespace engine
