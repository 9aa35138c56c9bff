#pragma once
// Draws a mesh (a primitive by name, or one set by code) with its object's transform: a colour, an
// optional texture (tiled and offset), simple lighting, and transparency when the colour's alpha is
// below 1 or `transparent` is set. Hidden with SetVisible(false) or by disabling the component.
// Renderers that share a mesh, texture and lighting are drawn together in one instanced call.

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/AssetRef.h"
#include "engine/scene/Color.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshRenderer final : public Component {
public:
    MeshRenderer();

    bool visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }

    const Color& color() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    Texture* texture() const { return m_texture.get(); }
    void SetTexture(std::shared_ptr<Texture> texture) { m_texture = AssetRef<Texture>(std::move(texture)); }

    // The mesh drawn: a shared primitive, or a mesh of the caller's (which it may edit).
    const std::shared_ptr<Mesh>& mesh() const { return m_mesh; }
    // What is drawn: the mesh, or a copy reshaped by the object's mesh deformers (remade only when
    // one of them changed).
    const std::shared_ptr<Mesh>& drawnMesh() const;
    void SetMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }
    void SetPrimitive(PrimitiveType type);

    glm::vec2 tiling{1, 1};  // texture repeats across the mesh
    glm::vec2 offset{0, 0};  // texture shift, in repeats
    bool lit = true;
    bool transparent = false;  // blended even when the colour is opaque (a texture with alpha)
    bool castShadows = true;
    bool doubleSided = false;  // draws back faces too
    bool coarse = false;       // a primitive with fewer vertices, for small or hidden parts (see Mesh)

    bool isTransparent() const { return transparent || m_color.a < 0.999f; }

    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        v("mesh", m_meshName);
        v("color", m_color);
        v("texture", m_texture);
        v("tiling", tiling);
        v("offset", offset);
        v("lit", lit);
        v("transparent", transparent);
        v("castShadows", castShadows);
        v("doubleSided", doubleSided);
        v("coarse", coarse);
        v("visible", m_visible);
    }
    void AfterFieldsLoaded();

private:
    std::string m_meshName = "Box";  // a primitive's name
    std::shared_ptr<Mesh> m_mesh;
    mutable std::shared_ptr<Mesh> m_deformed;
    mutable const Mesh* m_deformedFrom = nullptr;
    mutable uint64_t m_deformedVersion = 0;
    Color m_color = Color::White();
    AssetRef<Texture> m_texture;
    bool m_visible = true;
};

}  // namespace engine
