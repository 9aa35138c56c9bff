/*
 * Keeps the names of 32 layers and a collision matrix with one 32-bit row per layer, where all
 * pairs collide until SetCollide clears them. Layer numbers out of range are ignored by the
 * setters and get an empty name or false from the getters.
 */
#include "engine/scene/Layers.h"

namespace engine {

Layers::Layers() {
    m_names[0] = "Default";
    m_names[1] = "TransparentFX";
    m_names[2] = "Ignore Raycast";
    m_names[4] = "Water";
    m_names[5] = "UI";
    m_collides.fill(0xFFFFFFFFu);
}

Layers& Layers::Project() {
    static Layers layers;
    return layers;
}

int Layers::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i) {
        if (m_names[i] == name) return i;
    }
    return -1;
}

const std::string& Layers::LayerToName(int layer) const {
    static const std::string empty;
    return layer >= 0 && layer < 32 ? m_names[layer] : empty;
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) m_names[layer] = std::move(name);
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        // "Default" and "UI" give bits 0 and 5, a mask of 33.
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

bool Layers::Collide(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (m_collides[a] >> b) & 1u;
}

void Layers::SetCollide(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    // Both rows are written, which keeps Collide(a, b) equal to Collide(b, a).
    if (collide) {
        m_collides[a] |= 1u << b;
        m_collides[b] |= 1u << a;
    } else {
        m_collides[a] &= ~(1u << b);
        m_collides[b] &= ~(1u << a);
    }
}

}  // namespace engine
