/*
 * Draws prepared views, 2D lists and the debug GUI with OpenGL into an offscreen frame, which is
 * then copied to the window or read back. A frame runs BeginFrame, DrawView per camera,
 * DrawOverlay and GuiPass, then EndFrame; CopyToDefaultFramebuffer and ReadFrame work from the
 * finished frame. Textures and meshes carry a slot with the device's context id, GL names and an
 * uploaded version, so they are uploaded when first drawn and again when their version changes.
 * Programs are linked by the first pass that needs them, and a pass whose program fails is left
 * out or replaced by a blit. GL objects of dropped resources wait in a shared list until
 * BeginFrame or Release deletes them with the context current.
 */
#include "engine/render/GlRenderDevice.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Font.h"
#include "engine/render/GlApi.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Gui.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderView.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// DrawGui hands ImGui's vertex buffers to DrawFlat by a pointer cast, and the attribute offsets of
// flatVao are taken from Vertex2D. A change to either struct has to stop the build here, as
// nothing at run time would notice it.
static_assert(sizeof(Vertex2D) == sizeof(ImDrawVert) && offsetof(Vertex2D, uv) == offsetof(ImDrawVert, uv) &&
                  offsetof(Vertex2D, color) == offsetof(ImDrawVert, col),
              "the 2D vertex must match the GUI's, so both draw through one pipeline");

constexpr int kShadowMapSize = 1024;      // texels a side; the pass costs about its pixel count on llvmpipe
constexpr float kShadowDistance = 30.0f;  // shadows fall within this distance of the camera
// The sky's grid over the screen, in cells across and up: rows of 30 pixels keep the gradient within
// a step of 8-bit colour of the exact one; along a row it changes little (unless the camera rolls),
// and fewer cells cost a software renderer less set-up than the pixels they save.
constexpr int kSkyColumns = 8, kSkyRows = 32;

// Context ids count up and are not reused within a process, so a slot filled by an earlier device
// cannot match a later one, even when the driver hands out the same GL names again. 0 is no
// device's id.
uint64_t g_nextContext = 1;
bool g_rendererLogged = false;
// The ids of the devices whose GL names still mean something; CollectGarbage drops entries of
// other contexts without a GL call. The set is never destroyed, so a device or resource that goes
// away during static destruction can still use it.
std::set<uint64_t>& LiveContexts() {
    static auto* live = new std::set<uint64_t>;
    return *live;
}

// A linked program and the uniform locations asked of it so far. The cache belongs to this one
// link: assigning `{}` before a relink, as Optional does, clears both together, since locations
// may differ between links.
struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;

    // Looks a uniform up once and remembers the answer, -1 included: GL ignores a glUniform call
    // on location -1, so callers may set a uniform that the linker dropped. Each call still makes
    // a string and hashes it, which the mesh path avoids by keeping its locations in MeshProgram.
    GLint operator[](const char* name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        GLint loc = glGetUniformLocation(id, name);
        uniforms.emplace(name, loc);
        return loc;
    }
};

// `defines` go between the version line and the source (a variant's #define lines).
GLuint Compile(GLenum type, const char* source, const std::string& defines, std::string* error) {
    GLuint shader = glCreateShader(type);
    const char* parts[3] = {glsl::kGlslHeader, defines.c_str(), source};
    // GL joins the three parts into one source; with null lengths each is read up to its
    // terminating zero. The version line has to come first, and an empty `defines` adds nothing.
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // The driver's log goes to `error` and the shader is deleted, so a caller that gets 0 has
    // nothing to clean up.
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error) *error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Compiles both stages with the same defines and links them. When a stage does not compile, `p.id`
// is left as it was; when only the link fails, `p.id` names the failed program, and the caller
// deletes it and sets it to 0, as Ready and Optional do.
bool Link(Program& p, const char* vs, const char* fs, std::string* error, const std::string& defines = {}) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // Deleting an attached shader only marks it: GL frees it along with the program, so nobody has
    // to keep the shader names.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        if (error) *error = std::string("shaders do not link: ") + log;
        return false;
    }
    return true;
}

// A program linked when a pass first needs it: a frame links only what it draws.
struct LazyProgram {
    Program program;
    // Set before the first attempt. With a program id of 0 it means the link failed, which is not
    // tried again.
    bool tried = false;
};

// The mesh program's variants (see kMeshVertex), by these bits.
enum MeshVariant : int { kMeshLit = 1, kMeshTextured = 2, kMeshPixelLighting = 4, kMeshShadows = 8 };
// Every combination of the four bits, so a key indexes the array directly. MeshVariantOf produces
// only eight of them, as it clears bits that have no effect; the other entries stay unlinked.
constexpr int kMeshVariants = 16;

// Works out the key of the program a batch needs, leaving out bits that would make no difference
// so that such batches share one program. Unlit and textured gives 2 whatever the other two say;
// lit and untextured with shadows but no pixel lighting gives 1; all four true give 1 + 2 + 4 + 8
// = 15.
int MeshVariantOf(bool lit, bool textured, bool pixelLighting, bool shadows) {
    int key = textured ? kMeshTextured : 0;
    if (lit)
        key |= kMeshLit | (pixelLighting ? kMeshPixelLighting : 0) |
               (pixelLighting && shadows ? kMeshShadows : 0);
    return key;
}

// Turns a key into the lines Compile puts ahead of the source: 5 gives LIT and PIXEL_LIGHTING.
// Each ends in a line break, as a preprocessor directive takes up its whole line.
std::string MeshDefines(int key) {
    std::string defines;
    if (key & kMeshLit) defines += "#define LIT\n";
    if (key & kMeshTextured) defines += "#define TEXTURED\n";
    if (key & kMeshPixelLighting) defines += "#define PIXEL_LIGHTING\n";
    if (key & kMeshShadows) defines += "#define SHADOWS\n";
    return defines;
}

// A mesh variant with its uniforms' locations, and the view whose uniforms it holds.
struct MeshProgram {
    LazyProgram lazy;
    GLint viewProj = -1, lightViewProj = -1, lightDir = -1, lightColor = -1, ambientSky = -1,
          ambientGround = -1, shadowTexel = -1, eye = -1, twoSided = -1;
    // The viewCount value at the last upload of the view's uniforms. DrawView raises the count
    // before it draws, so 0 matches no view and a new program gets its uniforms on first use.
    uint64_t view = 0;
};

// Ordinary transparency in colour, with a separate rule for alpha that keeps an opaque frame
// opaque. Drawing alpha 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give
// 0.25 + 0.5 = 0.75. Between blended draws this is the state that passes expect to find.
void SetAlphaBlend() {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}
// Adds the source colour scaled by its alpha and leaves the frame's alpha as it is. Whoever sets
// this goes back to SetAlphaBlend after the draw.
void SetAdditiveBlend() {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
}

}  // namespace

// All state of one device and the GL work behind its public methods. The methods here expect the
// device's context to be current: BeginFrame, CopyToDefaultFramebuffer, ReadFrame and Finish see
// to that through makeCurrent, while Create and Shutdown leave it to their caller.
struct GlRenderDevice::Impl {
    uint64_t context = 0;
    // True from the end of Init until Release. While it is false the public drawing calls issue no
    // GL.
    bool alive = false;
    std::string rendererName;  // GL_RENDERER
    std::function<void()> makeCurrent;
    // The size asked for, at least 1 by 1. The frame buffers keep `fboSize` until the next
    // BeginFrame compares the two.
    glm::ivec2 size{1, 1};
    int drawCalls = 0;
    // The count of the last finished frame, copied by EndFrame; drawCalls() reports this one, so
    // asking in the middle of a frame does not give a partial number.
    int lastDrawCalls = 0;
    GLint maxSamples = 0;
    // Stays 0 in the browser, which makes EnsureFramebuffers settle on no multisampling there.
    GLint maxColorTextureSamples = 0;
    GLint maxTextureSize = 0;

    MeshProgram meshes[kMeshVariants];
    LazyProgram depth, sky, particle, world, flat;
    // Lets UseProgram skip binds that change nothing. It holds only while programs are bound
    // through UseProgram, so it is reset to 0 wherever other code may have used the context.
    GLuint boundProgram = 0;     // the program last bound by this device in this frame
    uint64_t viewCount = 0;      // views drawn: a mesh program uploads a view's uniforms once
    bool pixelLighting = false;  // the frame's render level lights per pixel
    bool viewsFlushed = false;   // the frame's views were sent on before its overlay
    // The programs of the resolve and present passes, linked when a pass first runs. Where one does
    // not link the pass falls back to a framebuffer blit, which a software renderer runs through a
    // shader of its own that it compiles anew in every process.
    struct OptionalProgram {
        Program program;
        bool tried = false;
        int variant = 0;  // what it was linked for (the resolve's sample count)
    };
    OptionalProgram resolve, present;
    // A vertex array without attributes for the screen triangle: core OpenGL refuses to draw with
    // none bound.
    GLuint emptyVao = 0;
    // Holds the instances of the view being drawn, all batches together; DrawView fills it and
    // each batch finds its own by `first`.
    GLuint instanceVbo = 0;
    GLuint particleVao = 0, particleQuadVbo = 0, particleVbo = 0;
    GLuint worldVao = 0, worldVbo = 0;
    GLuint skyVao = 0, skyVbo = 0, skyIbo = 0;
    GLsizei skyIndexCount = 0;
    GLuint flatVao = 0, flatVbo = 0, flatIbo = 0;
    // The number of indices uploaded, which can be lower than the mesh's own count because MeshVao
    // leaves some triangles out. Draws have to use this one.
    std::unordered_map<GLuint, GLsizei> meshIndexCounts;  // by vertex array
    struct TextureShape {
        int width = 0, height = 0;
        bool alphaOnly = false, mips = false;
        bool operator==(const TextureShape&) const = default;
    };
    std::unordered_map<GLuint, TextureShape> textureShapes;  // what each texture's storage holds

    // Frame buffers: the multisampled one (when the quality level asks) resolves into `resolve`,
    // which holds the finished frame.
    int samples = 0;
    glm::ivec2 fboSize{0, 0};
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    GLuint resolveFbo = 0, resolveColor = 0, resolveDepth = 0;
    GLint presentFilter = GL_LINEAR;  // the resolved frame's filtering, as presenting last set it
    // True once a finished frame is in the resolve target. Remaking the frame buffers clears it,
    // and until the next EndFrame the window is cleared to black and ReadFrame gives nothing.
    bool frameReady = false;

    GLuint shadowFbo = 0, shadowMap = 0;
    glm::mat4 lightViewProj{1.0f};

    ImGuiContext* gui = nullptr;
    // Owns the texture that ImGui knows only by raw pointer, so it has to live as long as the GUI
    // context.
    std::shared_ptr<Texture> guiFont;
    std::vector<ImDrawIdx> guiIndices;
    bool warnedTextureSize = false;

    // The frame buffer the passes draw into. ShadowPass binds its own, so DrawView binds this one
    // again afterwards.
    GLuint TargetFbo() const { return samples > 0 ? msaaFbo : resolveFbo; }

    void UseProgram(GLuint id) {
        if (id == boundProgram) return;
        glUseProgram(id);
        boundProgram = id;
    }

    // The pass's program, linked on first use; null (logged once) when it does not link, and the
    // pass is left out.
    Program* Ready(LazyProgram& p, const char* what, const char* vs, const char* fs,
                   const std::string& defines = {}) {
        if (!p.tried) {
            // Marked before linking, so a failing shader costs one attempt and one message rather
            // than one of each per frame.
            p.tried = true;
            std::string error;
            if (!Link(p.program, vs, fs, &error, defines)) {
                Log::Error(std::string("cannot draw ") + what + ": " + error);
                // Link leaves an id behind when only the linking failed and 0 when a stage did not
                // compile; GL ignores deleting 0, so one path serves both.
                glDeleteProgram(p.program.id);
                p.program.id = 0;
            }
        }
        return p.program.id ? &p.program : nullptr;
    }

    // The pass's program for `variant`, or null (logged once) when it does not link.
    Program* Optional(OptionalProgram& p, const std::string& fragment, const char* what, int variant = 0) {
        // Links again only when the variant changes: going from 4 to 8 samples drops the program
        // built for 4. A variant that failed is remembered as well, with id 0, and is not tried
        // again until another one is asked for.
        if (!p.tried || p.variant != variant) {
            // GL may give the deleted program's name to the next one. With the old value kept,
            // UseProgram would take the new program for already bound and skip the bind.
            if (boundProgram == p.program.id) boundProgram = 0;
            glDeleteProgram(p.program.id);
            p.program = {};
            std::string error;
            if (!Link(p.program, glsl::kScreenVertex, fragment.c_str(), &error)) {
                if (!p.tried) Log::Warning(std::string(what) + " with a framebuffer blit: " + error);
                glDeleteProgram(p.program.id);
                p.program.id = 0;
            }
            p.tried = true;
            p.variant = variant;
        }
        return p.program.id ? &p.program : nullptr;
    }

    // Draws a triangle over the bound framebuffer's viewport with `program`, nothing else enabled.
    void DrawScreenTriangle(Program& program) {
        // The caller binds the target, sets the viewport and puts the texture on unit 0. The tests
        // and blending switched off here stay off, so each later pass turns on what it needs.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        UseProgram(program.id);
        glUniform1i(program["uFrame"], 0);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }

    // The multisampled frame into the resolved one.
    void Resolve() {
        // The sample count is written into the shader as a constant, so it is also the variant
        // that decides about a relink. EndFrame calls this only with `samples` above 0.
        Program* p = Optional(
            resolve, "const int kSamples = " + std::to_string(samples) + ";\n" + glsl::kResolveFragment,
            "resolving multisampling", samples);
        if (!p) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
            // GL accepts a blit from a multisampled buffer only when both rectangles have the same
            // size, which holds as both targets are made at fboSize.
            glBlitFramebuffer(0, 0, fboSize.x, fboSize.y, 0, 0, fboSize.x, fboSize.y, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            return;
        }
#ifdef PECKISH_GL_DESKTOP
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glViewport(0, 0, fboSize.x, fboSize.y);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msaaColor);
        DrawScreenTriangle(*p);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
#endif
    }

    // ---- Resources ------------------------------------------------------------------------------

    void CollectGarbage(bool all) {
        // Walks the list shared by all devices and removes the entries the function returns true
        // for. An entry of a context that is gone is dropped without a GL call, since its names
        // could now belong to something of ours. With `all` false, entries of another live device
        // stay for that device to delete.
        auto& pending = GpuResource::PendingDeletes();
        auto& live = LiveContexts();
        std::erase_if(pending, [&](const GpuResource::Garbage& g) {
            if (g.slot.context != context) return all || !live.count(g.slot.context);
            if (g.kind == GpuResource::Kind::Texture) {
                glDeleteTextures(1, &g.slot.names[0]);
                // GL can hand the freed name out again. A shape left behind would make TextureName
                // write into storage that the new texture does not have yet.
                textureShapes.erase(g.slot.names[0]);
            } else {
                // For a mesh the first name is the vertex array and the next two are its vertex
                // and index buffers, in the order MeshVao made them.
                glDeleteVertexArrays(1, &g.slot.names[0]);
                glDeleteBuffers(2, &g.slot.names[1]);
                meshIndexCounts.erase(g.slot.names[0]);
            }
            return true;
        });
    }

    GLuint TextureName(const Texture* texture) {
        // Null stands for plain white, so untextured draws can go through the same shader. The
        // name returned is ready to sample; when an upload was needed it happened on whichever
        // texture unit was active.
        if (!texture) texture = Texture::White().get();
        GpuResource::Slot& slot = texture->gpuSlot();
        // The usual path: this context has already uploaded this version, and no GL call is made.
        if (slot.context == context && slot.version == texture->version()) return slot.names[0];
        const Image& image = texture->image();
        // Such a texture is drawn with the white one instead. Its slot is left alone, so the check
        // runs again at each use, while the message appears once per device.
        if (image.width() > maxTextureSize || image.height() > maxTextureSize || image.empty()) {
            if (!warnedTextureSize) {
                Log::Error("texture \"" + texture->path() + "\" is larger than this GPU draws (" +
                           std::to_string(maxTextureSize) + " a side); drawn white");
                warnedTextureSize = true;
            }
            return TextureName(Texture::White().get());
        }
        // GL names count only in the context that made them, so a slot filled by another device
        // starts over with a new name. A slot of ours keeps its name and gets only new contents.
        if (slot.context != context) {
            slot = {};
            glGenTextures(1, &slot.names[0]);
            slot.context = context;
        }
        glBindTexture(GL_TEXTURE_2D, slot.names[0]);
        // Image rows are packed without padding. With GL's default alignment of 4, a one-channel
        // image 5 pixels wide would be read in steps of 8 bytes and come out sheared.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool alphaOnly = texture->isAlphaOnly();
        const bool mips = texture->mipmaps && texture->filter == FilterMode::Trilinear;
        // A changed picture of the same shape (a font atlas that got new glyphs) is written into the
        // storage it has; only a new shape re-specifies it.
        const TextureShape shape{image.width(), image.height(), alphaOnly, mips};
        // A name seen for the first time gets an entry of 0 by 0, which equals no image that got
        // past the check above, so the first upload specifies storage.
        TextureShape& uploaded = textureShapes[slot.names[0]];
        const bool sameShape = uploaded == shape;
        uploaded = shape;
        // Uploads one level. `sameShape` serves the whole chain, as the size of the top level and
        // the `mips` flag settle which levels exist and how large they are.
        auto upload = [&](GLint level, const Image& pixels) {
            const uint8_t* data = pixels.data();
            GLenum internalFormat = alphaOnly ? GL_R8 : GL_RGBA8;
            GLenum format = alphaOnly ? GL_RED : GL_RGBA;
#ifndef PECKISH_GL_DESKTOP
            std::vector<uint8_t> rgba;
            if (alphaOnly) {
                // White with the image's alpha, which a swizzle makes of one channel elsewhere.
                const size_t count =
                    static_cast<size_t>(pixels.width()) * static_cast<size_t>(pixels.height());
                rgba.assign(count * 4, 255);
                // Only the alpha byte is replaced: a coverage of 128 becomes 255, 255, 255, 128.
                for (size_t i = 0; i < count; ++i)
                    rgba[i * 4 + 3] = pixels.data()[i];
                data = rgba.data();
                internalFormat = GL_RGBA8;
                format = GL_RGBA;
            }
#endif
            if (sameShape)
                glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, pixels.width(), pixels.height(), format,
                                GL_UNSIGNED_BYTE, data);
            else
                glTexImage2D(GL_TEXTURE_2D, level, internalFormat, pixels.width(), pixels.height(), 0, format,
                             GL_UNSIGNED_BYTE, data);
        };
        upload(0, image);
#ifdef PECKISH_GL_DESKTOP
        if (alphaOnly) {
            // The single channel is read as alpha and the colour as ones: a stored 128 samples as
            // white with an alpha of about 0.5.
            const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
#endif
        // The smaller levels are made here rather than with glGenerateMipmap: a software renderer
        // compiles a shader for that in every process, which costs more than the whole chain.
        GLint levels = 0;
        // A 1 by 1 image has no smaller level. For others the loop goes on until it has uploaded
        // the 1 by 1 level, and `levels` ends as that level's number: 2 for a 4 by 4 image.
        if (mips && (image.width() > 1 || image.height() > 1)) {
            Image level = image.HalfSize();
            for (levels = 1;; ++levels) {
                upload(levels, level);
                if (level.width() == 1 && level.height() == 1) break;
                level = level.HalfSize();
            }
        }
        // Tells GL where the chain ends. By default it expects levels down to 1 by 1 for a mipmap
        // filter; here the last one uploaded counts, or level 0 alone without mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels);
        const GLint mag = texture->filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        const GLint min = texture->filter == FilterMode::Point ? GL_NEAREST
                          : mips                               ? GL_LINEAR_MIPMAP_LINEAR
                                                               : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        // Filter and wrap are set only along with an upload, so changing them on a texture already
        // in use takes effect at its next upload.
        const GLint wrap = texture->wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // Recorded after the upload, so the next call with the same version returns early.
        slot.version = texture->version();
        return slot.names[0];
    }

    void BindTexture(const Texture* texture) {
        // The unit is chosen before TextureName because an upload binds the texture to the active
        // unit. With unit 1 active it would push out the shadow map that the mesh shaders sample
        // there.
        glActiveTexture(GL_TEXTURE0);
        GLuint name = TextureName(texture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, name);
    }

    // The mesh's vertex array (positions, normals and uvs; the instance attributes are pointed at
    // the instance buffer per batch).
    GLuint MeshVao(const Mesh& m) {
        // Uploads a mesh at its first draw or after a version change, reusing the GL names when
        // they are from this context. The vertex array records buffers and layout, so drawing
        // needs only the array and the instance pointers.
        GpuResource::Slot& slot = m.gpuSlot();
        if (slot.context == context && slot.version == m.version()) return slot.names[0];
        if (slot.context != context) {
            slot = {};
            glGenVertexArrays(1, &slot.names[0]);
            glGenBuffers(2, &slot.names[1]);
            slot.context = context;
        }
        const size_t n = m.positions.size();
        // Eight floats, 32 bytes, a vertex: position at byte 0, normal at 12, uv at 24. A vertex
        // without a normal gets one pointing up and one without a uv gets 0, so short arrays are
        // not read past their end.
        std::vector<float> data(n * 8);
        for (size_t i = 0; i < n; ++i) {
            glm::vec3 nrm = i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0);
            glm::vec2 uv = i < m.uvs.size() ? m.uvs[i] : glm::vec2(0.0f);
            float* v = &data[i * 8];
            v[0] = m.positions[i].x, v[1] = m.positions[i].y, v[2] = m.positions[i].z;
            v[3] = nrm.x, v[4] = nrm.y, v[5] = nrm.z;
            v[6] = uv.x, v[7] = uv.y;
        }
        // Triangles naming a vertex the mesh does not have are left out rather than read past the buffer.
        std::vector<uint32_t> indices;
        indices.reserve(m.indices.size());
        // One or two indices left over at the end make no triangle and are dropped. In a mesh of 4
        // vertices, the indices 0 1 2 0 2 4 keep only the first triangle, since 4 is out of range.
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            if (m.indices[t] < n && m.indices[t + 1] < n && m.indices[t + 2] < n)
                indices.insert(indices.end(), {m.indices[t], m.indices[t + 1], m.indices[t + 2]});
        }
        // Bound ahead of the buffers because the attribute layout and the index buffer binding are
        // stored in whichever vertex array is bound.
        glBindVertexArray(slot.names[0]);
        glBindBuffer(GL_ARRAY_BUFFER, slot.names[1]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot.names[2]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        // Locations 3 to 6 take the columns of the model matrix, 7 the colour and 8 the uv
        // transform. A divisor of 1 moves them on once per instance instead of once per vertex;
        // PointInstances says where they read from.
        for (GLuint loc = 3; loc <= 8; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        glBindVertexArray(0);
        // A mesh with no usable triangle gets 0 here, and DrawBatch skips it.
        meshIndexCounts[slot.names[0]] = static_cast<GLsizei>(indices.size());
        slot.version = m.version();
        return slot.names[0];
    }

    // Points the instance attributes of the bound vertex array at instance `first`.
    void PointInstances(uint32_t first) {
        // The OpenGL versions used here have no draw call that starts at a given instance, so the
        // start goes into the attribute pointers instead. The vertex array must be bound already,
        // since it is what stores them.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const size_t stride = sizeof(MeshInstance);
        const size_t base = first * stride;
        // A matrix attribute takes four locations, one for each column of 16 bytes: column 2 goes
        // to location 5 at base + 32. This counts on the model matrix being the first member of
        // MeshInstance.
        for (GLuint k = 0; k < 4; ++k)
            glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + k * 16));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(MeshInstance, uvTransform)));
    }

    void DrawBatch(const MeshBatch& b, bool instancing) {
        // MeshVao comes first because an upload unbinds the vertex array. The instance buffer must
        // already hold the view's instances.
        GLuint vao = MeshVao(*b.mesh);
        GLsizei count = meshIndexCounts[vao];
        if (count == 0 || b.count == 0) return;
        glBindVertexArray(vao);
        if (instancing) {
            PointInstances(b.first);
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.count));
            ++drawCalls;
        } else {
            // Without instancing each copy is a draw of its own with the pointers moved on by one,
            // so the same shaders serve both ways. A batch of 5 counts as 5 draw calls here and as
            // 1 above.
            for (uint32_t i = 0; i < b.count; ++i) {
                PointInstances(b.first + i);
                glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, 1);
                ++drawCalls;
            }
        }
    }

    // ---- Frame buffers --------------------------------------------------------------------------

    void DeleteFramebuffers() {
        // GL ignores names that are 0, so this also works on a set that was never made or only
        // partly made. Zeroing them afterwards is what lets EnsureFramebuffers see that there is
        // none.
        glDeleteFramebuffers(1, &msaaFbo);
        glDeleteTextures(1, &msaaColor);
        glDeleteRenderbuffers(1, &msaaDepth);
        glDeleteFramebuffers(1, &resolveFbo);
        glDeleteTextures(1, &resolveColor);
        glDeleteRenderbuffers(1, &resolveDepth);
        msaaFbo = msaaColor = msaaDepth = resolveFbo = resolveColor = resolveDepth = 0;
        frameReady = false;
    }

    // The multisampled target: a colour texture (resolved by a pass of our own) and a depth buffer.
    bool MakeMultisampled() {
#ifndef PECKISH_GL_DESKTOP
        return false;
#else
        glGenFramebuffers(1, &msaaFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
        glGenTextures(1, &msaaColor);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msaaColor);
        // The last argument asks for fixed sample locations, which GL requires of a texture that
        // shares a frame buffer with a renderbuffer. Colour and depth must have the same sample
        // count too.
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, size.x, size.y, GL_TRUE);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, msaaColor, 0);
        glGenRenderbuffers(1, &msaaDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
        Log::Warning("multisampled frame buffer is incomplete; drawing without multisampling");
        // The half-made target is removed in full, so that the caller can go on with `samples` at
        // 0 and TargetFbo then gives the resolve target.
        glDeleteFramebuffers(1, &msaaFbo);
        glDeleteTextures(1, &msaaColor);
        glDeleteRenderbuffers(1, &msaaDepth);
        msaaFbo = msaaColor = msaaDepth = 0;
        return false;
#endif
    }

    void EnsureFramebuffers() {
        // The quality setting is a wish, capped by what the driver offers for renderbuffers and
        // for colour textures: 8 wanted with limits of 8 and 4 gives 4. A result of 1 counts as no
        // multisampling.
        int wanted = std::min({QualitySettings::msaaSamples(), static_cast<int>(maxSamples),
                               static_cast<int>(maxColorTextureSamples)});
        if (wanted < 2) wanted = 0;
        // The buffers are kept while the size and sample count they were made with still match;
        // otherwise both targets are made anew, and the last frame's picture goes with them.
        if (resolveFbo && fboSize == size && samples == wanted) return;
        DeleteFramebuffers();
        fboSize = size;
        samples = wanted;
        if (samples > 0 && !MakeMultisampled()) samples = 0;
        // The resolved frame; it is drawn into directly (and needs a depth buffer) only without
        // multisampling.
        glGenFramebuffers(1, &resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glGenTextures(1, &resolveColor);
        glBindTexture(GL_TEXTURE_2D, resolveColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Follows the filter just set on the new texture. With a stale value,
        // CopyToDefaultFramebuffer would think a filter change was already made and skip it.
        presentFilter = GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor, 0);
        // With multisampling, depth lives in the multisampled target and only colour is resolved,
        // so a second depth buffer would be wasted memory.
        if (samples == 0) {
            glGenRenderbuffers(1, &resolveDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      resolveDepth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("frame buffer is incomplete");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void EnsureShadowMap() {
        // Made at the first shadow pass and kept until Release, as its size is fixed and does not
        // follow the window.
        if (shadowFbo) return;
        glGenTextures(1, &shadowMap);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling then compares instead of returning depth: 1 where the given depth is at most
        // the stored one, so nothing nearer to the light is in the way, and 0 otherwise. With
        // linear filtering the driver may blend neighbouring results.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        GLenum none = GL_NONE;
        // The buffer has no colour attachment, so drawing to and reading from colour are switched
        // off; desktop OpenGL 3.3 would otherwise call it incomplete.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // ---- Passes ---------------------------------------------------------------------------------

    // Fits the light's box to what the camera sees up to the shadow distance (across), and to the
    // casters there (along the light, so that casters between the light and the view still cast).
    bool FitShadow(const RenderView& view) {
        // Works in a frame turned to the light with its origin at the world's. Caster spheres give
        // a first box, which is then cut to the visible part of the view. The result goes to
        // `lightViewProj`; false means there is nothing to cast in sight, and the view is drawn
        // without shadows.
        const glm::vec3 dir = glm::normalize(view.lightDirection);
        // lookAt needs an up vector that is not parallel to the direction. For a light within
        // about 8 degrees of vertical, z takes the place of y.
        const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), dir, up);
        // Starts inside out, so the first sphere sets both ends.
        glm::vec3 lo(1e30f), hi(-1e30f);
        bool any = false;
        for (const MeshBatch& b : view.opaque) {
            if (!b.castShadows) continue;
            const glm::vec3 c = (b.mesh->boundsMin + b.mesh->boundsMax) * 0.5f;
            // Each mesh counts as a sphere around its bounds, half their diagonal in radius, as a
            // sphere fits the light's axes without regard to rotation. A unit cube has 0.87; the
            // longest axis of the instance's scale multiplies it below, so a scale of (1, 2, 1)
            // gives 1.73.
            const float r0 = glm::length(b.mesh->boundsMax - b.mesh->boundsMin) * 0.5f;
            for (uint32_t i = 0; i < b.count; ++i) {
                const glm::mat4& m = view.instances[b.first + i].model;
                const glm::vec3 center(m * glm::vec4(c, 1.0f));
                const float r = r0 * std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                               glm::length(glm::vec3(m[2]))});
                // Measured to the near side of the sphere: a caster 32 units away with a radius of
                // 3 reaches within 29 and is kept.
                if (glm::distance(center, view.cameraPosition) - r > kShadowDistance) continue;
                const glm::vec3 p(lightView * glm::vec4(center, 1.0f));
                lo = glm::min(lo, p - r);
                hi = glm::max(hi, p + r);
                any = true;
            }
        }
        if (!any) return false;
        // The camera's view from its near plane to the shadow distance, in the light's frame.
        const glm::mat4 inv = glm::inverse(view.projection * view.view);
        // The share of the way from the near to the far plane at which shadows end. With planes at
        // 0.1 and 100 it is 29.9 / 99.9, about 0.3; with a far plane nearer than the shadow
        // distance it is 1.
        const float reach =
            (std::min(view.farClip, kShadowDistance) - view.nearClip) / (view.farClip - view.nearClip);
        glm::vec2 viewLo(1e30f), viewHi(-1e30f);
        for (float x : {-1.0f, 1.0f}) {
            for (float y : {-1.0f, 1.0f}) {
                // Corners of the clip-space cube, where OpenGL has z at -1 on the near plane and 1
                // on the far one. Dividing by w brings them back to world space.
                glm::vec4 n = inv * glm::vec4(x, y, -1, 1), f = inv * glm::vec4(x, y, 1, 1);
                const glm::vec3 nearPoint = glm::vec3(n) / n.w, farPoint = glm::vec3(f) / f.w;
                for (const glm::vec3& corner : {nearPoint, nearPoint + (farPoint - nearPoint) * reach}) {
                    // Only the extent across the light is taken from the view. Limiting the depth
                    // as well would drop casters that stand between the light and what the camera
                    // sees.
                    const glm::vec2 p(lightView * glm::vec4(corner, 1.0f));
                    viewLo = glm::min(viewLo, p);
                    viewHi = glm::max(viewHi, p);
                }
            }
        }
        // Across the light the box is the overlap of casters and view: a shadow needs both, and a
        // smaller box spends the same texels on less ground. The depth range stays that of the
        // casters.
        lo = glm::vec3(glm::max(glm::vec2(lo), viewLo), lo.z);
        hi = glm::vec3(glm::min(glm::vec2(hi), viewHi), hi.z);
        if (lo.x >= hi.x || lo.y >= hi.y) return false;
        // The light looks along -z of its frame: near is -hi.z, far is -lo.z.
        const glm::mat4 proj = glm::ortho(lo.x, hi.x, lo.y, hi.y, -hi.z - 1.0f, -lo.z + 1.0f);
        // Used by the shadow pass to draw the map and by the mesh shaders to look into it, so both
        // have to get the same matrix. The depth range above has a unit to spare at each end:
        // casters from z -12 to -2 give a near plane of 1 and a far one of 13.
        lightViewProj = proj * lightView;
        return true;
    }

    // False when the pass cannot draw (its program does not link).
    bool ShadowPass(const RenderView& view) {
        // Draws the casters' depth from the light. It needs lightViewProj from FitShadow and the
        // instances already in their buffer, and it leaves its own frame buffer and viewport
        // bound.
        Program* program = Ready(depth, "shadows", glsl::kDepthVertex, glsl::kDepthFragment);
        if (!program) return false;
        EnsureShadowMap();
        // The map must not stay bound for sampling while it is drawn into.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, kShadowMapSize, kShadowMapSize);
        // glClear obeys the depth mask, and DrawGui leaves the mask off.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        // Both sides of a face cast, so a thin or open mesh throws a shadow whichever way it faces
        // the light.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth a little away from the light, more on faces that slope steeply
        // to it. Without this, rounding would make lit surfaces shade themselves in stripes.
        glPolygonOffset(1.5f, 2.0f);
        UseProgram(program->id);
        glUniformMatrix4fv((*program)["uViewProj"], 1, GL_FALSE, glm::value_ptr(lightViewProj));
        for (const MeshBatch& b : view.opaque)
            if (b.castShadows) DrawBatch(b, view.instancing);
        glDisable(GL_POLYGON_OFFSET_FILL);
        return true;
    }

    // Makes the grid in clip space, -1 to 1 both ways, so it covers any frame size. It has 9 * 33
    // = 297 corners, which fit 16-bit indices, and 8 * 32 * 6 = 1536 indices.
    void MakeSkyGrid() {
        std::vector<float> corners;
        for (int y = 0; y <= kSkyRows; ++y)
            for (int x = 0; x <= kSkyColumns; ++x)
                corners.insert(corners.end(), {-1.0f + 2.0f * x / kSkyColumns, -1.0f + 2.0f * y / kSkyRows});
        std::vector<uint16_t> indices;
        const int row = kSkyColumns + 1;
        for (int y = 0; y < kSkyRows; ++y) {
            for (int x = 0; x < kSkyColumns; ++x) {
                // Lower left, lower right, upper left and upper right of a cell. The first cell
                // has 0, 1, 9 and 10 and gives the triangles 0 1 10 and 0 10 9.
                const uint16_t a = static_cast<uint16_t>(y * row + x), b = static_cast<uint16_t>(a + 1),
                               c = static_cast<uint16_t>(a + row), e = static_cast<uint16_t>(c + 1);
                indices.insert(indices.end(), {a, b, e, a, e, c});
            }
        }
        glGenVertexArrays(1, &skyVao);
        glBindVertexArray(skyVao);
        glGenBuffers(1, &skyVbo);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        glGenBuffers(1, &skyIbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                     indices.data(), GL_STATIC_DRAW);
        // The index buffer stays tied to skyVao, which is still bound here, so DrawSky needs to
        // bind only the array.
        skyIndexCount = static_cast<GLsizei>(indices.size());
    }

    // The sky lies on the far plane: drawn after the opaque geometry, it shades only the pixels
    // nothing covers.
    void DrawSky(const RenderView& view) {
        Program* program = Ready(sky, "the sky", glsl::kSkyVertex, glsl::kSkyFragment);
        if (!program) return;
        Program& sky = *program;
        glEnable(GL_DEPTH_TEST);
        // The far plane's depth equals the cleared value, so a strict less-than test would reject
        // the whole sky. Depth writing is off, as nothing behind the sky needs hiding.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        UseProgram(sky.id);
        // The way back from clip space to the world, which lets the shader find where each point
        // of the screen looks.
        const glm::mat4 inv = glm::inverse(view.projection * view.view);
        glUniformMatrix4fv(sky["uInvViewProj"], 1, GL_FALSE, glm::value_ptr(inv));
        glUniform4f(sky["uTop"], view.skyTop.r, view.skyTop.g, view.skyTop.b, 1);
        glUniform4f(sky["uHorizon"], view.skyHorizon.r, view.skyHorizon.g, view.skyHorizon.b, 1);
        glUniform4f(sky["uBottom"], view.skyBottom.r, view.skyBottom.g, view.skyBottom.b, 1);
        if (!skyVao) MakeSkyGrid();
        glBindVertexArray(skyVao);
        glDrawElements(GL_TRIANGLES, skyIndexCount, GL_UNSIGNED_SHORT, nullptr);
        ++drawCalls;
    }

    // The mesh variant for a batch, bound with the view's uniforms; null when it does not link.
    MeshProgram* UseMeshProgram(const RenderView& view, const glm::mat4& viewProj, int key) {
        // Links the variant at its first batch and fetches its locations then; afterwards it binds
        // the program and uploads the view's values if this variant has not had them yet.
        // Locations of uniforms the variant lacks are -1, which GL ignores.
        MeshProgram& m = meshes[key];
        if (!m.lazy.tried) {
            Program* p = Ready(m.lazy, "meshes", glsl::kMeshVertex, glsl::kMeshFragment, MeshDefines(key));
            if (p) {
                m.viewProj = glGetUniformLocation(p->id, "uViewProj");
                m.lightViewProj = glGetUniformLocation(p->id, "uLightViewProj");
                m.lightDir = glGetUniformLocation(p->id, "uLightDir");
                m.lightColor = glGetUniformLocation(p->id, "uLightColor");
                m.ambientSky = glGetUniformLocation(p->id, "uAmbientSky");
                m.ambientGround = glGetUniformLocation(p->id, "uAmbientGround");
                m.shadowTexel = glGetUniformLocation(p->id, "uShadowTexel");
                m.eye = glGetUniformLocation(p->id, "uEye");
                m.twoSided = glGetUniformLocation(p->id, "uTwoSided");
                // glUniform writes to the bound program. The texture units and the texel size are
                // the same for every view and stay with the program, so setting them once is
                // enough.
                UseProgram(p->id);
                glUniform1i(glGetUniformLocation(p->id, "uTexture"), 0);
                glUniform1i(glGetUniformLocation(p->id, "uShadowMap"), 1);
                glUniform2f(m.shadowTexel, 1.0f / kShadowMapSize, 1.0f / kShadowMapSize);
            }
        }
        if (!m.lazy.program.id) return nullptr;
        UseProgram(m.lazy.program.id);
        // Uniform values last as long as the program, so batches that switch back and forth
        // between variants within one view do not upload them again.
        if (m.view == viewCount) return &m;
        m.view = viewCount;
        glUniformMatrix4fv(m.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        // Unlit variants need no more than the matrix.
        if (!(key & kMeshLit)) return &m;
        glUniform3fv(m.lightDir, 1, glm::value_ptr(glm::normalize(view.lightDirection)));
        glUniform3f(m.lightColor, view.lightColor.r, view.lightColor.g, view.lightColor.b);
        glUniform3f(m.ambientSky, view.ambientSky.r, view.ambientSky.g, view.ambientSky.b);
        glUniform3f(m.ambientGround, view.ambientGround.r, view.ambientGround.g, view.ambientGround.b);
        if (key & kMeshShadows) {
            glUniformMatrix4fv(m.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
        } else if (!(key & kMeshPixelLighting)) {
            // Where the camera is, or for an orthographic view (no perspective divide) the way it
            // looks: which side of a two-sided face it sees.
            const bool orthographic = view.projection[2][3] == 0.0f;
            const glm::vec3 forward = glm::cross(view.cameraRight, view.cameraUp);
            // The fourth component tells the shader which it got: 1 for a position, 0 for a
            // direction. The test above works because a perspective matrix takes w from the depth,
            // while an orthographic one has 0 in that place.
            const glm::vec4 eye = orthographic ? glm::vec4(forward, 0) : glm::vec4(view.cameraPosition, 1);
            glUniform4fv(m.eye, 1, glm::value_ptr(eye));
        }
        return &m;
    }

    // Draws one batch of opaque or blended meshes. Blending and depth state are the caller's; face
    // culling is set here for each batch and may be left on, so DrawView turns it off before
    // drawing anything else.
    void DrawMeshBatch(const RenderView& view, const glm::mat4& viewProj, const MeshBatch& b, bool shadows) {
        const int key = MeshVariantOf(b.lit, b.texture != nullptr, pixelLighting, shadows);
        MeshProgram* m = UseMeshProgram(view, viewProj, key);
        if (!m) return;
        // Only variants that use the flag have a location for it. It changes from batch to batch,
        // so it is not among the uniforms uploaded once per view.
        if (m->twoSided >= 0) glUniform1i(m->twoSided, b.doubleSided ? 1 : 0);
        if (key & kMeshTextured) BindTexture(b.texture);
        // ShadowPass emptied unit 1 while it drew into the map. Unit 0 is made active again
        // afterwards, as the rest of the code counts on it.
        if (key & kMeshShadows) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowMap);
            glActiveTexture(GL_TEXTURE0);
        }
        if (b.doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        }
        DrawBatch(b, view.instancing);
    }

    // Draws a range of world-space vertices as lines or triangles, with the blend and depth state
    // the caller has set. A null texture draws them in their own colours, as it binds plain white.
    void DrawWorldVertices(const std::vector<WorldVertex>& vertices, uint32_t first, uint32_t count,
                           GLenum mode, const glm::mat4& viewProj, const Texture* texture) {
        if (count == 0) return;
        Program* program = Ready(world, "lines and ribbons", glsl::kWorldVertex, glsl::kTintedFragment);
        if (!program) return;
        UseProgram(program->id);
        glUniformMatrix4fv((*program)["uViewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform1i((*program)["uTexture"], 0);
        BindTexture(texture);
        glBindVertexArray(worldVao);
        glBindBuffer(GL_ARRAY_BUFFER, worldVbo);
        // Only the range is uploaded, so the draw starts at 0 rather than at `first`. Respecifying
        // the buffer each time lets draws already issued keep the old contents.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(WorldVertex)),
                     vertices.data() + first, GL_STREAM_DRAW);
        glDrawArrays(mode, 0, static_cast<GLsizei>(count));
        ++drawCalls;
    }

    void DrawParticles(const RenderView& view, const ParticleBatch& b, const glm::mat4& viewProj) {
        Program* program = Ready(particle, "particles", glsl::kParticleVertex, glsl::kTintedFragment);
        if (!program) return;
        Program& particle = *program;
        UseProgram(particle.id);
        glUniformMatrix4fv(particle["uViewProj"], 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(particle["uRight"], 1, glm::value_ptr(view.cameraRight));
        glUniform3fv(particle["uUp"], 1, glm::value_ptr(view.cameraUp));
        glUniform1i(particle["uTexture"], 0);
        BindTexture(b.texture);
        // Particles choose their blending per batch, and the alpha blend set again at the end is
        // what the next blended draw relies on.
        if (b.additive)
            SetAdditiveBlend();
        else
            SetAlphaBlend();
        glBindVertexArray(particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        // The upload starts at the batch's first particle, so instances count from 0. One instance
        // is one particle, drawn as a strip over the four corners in particleQuadVbo.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.count * sizeof(ParticleInstance)),
                     view.particles.data() + b.first, GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(b.count));
        ++drawCalls;
        SetAlphaBlend();
    }

    // Draws a 2D list with a transform from its coordinates to clip space. `scissor` maps clip
    // rectangles to the frame (screen-space lists only).
    template <class Index>
    bool DrawFlat(const Vertex2D* vertices, size_t vertexCount, const Index* indices, size_t indexCount,
                  const glm::mat4& transform) {
        // Uploads the vertices and indices and leaves program, uniforms and flatVao bound, so the
        // caller only picks textures and scissor boxes and issues the draws. False means the
        // program does not link and nothing should be drawn. The index type is a template
        // parameter because the GUI's may differ from the 32-bit one of DrawList2D.
        Program* program = Ready(flat, "screens and text", glsl::kFlatVertex, glsl::kTintedFragment);
        if (!program) return false;
        Program& flat = *program;
        UseProgram(flat.id);
        glUniformMatrix4fv(flat["uTransform"], 1, GL_FALSE, glm::value_ptr(transform));
        glUniform1i(flat["uTexture"], 0);
        glBindVertexArray(flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex2D)), vertices,
                     GL_STREAM_DRAW);
        // This binding is stored in flatVao, so the vertex array has to be bound first.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, flatIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(Index)), indices,
                     GL_STREAM_DRAW);
        return true;
    }

    // Draws a list's commands in order. The overlay passes `useClip` as true; text in the world
    // passes false, as its transform moves the shapes away from the frame pixels that a scissor
    // box is given in.
    void DrawList(const DrawList2D& list, const glm::mat4& transform, bool useClip) {
        if (list.empty()) return;
        if (!DrawFlat(list.vertices().data(), list.vertices().size(), list.indices().data(),
                      list.indices().size(), transform))
            return;
        for (const DrawList2D::Command& cmd : list.commands()) {
            if (cmd.indexCount == 0) continue;
            if (useClip && cmd.clipped) {
                if (cmd.clip.empty()) continue;
                glEnable(GL_SCISSOR_TEST);
                // The scissor box counts whole pixels from the bottom-left corner, the same origin
                // as the list's rectangles, so y needs no flip here as it does in DrawGui.
                glScissor(static_cast<GLint>(std::floor(cmd.clip.x)),
                          static_cast<GLint>(std::floor(cmd.clip.y)),
                          static_cast<GLsizei>(std::ceil(cmd.clip.width)),
                          static_cast<GLsizei>(std::ceil(cmd.clip.height)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            BindTexture(cmd.texture);
            // With an index buffer bound, the last argument is an offset in bytes: first index 6
            // means byte 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<size_t>(cmd.firstIndex) * sizeof(uint32_t)));
            ++drawCalls;
        }
        // Left on, the scissor would also cut later passes and the next glClear.
        glDisable(GL_SCISSOR_TEST);
    }

    // Draws ImGui's finished lists over the frame, one upload for each list. The commands'
    // VtxOffset is not read, which is right only while InitGui does not tell ImGui that this
    // renderer supports it.
    void DrawGui(ImDrawData* data) {
        if (!data || data->CmdListsCount == 0) return;
        glBindFramebuffer(GL_FRAMEBUFFER, TargetFbo());
        glViewport(0, 0, size.x, size.y);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        SetAlphaBlend();
        // GUI coordinates run from the top-left corner, y down.
        const glm::mat4 transform =
            glm::ortho(0.0f, static_cast<float>(size.x), static_cast<float>(size.y), 0.0f);
        for (int n = 0; n < data->CmdListsCount; ++n) {
            const ImDrawList* list = data->CmdLists[n];
            if (!DrawFlat(reinterpret_cast<const Vertex2D*>(list->VtxBuffer.Data), list->VtxBuffer.Size,
                          list->IdxBuffer.Data, list->IdxBuffer.Size, transform))
                return;
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                // A command with a callback is skipped, and the callback is not called.
                if (cmd.UserCallback) continue;
                const ImVec4 c = cmd.ClipRect;
                if (c.z <= c.x || c.w <= c.y) continue;
                glEnable(GL_SCISSOR_TEST);
                // ImGui gives the box as left, top, right and bottom from the top-left corner,
                // while GL wants its lower left. In a frame 600 high, a box from y 100 to 150
                // starts at 450 and is 50 high.
                glScissor(static_cast<GLint>(c.x), static_cast<GLint>(size.y - c.w),
                          static_cast<GLsizei>(c.z - c.x), static_cast<GLsizei>(c.w - c.y));
                // Texture ids are pointers to Texture, as InitGui sets for the font atlas, so
                // whatever a GUI caller passes as an image must be one too and must live until
                // this draw.
                BindTexture(static_cast<const Texture*>(cmd.TextureId));
                glDrawElements(
                    GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                    sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                    reinterpret_cast<void*>(static_cast<size_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)));
                ++drawCalls;
            }
        }
        glDisable(GL_SCISSOR_TEST);
    }

    // Checks the context, settles the quality level and builds the vertex arrays of fixed layout.
    // Programs, frame buffers, the shadow map, the sky grid and the GUI wait for their first use.
    // The version check fails before any object is made.
    bool Init(std::string* error) {
        if (gl::Version() < gl::kVersionNeeded) {
            if (error)
                *error = std::string(gl::kApiName) + " " + std::to_string(gl::kVersionNeeded / 10) + "." +
                         std::to_string(gl::kVersionNeeded % 10) + " is needed; the context offers " +
                         std::to_string(gl::Version() / 10) + "." + std::to_string(gl::Version() % 10);
            return false;
        }
        // The render quality follows the machine: a renderer without a GPU draws at the low level.
        rendererName = gl::RendererName();
        const bool software = QualitySettings::IsSoftwareRendererName(rendererName);
        // Logged for the first device and again only when the answer changes, so making a window
        // anew does not repeat it.
        if (software != QualitySettings::softwareRenderer() || !g_rendererLogged) {
            Log::Info("OpenGL renderer \"" + rendererName + "\"" +
                      (software ? ": no GPU, drawn at the low quality level unless forced" : ""));
            g_rendererLogged = true;
        }
        QualitySettings::SetSoftwareRenderer(software);
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
#ifdef PECKISH_GL_DESKTOP
        glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &maxColorTextureSamples);
#endif
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
        glGenVertexArrays(1, &emptyVao);
        glGenBuffers(1, &instanceVbo);

        glGenVertexArrays(1, &particleVao);
        glBindVertexArray(particleVao);
        // A unit square around the origin in strip order: lower left, lower right, upper left,
        // upper right.
        const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
        glGenBuffers(1, &particleQuadVbo);
        glBindBuffer(GL_ARRAY_BUFFER, particleQuadVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        glGenBuffers(1, &particleVbo);
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
        const GLsizei ps = sizeof(ParticleInstance);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, ps,
                              reinterpret_cast<void*>(offsetof(ParticleInstance, positionSize)));
        // Location 0 moves through the corners for each vertex; locations 1 to 3 have a divisor of
        // 1 and stay the same for a whole particle.
        glVertexAttribDivisor(1, 1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ps,
                              reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
        glVertexAttribDivisor(2, 1);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, ps,
                              reinterpret_cast<void*>(offsetof(ParticleInstance, rotation)));
        glVertexAttribDivisor(3, 1);

        glGenVertexArrays(1, &worldVao);
        glBindVertexArray(worldVao);
        glGenBuffers(1, &worldVbo);
        glBindBuffer(GL_ARRAY_BUFFER, worldVbo);
        const GLsizei ws = sizeof(WorldVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ws,
                              reinterpret_cast<void*>(offsetof(WorldVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ws,
                              reinterpret_cast<void*>(offsetof(WorldVertex, uv)));
        glEnableVertexAttribArray(2);
        // Normalised: colour bytes of 0 to 255 arrive in the shader as 0 to 1.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, ws,
                              reinterpret_cast<void*>(offsetof(WorldVertex, color)));

        glGenVertexArrays(1, &flatVao);
        glBindVertexArray(flatVao);
        glGenBuffers(1, &flatVbo);
        glGenBuffers(1, &flatIbo);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, flatIbo);
        const GLsizei fs = sizeof(Vertex2D);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, fs,
                              reinterpret_cast<void*>(offsetof(Vertex2D, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, fs, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, fs,
                              reinterpret_cast<void*>(offsetof(Vertex2D, color)));
        glBindVertexArray(0);

        alive = true;
        return true;
    }

    // Makes the GUI context in the first pass that needs it and bakes its font into a texture of
    // ours. ImGui has one current context for everyone, so the one found here is put back at the
    // end.
    void InitGui() {
        IMGUI_CHECKVERSION();
        ImGuiContext* previous = ImGui::GetCurrentContext();
        gui = ImGui::CreateContext();
        ImGui::SetCurrentContext(gui);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // nothing of the debug GUI is written to disk
        io.LogFilename = nullptr;
        io.BackendRendererName = "peckish-gl";
        ImGui::StyleColorsDark();
        ImGuiStyle& style = ImGui::GetStyle();
        style.ScrollbarRounding = 3;
        style.Colors[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0.25f);
        if (std::shared_ptr<Font> font = Font::Default()) {
            ImFontConfig config;
            config.FontDataOwnedByAtlas = false;  // the default font lives for the whole process
            config.OversampleH = 2;
            // The atlas only reads the bytes (FontDataOwnedByAtlas is off).
            void* bytes = const_cast<uint8_t*>(font->bytes().data());
            // When there is no default font none is added, and ImGui falls back to its built-in
            // one as it builds the atlas.
            io.Fonts->AddFontFromMemoryTTF(bytes, static_cast<int>(font->bytes().size()), 15.0f, &config,
                                           io.Fonts->GetGlyphRangesDefault());
        }
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
        // The GUI's atlas is top row first, and its texture coordinates expect that order. Its
        // glyphs are white, so coverage alone is kept (sampled as white with that alpha).
        Image image(w, h, 1);
        // The pixels belong to the atlas and are gone after ClearTexData, so the copy comes first.
        std::copy(pixels, pixels + static_cast<size_t>(w) * h, image.data());
        io.Fonts->ClearTexData();
        guiFont = std::make_shared<Texture>("GuiFont", std::move(image));
        io.Fonts->SetTexID(static_cast<ImTextureID>(guiFont.get()));
        ImGui::SetCurrentContext(previous ? previous : gui);
    }

    // Deletes the GL objects the device made for itself; the context has to be current. A second
    // call does nothing, as `alive` is false by then. Names still held by living textures and
    // meshes are not deleted here: with this id out of the live set, their later entries in the
    // garbage list are dropped without a GL call.
    void Release() {
        if (!alive) return;
        CollectGarbage(true);
        DeleteFramebuffers();
        for (MeshProgram& m : meshes)
            glDeleteProgram(m.lazy.program.id);
        for (LazyProgram* p : {&depth, &sky, &particle, &world, &flat})
            glDeleteProgram(p->program.id);
        glDeleteProgram(resolve.program.id);
        glDeleteProgram(present.program.id);
        // Some of these may be 0, such as the sky's when no sky was drawn, and GL ignores those.
        GLuint vaos[] = {emptyVao, particleVao, worldVao, flatVao, skyVao};
        glDeleteVertexArrays(5, vaos);
        GLuint buffers[] = {instanceVbo, particleQuadVbo, particleVbo, worldVbo,
                            flatVbo,     flatIbo,         skyVbo,      skyIbo};
        glDeleteBuffers(8, buffers);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowMap);
        if (gui) {
            // ImGui's global pointer must not be left at a context that is about to be destroyed.
            if (ImGui::GetCurrentContext() == gui) ImGui::SetCurrentContext(nullptr);
            ImGui::DestroyContext(gui);
            gui = nullptr;
        }
        guiFont.reset();
        alive = false;
        LiveContexts().erase(context);
    }
};

GlRenderDevice::GlRenderDevice() : m_impl(std::make_unique<Impl>()) {}

GlRenderDevice::~GlRenderDevice() {
    // Without a current context the GPU objects cannot be deleted; the window calls Shutdown first.
    if (m_impl->alive) LiveContexts().erase(m_impl->context);
}

// Expects the new context to be current already. The id is registered before Init, and sizes below
// 1 are raised to 1 because a frame buffer cannot be empty. On failure the result is null, with
// the reason in `error`.
std::shared_ptr<GlRenderDevice> GlRenderDevice::Create(glm::ivec2 drawableSize, std::string* error) {
    std::shared_ptr<GlRenderDevice> device(new GlRenderDevice());
    Impl& d = *device->m_impl;
    d.context = g_nextContext++;
    LiveContexts().insert(d.context);
    d.size = glm::max(drawableSize, glm::ivec2(1));
    if (!d.Init(error)) {
        // Release returns at once on a device that is not alive. Raising the flag lets it run,
        // delete whatever was made and take the id out of the live set.
        d.alive = true;
        d.Release();
        return nullptr;
    }
    return device;
}

void GlRenderDevice::Shutdown() {
    m_impl->Release();
}

// The function given here runs ahead of the GL work in BeginFrame, CopyToDefaultFramebuffer,
// ReadFrame and Finish; without one, the context is taken to be current.
void GlRenderDevice::SetMakeCurrent(std::function<void()> makeCurrent) {
    m_impl->makeCurrent = std::move(makeCurrent);
}

// To be called between frames: viewports and the GUI use the new size at once, while the frame
// buffers are remade only at the next BeginFrame.
void GlRenderDevice::SetDrawableSize(glm::ivec2 size) {
    m_impl->size = glm::max(size, glm::ivec2(1));
}

bool GlRenderDevice::drawsPixels() const {
    return m_impl->alive;
}

glm::ivec2 GlRenderDevice::drawableSize() const {
    return m_impl->size;
}

const std::string& GlRenderDevice::rendererName() const {
    return m_impl->rendererName;
}

int GlRenderDevice::drawCalls() const {
    return m_impl->lastDrawCalls;
}

// Readies the context and the targets for a frame. Deleting garbage and remaking frame buffers
// both need the context current, so makeCurrent comes first.
void GlRenderDevice::BeginFrame() {
    Impl& d = *m_impl;
    if (!d.alive) return;
    if (d.makeCurrent) d.makeCurrent();
    d.drawCalls = 0;
    d.boundProgram = 0;  // another user of the context may have bound its own
    d.viewsFlushed = false;
    d.CollectGarbage(false);
    d.EnsureFramebuffers();
    glBindFramebuffer(GL_FRAMEBUFFER, d.TargetFbo());
    glViewport(0, 0, d.size.x, d.size.y);
    // Clearing obeys both masks, and the last frame's GUI pass may have left depth writing off.
    // The black put here is what shows wherever no view clears or draws colour.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Draws one camera's view over whatever the frame holds: shadow map, opaque batches, lines, sky,
// blended draws, then lines on top. Each step leaves GL state that the next one builds on, so the
// order matters for more than the picture.
void GlRenderDevice::DrawView(const RenderView& view) {
    Impl& d = *m_impl;
    if (!d.alive) return;
    const glm::mat4 viewProj = view.projection * view.view;
    // Makes every mesh program's uniforms count as out of date for this view.
    ++d.viewCount;
    d.pixelLighting = QualitySettings::renderLevel() >= 1;
    // All instances go up in one piece before the shadow pass, since shadow, opaque and blended
    // batches all index into this buffer.
    if (!view.instances.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(view.instances.size() * sizeof(MeshInstance)),
                     view.instances.data(), GL_STREAM_DRAW);
    }
    // Evaluated left to right: the pass runs only after the light's box has been fitted. If any
    // step says no, the meshes use a variant without shadows.
    const bool shadows =
        view.shadows && QualitySettings::shadows() && d.FitShadow(view) && d.ShadowPass(view);

    glBindFramebuffer(GL_FRAMEBUFFER, d.TargetFbo());
    glViewport(0, 0, d.size.x, d.size.y);
    glDepthMask(GL_TRUE);
    switch (view.clear) {
        case CameraClear::Sky:  // drawn after the opaque geometry, where that left the far plane
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::SolidColor:
            glClearColor(view.background.r, view.background.g, view.background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        // The colours of earlier views stay but their depth does not, so this view covers them
        // wherever it draws.
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        // With depth kept too, geometry of earlier views can hide this one's.
        case CameraClear::Nothing:
            break;
    }

    // Opaque geometry.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    for (const MeshBatch& b : view.opaque)
        d.DrawMeshBatch(view, viewProj, b, shadows);
    // Batches may have left culling on, which would remove sky, ribbon, particle or text triangles
    // that face the other way.
    glDisable(GL_CULL_FACE);
    d.DrawWorldVertices(view.lines, 0, static_cast<uint32_t>(view.lines.size()), GL_LINES, viewProj, nullptr);
    if (view.clear == CameraClear::Sky) d.DrawSky(view);

    // Blended geometry, back to front, tested against depth but not writing it.
    glEnable(GL_BLEND);
    SetAlphaBlend();
    glDepthMask(GL_FALSE);
    // Drawn in the order the view lists them; nothing is sorted here. Each entry names a kind and
    // an index into that kind's own array, which lets meshes, particles, ribbons and text
    // interleave by depth.
    for (const BlendedDraw& draw : view.blended) {
        switch (draw.kind) {
            case BlendedDraw::Kind::Mesh:
                d.DrawMeshBatch(view, viewProj, view.blendedMeshes[draw.index], shadows);
                // The kinds that may follow expect culling to be off.
                glDisable(GL_CULL_FACE);
                break;
            case BlendedDraw::Kind::Particles:
                d.DrawParticles(view, view.particleBatches[draw.index], viewProj);
                break;
            case BlendedDraw::Kind::Ribbon: {
                const RibbonBatch& r = view.ribbons[draw.index];
                if (r.additive) SetAdditiveBlend();
                d.DrawWorldVertices(view.ribbonVertices, r.first, r.count, GL_TRIANGLES, viewProj, r.texture);
                SetAlphaBlend();
                break;
            }
            case BlendedDraw::Kind::Text: {
                const WorldText& t = view.texts[draw.index];
                // The model matrix takes the text from its own plane into the world. The depth
                // test is still on, so opaque geometry in front hides it.
                d.DrawList(*t.list, viewProj * t.model, false);
                break;
            }
        }
    }
    // These lines show through everything. They come last so that no blended draw covers them.
    glDisable(GL_DEPTH_TEST);
    d.DrawWorldVertices(view.linesOnTop, 0, static_cast<uint32_t>(view.linesOnTop.size()), GL_LINES, viewProj,
                        nullptr);
    // Restores depth writing, which a later clear depends on.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GlRenderDevice::DrawOverlay(const DrawList2D& list) {
    Impl& d = *m_impl;
    if (!d.alive || list.empty()) return;
    // The views go to the rasteriser now, while the screens are put together (a software renderer
    // draws them on its own threads meanwhile, instead of all at the end of the frame).
    if (!d.viewsFlushed) glFlush();
    // One flush per frame is enough, however many lists are drawn.
    d.viewsFlushed = true;
    glBindFramebuffer(GL_FRAMEBUFFER, d.TargetFbo());
    glViewport(0, 0, d.size.x, d.size.y);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    SetAlphaBlend();
    // Pixels to clip space with y up: in a frame of 800 by 600, (0, 0) goes to (-1, -1) and (800,
    // 600) to (1, 1).
    const glm::mat4 transform =
        glm::ortho(0.0f, static_cast<float>(d.size.x), 0.0f, static_cast<float>(d.size.y));
    d.DrawList(list, transform, true);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Runs the GUI callbacks and draws what they produced over the frame. On a device that is shut
// down the callbacks still run, only without a pass around them.
void GlRenderDevice::GuiPass(const std::function<void()>& drawAll) {
    Impl& d = *m_impl;
    if (!d.alive) {
        drawAll();
        return;
    }
    // The wheel turned since the last pass scrolls this one or is dropped.
    const glm::vec2 wheel = Gui::TakeMouseWheel();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    // The function passed here makes the GUI context if there is none, makes it current and starts
    // an ImGui frame with this frame's size, time and mouse.
    Gui::OpenPass(d.size, [&d, wheel] {
        if (!d.gui) d.InitGui();
        ImGui::SetCurrentContext(d.gui);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(d.size.x), static_cast<float>(d.size.y));
        io.DisplayFramebufferScale = ImVec2(1, 1);
        // ImGui needs a time step above 0, which the first frame or a stalled clock may not give.
        io.DeltaTime = std::max(1e-4f, Time::unscaledDeltaTime());
        const glm::vec2 mouse = Input::mousePosition();
        // Input counts y from the bottom and ImGui from the top: 590 in a frame 600 high becomes
        // 10.
        io.MousePos = ImVec2(mouse.x, static_cast<float>(d.size.y) - mouse.y);
        io.MouseDown[0] = Input::GetMouseButton(0);
        io.MouseWheel = wheel.y;
        io.MouseWheelH = wheel.x;
        ImGui::NewFrame();
    });
    drawAll();
    if (Gui::ClosePass()) {
        ImGui::Render();
        d.DrawGui(ImGui::GetDrawData());
    }
    // Gives the current context back to whoever had it. With no other one found, the device's own
    // stays current; `gui` is still null when no pass has ever started it.
    if (d.gui) ImGui::SetCurrentContext(previous && previous != d.gui ? previous : d.gui);
}

// Finishes the frame in the resolve target. Without multisampling it was drawn there directly and
// needs no copy. Binding 0 leaves the window's frame buffer current for other users of the
// context.
void GlRenderDevice::EndFrame() {
    Impl& d = *m_impl;
    if (!d.alive) return;
    if (d.samples > 0) d.Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    d.frameReady = true;
    d.lastDrawCalls = d.drawCalls;
}

// Shows the last finished frame in the window, scaled to its size. It can run again without a new
// frame, as the resolve target keeps its picture.
void GlRenderDevice::CopyToDefaultFramebuffer(glm::ivec2 windowDrawableSize) {
    Impl& d = *m_impl;
    if (!d.alive) return;
    if (d.makeCurrent) d.makeCurrent();
    // Another user of the context may have bound a program since, so the next UseProgram has to
    // bind for real.
    d.boundProgram = 0;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowDrawableSize.x, windowDrawableSize.y);
    if (!d.frameReady) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    Program* p = d.Optional(d.present, glsl::kPresentFragment, "presenting");
    if (!p) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.resolveFbo);
        // The fallback scales as well, with linear filtering, and needs no program of ours.
        glBlitFramebuffer(0, 0, d.fboSize.x, d.fboSize.y, 0, 0, windowDrawableSize.x, windowDrawableSize.y,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.resolveColor);
    // Pixel for pixel at the frame's own size (filtering there would only cost time), filtered
    // when scaled.
    const GLint filter = windowDrawableSize == d.fboSize ? GL_NEAREST : GL_LINEAR;
    // The filter is stored with the texture, so it is set only when the window goes from matching
    // the frame to scaling it or back.
    if (filter != d.presentFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        d.presentFilter = filter;
    }
    d.DrawScreenTriangle(*p);
}

// Copies the last finished frame into an image, in GL's order with the bottom row first. It gives
// nothing when the device is shut down or no frame has been finished since the buffers were made.
// The read waits until the GPU has drawn the frame.
std::optional<Image> GlRenderDevice::ReadFrame() const {
    const Impl& d = *m_impl;
    if (!d.alive || !d.frameReady) return std::nullopt;
    if (d.makeCurrent) d.makeCurrent();
    Image image(d.fboSize.x, d.fboSize.y, 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, d.fboSize.x, d.fboSize.y, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Alpha is every fourth byte, starting at 3. Setting it to 255 makes the picture opaque
    // whatever the passes left there.
    for (size_t i = 3; i < image.sizeInBytes(); i += 4)
        image.data()[i] = 255;
    return image;
}

// Blocks until the GPU has carried out everything issued so far, so a caller can time the drawing
// itself.
void GlRenderDevice::Finish() {
    if (!m_impl->alive) return;
    if (m_impl->makeCurrent) m_impl->makeCurrent();
    glFinish();
}

}  // namespace engine
