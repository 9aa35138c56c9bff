#include "engine/render/MeshRenderer.h"

#include "engine/io/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"

namespace engine {

ENGINE_COMPONENT(MeshRenderer);

MeshRenderer::MeshRenderer() : m_mesh(Mesh::Primitive(PrimitiveType::Box)) {}

void MeshRenderer::SetPrimitive(PrimitiveType type) {
    m_meshName = Mesh::PrimitiveName(type);
    m_mesh = Mesh::Primitive(type);
}

void MeshRenderer::AfterFieldsLoaded() {
    PrimitiveType type = PrimitiveType::Box;
    if (!Mesh::ParsePrimitive(m_meshName, &type)) {
        Log::Error("mesh \"" + m_meshName +
                   "\" is not a primitive (Box, Sphere, Cylinder, Cone, Torus, Quad); using Box");
        m_meshName = "Box";
    }
    m_mesh = Mesh::Primitive(type);
}

void MeshRenderer::OnEnable() {
    world()->GetSystem<Renderer>().Add(this);
}
void MeshRenderer::OnDisable() {
    if (Renderer* r = world()->FindSystem<Renderer>()) r->Remove(this);
}

}  // namespace engine
