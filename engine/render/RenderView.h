#pragma once
// What the renderer hands a device for one camera: matrices, clear and sky, the light, and the
// visible geometry already batched (instanced mesh batches, particle billboards, ribbons, text and
// debug lines), with the blended parts in back-to-front order.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/scene/Color.h"

namespace engine {

class Mesh;
class Texture;

struct MeshInstance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 uvTransform;  // uv * zw + xy
};

// Instances [first, first + count) of RenderView::instances drawn with one mesh and material.
struct MeshBatch {
    const Mesh* mesh = nullptr;
    const Texture* texture = nullptr;  // null: plain white
    bool lit = true;
    bool doubleSided = false;
    bool castShadows = true;
    uint32_t first = 0;
    uint32_t count = 0;
};

struct ParticleInstance {
    glm::vec4 positionSize;  // world position, size
    glm::vec4 color;
    float rotation;  // radians
};

struct ParticleBatch {
    const Texture* texture = nullptr;
    bool additive = false;
    uint32_t first = 0;
    uint32_t count = 0;
};

// Vertices of ribbons and lines: world position, texture coordinate, colour.
struct WorldVertex {
    glm::vec3 position;
    glm::vec2 uv;
    uint32_t color;
};

// Triangles [first, first + count) of RenderView::ribbonVertices.
struct RibbonBatch {
    const Texture* texture = nullptr;
    bool additive = false;
    uint32_t first = 0;
    uint32_t count = 0;  // vertices, three per triangle
};

// Screen-style text placed in the world.
struct WorldText {
    glm::mat4 model;
    const DrawList2D* list = nullptr;
};

struct BlendedDraw {
    enum class Kind : uint8_t { Mesh, Particles, Ribbon, Text };
    Kind kind;
    uint32_t index;  // into the matching batch list
};

struct RenderView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 cameraRight{1, 0, 0}, cameraUp{0, 1, 0};
    float nearClip = 0.3f, farClip = 1000;
    CameraClear clear = CameraClear::Sky;
    Color background;
    Color skyTop, skyHorizon, skyBottom;

    glm::vec3 lightDirection{0, -1, 0};  // where the light shines to
    Color lightColor;
    Color ambientSky, ambientGround;
    bool shadows = false;

    std::vector<MeshInstance> instances;
    std::vector<MeshBatch> opaque;
    std::vector<MeshBatch> blendedMeshes;
    std::vector<ParticleInstance> particles;
    std::vector<ParticleBatch> particleBatches;
    std::vector<WorldVertex> ribbonVertices;
    std::vector<RibbonBatch> ribbons;
    std::vector<WorldText> texts;
    std::vector<BlendedDraw> blended;     // back to front
    std::vector<WorldVertex> lines;       // pairs
    std::vector<WorldVertex> linesOnTop;  // pairs drawn without the depth test

    // One draw call per instance instead of per batch (for comparison and debugging).
    bool instancing = true;

    void Clear();
};

}  // namespace engine
