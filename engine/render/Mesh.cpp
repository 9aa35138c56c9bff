/*
 * Builds triangle geometry for the six primitive shapes and recomputes bounds and normals for
 * edited meshes. The shape builders add vertices first and then join them with AddTriangle, which
 * reads the positions to settle the winding, so the vertices must already exist. MakePrimitive
 * chooses a builder and finishes with the bounds, while Primitive hands out shared meshes made
 * that way. The order of PrimitiveType is also the index into the shared mesh arrays and the name
 * table, so all of them must change together.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    // Starts from a real vertex, not from zero, so a mesh far from the origin does not get a box
    // stretched to reach it.
    boundsMin = boundsMax = positions.front();
    for (const glm::vec3& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

// Sums the unnormalised cross products at each corner, then normalises. A cross product's length
// is twice its triangle's area, which is what gives larger triangles more weight.
void Mesh::RecalculateNormals() {
    // Vertices no triangle uses keep the normal they had.
    std::vector<glm::vec3> previous = std::move(normals);
    // Vertices that had no normal yet get straight up as their fallback.
    previous.resize(positions.size(), glm::vec3(0, 1, 0));
    normals.assign(positions.size(), glm::vec3(0.0f));
    // One or two indices left over at the end are ignored, and a triangle naming a missing vertex
    // is skipped.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Clockwise front faces: the outward normal is the reverse of (b - a) x (c - a).
        glm::vec3 n = -glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (size_t i = 0; i < normals.size(); ++i) {
        float len = glm::length(normals[i]);
        // A near-zero sum, from unused vertices, triangles without area or normals that cancel
        // out, has no direction to normalise and would divide by about zero.
        normals[i] = len > 1e-12f ? normals[i] / len : previous[i];
    }
    MarkChanged();
}

// The three arrays grow together, so the returned index is valid in all of them as long as they
// had equal lengths before.
uint32_t Mesh::AddVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv) {
    positions.push_back(position);
    normals.push_back(normal);
    uvs.push_back(uv);
    return static_cast<uint32_t>(positions.size() - 1);
}

// A clockwise front has its cross product pointing away from `outward`, so a positive dot product
// means b and c must swap. With a at the origin, b at (1, 0, 0), c at (0, 1, 0) and outward -z,
// the cross product is +z, the dot product is -1 and the order stays. A triangle without area
// gives 0 and also keeps its order.
void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c, const glm::vec3& outward) {
    glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (glm::dot(n, outward) > 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

namespace {

constexpr float kPi = glm::pi<float>();

void AddQuadFace(Mesh& m, glm::vec3 center, glm::vec3 u, glm::vec3 v, glm::vec3 normal) {
    // u and v span the face (half extents); uv (0, 0) at center - u - v.
    uint32_t a = m.AddVertex(center - u - v, normal, {0, 0});
    uint32_t b = m.AddVertex(center + u - v, normal, {1, 0});
    uint32_t c = m.AddVertex(center + u + v, normal, {1, 1});
    uint32_t d = m.AddVertex(center - u + v, normal, {0, 1});
    m.AddTriangle(a, b, c, normal);
    m.AddTriangle(a, c, d, normal);
}

// Faces share no vertices, because a corner needs a different normal and uv on each of its three
// faces: 6 x 4 = 24 vertices.
void MakeBox(Mesh& m) {
    const float h = 0.5f;
    // Each face seen from outside: u to the right, v up.
    AddQuadFace(m, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});   // front (towards -z)
    AddQuadFace(m, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});    // back
    AddQuadFace(m, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});     // right
    AddQuadFace(m, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});  // left
    AddQuadFace(m, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});     // top
    AddQuadFace(m, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});  // bottom
}

// Lays rings from the top pole to the bottom one. Each ring repeats its first vertex at the end,
// so that u can run up to 1 at the seam instead of jumping back to 0. Detail 32 gives 16 rings of
// 32 segments and 17 x 33 = 561 vertices.
void MakeSphere(Mesh& m, int detail) {
    const int rings = std::max(4, detail / 2), segments = std::max(6, detail);
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * r / rings;  // 0 at the top
        for (int s = 0; s <= segments; ++s) {
            float theta = 2 * kPi * s / segments;
            glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            m.AddVertex(n * 0.5f, n,
                        {static_cast<float>(s) / segments, 1.0f - static_cast<float>(r) / rings});
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // a and b lie on ring r, c and d under them on the next. With rows of 33, r = 1 and s
            // = 0 give 33, 34, 66 and 67.
            uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            glm::vec3 out = m.positions[a] + m.positions[b] + m.positions[c] + m.positions[d];
            // At the top pole a and b fall together, and at the bottom pole c and d do, so one
            // triangle of the pair would have no area and is left out.
            if (r != 0) m.AddTriangle(a, b, d, out);
            if (r != rings - 1) m.AddTriangle(a, d, c, out);
        }
    }
}

// A ring of side vertices from radius r0 at y0 to radius r1 at y1, plus caps where the radius is above 0.
void MakeLathe(Mesh& m, int detail, float r0, float y0, float r1, float y1) {
    const int segments = std::max(6, detail);
    // Side normals lean by the slope of the side.
    const float slope = (r0 - r1) / (y1 - y0);
    for (int s = 0; s <= segments; ++s) {
        float theta = 2 * kPi * s / segments;
        glm::vec3 dir(std::cos(theta), 0, std::sin(theta));
        glm::vec3 n = glm::normalize(dir + glm::vec3(0, slope, 0));
        float u = static_cast<float>(s) / segments;
        m.AddVertex(dir * r0 + glm::vec3(0, y0, 0), n, {u, 0});
        // A cone's tip is repeated for each segment, since every copy carries the normal of its
        // own direction.
        m.AddVertex(dir * r1 + glm::vec3(0, y1, 0), n, {u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        // Vertices come in pairs, lower then upper: a and c are at y0, b and d at y1.
        uint32_t a = 2 * s, b = a + 1, c = a + 2, d = a + 3;
        glm::vec3 out = m.normals[a] + m.normals[c];
        if (r0 > 0 || r1 > 0) {
            // Where a radius is 0 its two vertices coincide, so the cone keeps just the triangle
            // standing on its base edge.
            if (r0 > 0) m.AddTriangle(a, c, d, out);
            if (r1 > 0) m.AddTriangle(a, d, b, out);
        }
    }
    // Caps get vertices of their own, as their normals point along y and not outwards like the
    // side's.
    auto cap = [&](float r, float y, float ny) {
        if (r <= 0) return;
        glm::vec3 n(0, ny, 0);
        uint32_t center = m.AddVertex({0, y, 0}, n, {0.5f, 0.5f});
        uint32_t first = static_cast<uint32_t>(m.positions.size());
        for (int s = 0; s <= segments; ++s) {
            float theta = 2 * kPi * s / segments;
            glm::vec3 dir(std::cos(theta), 0, std::sin(theta));
            m.AddVertex(dir * r + glm::vec3(0, y, 0), n, {0.5f + dir.x * 0.5f, 0.5f + dir.z * 0.5f});
        }
        for (int s = 0; s < segments; ++s)
            m.AddTriangle(center, first + s, first + s + 1, n);
    };
    cap(r0, y0, -1);
    cap(r1, y1, 1);
}

void MakeTorus(Mesh& m, int detail) {
    // The radii add up to 0.5, which keeps the torus inside the unit cube.
    const float major = 0.375f, minor = 0.125f;
    const int segments = std::max(6, detail), sides = std::max(4, detail / 2);
    for (int s = 0; s <= segments; ++s) {
        float theta = 2 * kPi * s / segments;
        glm::vec3 dir(std::cos(theta), 0, std::sin(theta));
        for (int k = 0; k <= sides; ++k) {
            float phi = 2 * kPi * k / sides;
            glm::vec3 n = dir * std::cos(phi) + glm::vec3(0, std::sin(phi), 0);
            m.AddVertex(dir * major + n * minor, n,
                        {static_cast<float>(s) / segments, static_cast<float>(k) / sides});
        }
    }
    const int row = sides + 1;
    for (int s = 0; s < segments; ++s) {
        for (int k = 0; k < sides; ++k) {
            uint32_t a = s * row + k, b = a + 1, c = a + row, d = c + 1;
            // Summed from normals, not positions as for the sphere: on the inner side of the tube
            // the surface faces the axis, while the positions still point away from it.
            glm::vec3 out = m.normals[a] + m.normals[b] + m.normals[c] + m.normals[d];
            m.AddTriangle(a, b, d, out);
            m.AddTriangle(a, d, c, out);
        }
    }
}

}  // namespace

// Box and Quad ignore `detail`.
std::shared_ptr<Mesh> Mesh::MakePrimitive(PrimitiveType type, int detail) {
    auto m = std::make_shared<Mesh>();
    switch (type) {
        case PrimitiveType::Box:
            MakeBox(*m);
            break;
        case PrimitiveType::Sphere:
            MakeSphere(*m, detail);
            break;
        case PrimitiveType::Cylinder:
            MakeLathe(*m, detail, 0.5f, -0.5f, 0.5f, 0.5f);
            break;
        case PrimitiveType::Cone:
            MakeLathe(*m, detail, 0.5f, -0.5f, 0.0f, 0.5f);
            break;
        case PrimitiveType::Torus:
            MakeTorus(*m, detail);
            break;
        case PrimitiveType::Quad:
            AddQuadFace(*m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
            break;
    }
    m->RecalculateBounds();
    return m;
}

const std::shared_ptr<Mesh>& Mesh::Primitive(PrimitiveType type, bool coarse) {
    // Both sets are built on the first call, whichever is asked for, and live until the program
    // ends.
    static const std::array<std::shared_ptr<Mesh>, 6> meshes = {
        MakePrimitive(PrimitiveType::Box),      MakePrimitive(PrimitiveType::Sphere),
        MakePrimitive(PrimitiveType::Cylinder), MakePrimitive(PrimitiveType::Cone),
        MakePrimitive(PrimitiveType::Torus),    MakePrimitive(PrimitiveType::Quad)};
    // A box and a quad have no roundness to make coarser: they are the same meshes.
    static const std::array<std::shared_ptr<Mesh>, 6> coarseMeshes = {
        meshes[0],
        MakePrimitive(PrimitiveType::Sphere, 16),
        MakePrimitive(PrimitiveType::Cylinder, 16),
        MakePrimitive(PrimitiveType::Cone, 16),
        MakePrimitive(PrimitiveType::Torus, 16),
        meshes[5]};
    return (coarse ? coarseMeshes : meshes)[static_cast<size_t>(type)];
}

namespace {
constexpr std::array<const char*, 6> kPrimitiveNames = {"Box", "Sphere", "Cylinder", "Cone", "Torus", "Quad"};
}

// An unknown name leaves *type untouched, and MeshRenderer::AfterFieldsLoaded counts on that for
// its fallback to Box.
bool Mesh::ParsePrimitive(std::string_view name, PrimitiveType* type) {
    for (size_t i = 0; i < kPrimitiveNames.size(); ++i) {
        if (name == kPrimitiveNames[i]) {
            *type = static_cast<PrimitiveType>(i);
            return true;
        }
    }
    return false;
}

const char* Mesh::PrimitiveName(PrimitiveType type) {
    return kPrimitiveNames[static_cast<size_t>(type)];
}

}  // namespace engine
