#pragma once
// An optional frame-rate overlay: when a scene object carries it, it shows the frame rate and the
// allocator's memory figures in the top-left corner. No code refers to it.

#include <glm/glm.hpp>

#include "engine/scene/Behaviour.h"

namespace peckish {

class FPS : public engine::Behaviour {
public:
    static constexpr int m_KBSize = 1048576;  // bytes in a megabyte, as the labels count them
    float updateInterval = 0.5f;

    void Start() override;
    void Update() override;
    void OnGUI() override;

    float fps() const { return m_fps; }

    template <class V>
    void Fields(V& v) {
        v("updateInterval", updateInterval);
    }

private:
    glm::vec2 scrollPosition{0.0f};
    float accum = 0;
    int frames = 0;
    float timeleft = 0;
    float m_fps = 0;
};

}  // namespace peckish
