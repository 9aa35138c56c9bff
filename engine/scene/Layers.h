#pragma once
// The 32 layers by name, and the layer-pair matrix that says which layers collide.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    Layers();
    // The project's layer table, shared by every world and template.
    static Layers& Project();

    // -1 for an unknown name.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    void SetName(int layer, std::string name);
    // Mask of the named layers; unknown names are skipped.
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;

    bool Collide(int a, int b) const;
    // Bit b is set when layer `layer` collides with layer b (0 for a layer out of range).
    uint32_t CollisionMask(int layer) const { return layer >= 0 && layer < 32 ? m_collides[layer] : 0u; }
    void SetCollide(int a, int b, bool collide);

    static constexpr int Default = 0;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int UI = 5;

private:
    std::array<std::string, 32> m_names;
    std::array<uint32_t, 32> m_collides;  // bit b of entry a
};

}  // namespace engine
