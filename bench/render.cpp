// One frame of a 300-block tower at 540 x 960, drawn offscreen (SDL's offscreen driver, or a hidden
// window) and timed up to glFinish: through the engine with instancing and with one draw call per
// block, at both render levels (forced, whatever the renderer), in front of the sky gradient or a
// plain background, next to a raw GL loop that draws the same cubes one call each and in one
// instanced call, on a cleared background or with a sky gradient of its own. Building the view
// alone (no GPU) is measured too.
//
// Mesa's llvmpipe costs about 35 us a draw call, so the one-call-each rows show what batching saves;
// it also shades every pixel on the processor, so a sky costs about as much as the tower.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/World.h"

namespace {

// Measures drawing one fixed tower of blocks along two paths that share BlockPosition and
// OpenWindow. The engine path fills a Tower world, attaches it to a window and ticks it; the raw
// path puts the same placements into matrices and draws them into its own framebuffer. Both draw
// three frames untimed, then wait for the GPU inside every timed frame, so the times cover
// finished drawing and not just queued commands. A window must be open before any GL call and must
// outlive the GL objects made under it.
constexpr int kBlocks = 300;

// A tower 6 blocks wide and 50 high in front of a camera that sees all of it.
glm::vec3 BlockPosition(int i) {
    // Column from the remainder, row from the integer division. Block 0 is at (-2.6, -13) and
    // block 299, column 5 of row 49, at (2.65, 13.95). With blocks 1 wide and 0.5 high, the steps
    // of 1.05 and 0.55 leave gaps of 0.05.
    return {(i % 6) * 1.05f - 2.6f, (i / 6) * 0.55f - 13.0f, 0};
}

struct Tower {
    engine::World world;
    engine::Camera* camera = nullptr;

    // The camera clears to the raw loop's background colour unless it draws the sky.
    explicit Tower(bool sky = true) {
        engine::GameObject* cam = world.CreateObject("Camera");
        cam->transform()->SetPosition({0, 0, -30});
        camera = cam->AddComponent<engine::Camera>();
        if (!sky) {
            camera->SetClearFlags(engine::CameraClear::SolidColor);
            camera->SetBackgroundColor({0.5f, 0.7f, 0.9f, 1});
        }
        engine::GameObject* sun = world.CreateObject("Sun");
        sun->transform()->SetEulerAngles({50, 30, 0});
        sun->AddComponent<engine::Light>();
        for (int i = 0; i < kBlocks; ++i) {
            engine::GameObject* go = world.CreateObject("Block");
            go->transform()->SetPosition(BlockPosition(i));
            go->transform()->SetLocalScale({1, 0.5f, 1});
            auto* mr = go->AddComponent<engine::MeshRenderer>();
            mr->SetColor({0.55f + 0.1f * (i % 3), 0.4f, 0.25f, 1});
        }
    }
};

// Returns null after marking the run as skipped, so a caller has only to return. Vsync and the
// frame cap are off because either would hold a frame to a minimum time and hide the cost of
// drawing.
std::unique_ptr<engine::Window> OpenWindow(benchmark::State& state) {
    auto window = std::make_unique<engine::Window>();
    engine::WindowOptions options;
    options.visible = false;
    options.vsync = false;
    options.capFrameRate = false;
    std::string error;
    if (!window->Open(options, &error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    return window;
}

// Args: instancing (1 or 0), render level, sky (1) or a plain background (0).
void BM_EngineFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::Time::Reset();
    engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(1)));
    engine::QualitySettings::ForceRenderLevel(static_cast<int>(state.range(1)));
    Tower tower(state.range(2) != 0);
    std::unique_ptr<engine::Window> window = OpenWindow(state);
    if (!window) return;
    engine::Renderer& renderer = tower.world.GetSystem<engine::Renderer>();
    renderer.SetInstancing(state.range(0) != 0);
    window->Attach(tower.world);
    for (int i = 0; i < 3; ++i)
        tower.world.Tick(1.0 / 60, 0);  // uploads and buffers made
    window->glDevice()->Finish();
    for (auto _ : state) {
        tower.world.Tick(1.0 / 60, 0);
        window->glDevice()->Finish();
    }
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["instances"] = renderer.stats().instances;
    renderer.SetDevice(nullptr);
    engine::QualitySettings::SetQualityLevel(1);
    engine::QualitySettings::ForceRenderLevel(std::nullopt);
}
BENCHMARK(BM_EngineFrame)
    ->ArgNames({"instanced", "quality", "sky"})
    ->Args({1, 0, 1})
    ->Args({1, 0, 0})
    ->Args({1, 1, 1})
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The CPU side alone: collecting, culling and batching the 300 blocks for one camera.
void BM_BuildView(benchmark::State& state) {
    engine::Log::SetEcho(false);
    Tower tower;
    engine::Renderer& renderer = tower.world.GetSystem<engine::Renderer>();
    // One view serves all iterations, so making and destroying it stays out of the timing.
    engine::RenderView view;
    for (auto _ : state) {
        renderer.BuildView(*tower.camera, {540, 960}, view);
        benchmark::DoNotOptimize(view.instances.data());
    }
    state.counters["batches"] = static_cast<double>(view.opaque.size());
}
BENCHMARK(BM_BuildView)->Unit(benchmark::kMicrosecond);

// ---- The raw GL peer: the same cubes, lit the same simple way, no engine in between. ----

const char* kRawVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
out vec3 vNormal;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vNormal = mat3(model) * aNormal;
    gl_Position = uViewProj * model * vec4(aPosition, 1.0);
}
)";
// The normal is normalized again because the model's scale changes its length: (0, 1, 0) arrives
// as (0, 0.5, 0). A face looking at the camera, normal (0, 0, -1), gets d = 0.54 and 0.45 + 0.8 *
// 0.54 = 0.88 of the base colour; one turned from the light keeps 0.45.
const char* kRawFragment = R"(#version 330 core
in vec3 vNormal;
layout(location = 0) out vec4 oColor;
void main() {
    float d = max(dot(normalize(vNormal), normalize(vec3(-0.4, 0.75, -0.55))), 0.0);
    oColor = vec4(vec3(0.7, 0.45, 0.3) * (0.45 + 0.8 * d), 1.0);
}
)";

// The sky as a raw loop would draw it: a triangle over the screen on the far plane, each pixel's
// colour from its view direction.
const char* kRawSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec4 vFar;
out vec4 vNear;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    vNear = uInvViewProj * vec4(p, -1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
const char* kRawSkyFragment = R"(#version 330 core
in vec4 vFar;
in vec4 vNear;
layout(location = 0) out vec4 oColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
    vec3 c = dir.y >= 0.0 ? mix(vec3(0.78, 0.88, 0.97), vec3(0.33, 0.56, 0.90), pow(dir.y, 0.6))
                          : mix(vec3(0.78, 0.88, 0.97), vec3(0.55, 0.60, 0.66), pow(-dir.y, 0.6));
    oColor = vec4(c, 1.0);
}
)";

GLuint RawProgram(const char* vertex, const char* fragment) {
    auto compile = [](GLenum type, const char* src) {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint p = glCreateProgram();
    glAttachShader(p, compile(GL_VERTEX_SHADER, vertex));
    glAttachShader(p, compile(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(p);
    return p;
}

// Args: instanced (1) or one call a cube (0); a sky drawn after the cubes (1) or none (0).
void BM_RawGlFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    std::unique_ptr<engine::Window> window = OpenWindow(state);
    if (!window) return;
    const engine::Mesh& cube = *engine::Mesh::Primitive(engine::PrimitiveType::Box);
    std::vector<float> vertices;
    for (size_t i = 0; i < cube.positions.size(); ++i) {
        vertices.insert(vertices.end(), {cube.positions[i].x, cube.positions[i].y, cube.positions[i].z});
        vertices.insert(vertices.end(), {cube.normals[i].x, cube.normals[i].y, cube.normals[i].z});
    }
    std::vector<glm::mat4> models;
    for (int i = 0; i < kBlocks; ++i)
        models.push_back(
            glm::scale(glm::translate(glm::mat4(1.0f), BlockPosition(i)), glm::vec3(1, 0.5f, 1)));
    GLuint fbo, color, depth, vao, vbo, ibo, ivbo;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 540, 960);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 540, 960);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * 4), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube.indices.size() * 4),
                 cube.indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ivbo);
    glBindBuffer(GL_ARRAY_BUFFER, ivbo);
    for (GLuint k = 0; k < 4; ++k) {
        glEnableVertexAttribArray(3 + k);
        glVertexAttribDivisor(3 + k, 1);
    }
    GLuint program = RawProgram(kRawVertex, kRawFragment);
    GLuint skyProgram = RawProgram(kRawSkyVertex, kRawSkyFragment);
    GLuint skyVao = 0;
    glGenVertexArrays(1, &skyVao);
    const glm::mat4 viewProj = glm::perspective(glm::radians(60.0f), 540.0f / 960.0f, 0.3f, 1000.0f) *
                               glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) *
                               glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 30));
    const bool instanced = state.range(0) != 0;
    const bool sky = state.range(1) != 0;
    const glm::mat4 invViewProj = glm::inverse(viewProj);
    const GLsizei indexCount = static_cast<GLsizei>(cube.indices.size());
    auto frame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, 540, 960);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glClearColor(0.5f, 0.7f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, ivbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models.size() * sizeof(glm::mat4)),
                     models.data(), GL_STREAM_DRAW);
        if (instanced) {
            for (GLuint k = 0; k < 4; ++k)
                glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, 64, reinterpret_cast<void*>(k * 16));
            glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, kBlocks);
        } else {
            for (int i = 0; i < kBlocks; ++i) {
                for (GLuint k = 0; k < 4; ++k)
                    glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, 64,
                                          reinterpret_cast<void*>(i * 64 + k * 16));
                glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, 1);
            }
        }
        if (sky) {
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_FALSE);
            glUseProgram(skyProgram);
            glUniformMatrix4fv(glGetUniformLocation(skyProgram, "uInvViewProj"), 1, GL_FALSE,
                               glm::value_ptr(invViewProj));
            glBindVertexArray(skyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glDepthMask(GL_TRUE);
            glDepthFunc(GL_LESS);
        }
        glFinish();
    };
    for (int i = 0; i < 3; ++i)
        frame();
    for (auto _ : state)
        frame();
    glDeleteProgram(program);
    glDeleteProgram(skyProgram);
    glDeleteVertexArrays(1, &skyVao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteBuffers(1, &ivbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
BENCHMARK(BM_RawGlFrame)
    ->ArgNames({"instanced", "sky"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
