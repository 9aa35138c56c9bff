#pragma once
// The OpenGL 3.3 core device of a window: draws the renderer's views into its own frame buffers
// (multisampled at render levels that ask for it, QualitySettings), then the 2D overlay and the
// debug GUI, and keeps the finished frame for presenting and for screenshots. Shaders stay inside
// the OpenGL ES 3.0 subset. Every GL call needs the window's context current; Shutdown() releases
// the GPU objects while it still is.

#include <memory>
#include <optional>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class GlRenderDevice final : public RenderDevice {
public:
    // Null with a message when the context is too old. Programs are linked when first drawn with;
    // one that does not compile is logged as an error then, and what it draws is left out.
    static std::shared_ptr<GlRenderDevice> Create(glm::ivec2 drawableSize, std::string* error);
    ~GlRenderDevice() override;

    void Shutdown();
    void SetDrawableSize(glm::ivec2 size);
    // Makes the device's context current; called at the start of every frame (another window
    // may have made its own current since).
    void SetMakeCurrent(std::function<void()> makeCurrent);

    bool drawsPixels() const override;
    glm::ivec2 drawableSize() const override;
    void BeginFrame() override;
    void DrawView(const RenderView& view) override;
    void DrawOverlay(const DrawList2D& list) override;
    void GuiPass(const std::function<void()>& drawAll) override;
    void EndFrame() override;
    int drawCalls() const override;
    // GL_RENDERER of the context ("llvmpipe (LLVM 15.0.6, 256 bits)"); a software one makes the
    // render quality low (QualitySettings).
    const std::string& rendererName() const;

    // Copies the last finished frame into the default framebuffer (the window's back buffer).
    void CopyToDefaultFramebuffer(glm::ivec2 windowDrawableSize);
    // The last finished frame, bottom row first, opaque.
    std::optional<Image> ReadFrame() const;
    // Waits until the GPU has finished every command (benchmarks).
    void Finish();

    struct Impl;

private:
    GlRenderDevice();
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
