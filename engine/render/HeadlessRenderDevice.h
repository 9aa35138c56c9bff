#pragma once
// The device of headless runs and tests: it draws nothing, and the GUI pass still calls the
// behaviours' OnGUI (the GUI facade then draws nothing either).

#include "engine/io/Screen.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class HeadlessRenderDevice final : public RenderDevice {
public:
    bool drawsPixels() const override { return false; }
    glm::ivec2 drawableSize() const override { return {Screen::width(), Screen::height()}; }
};

}  // namespace engine
