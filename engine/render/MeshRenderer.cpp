/*
 * Chooses the mesh an object is drawn with and keeps the component registered with the world's
 * Renderer while it is enabled. A primitive's name, from loaded fields or SetPrimitive, selects a
 * shared mesh. Since shared meshes must not be edited, drawnMesh gives the object's deformers a
 * private copy and caches it until their combined version or the source mesh changes.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/scene/MeshDeformer.h"

#include "engine/io/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"

namespace engine {

ENGINE_COMPONENT(MeshRenderer);

MeshRenderer::MeshRenderer() : m_mesh(Mesh::Primitive(PrimitiveType::Box)) {}

// `coarse` is read at this moment, so changing it later has no effect until the primitive is
// chosen again.
void MeshRenderer::SetPrimitive(PrimitiveType type) {
    m_meshName = Mesh::PrimitiveName(type);
    m_mesh = Mesh::Primitive(type, coarse);
}

void MeshRenderer::AfterFieldsLoaded() {
    PrimitiveType type = PrimitiveType::Box;
    if (!Mesh::ParsePrimitive(m_meshName, &type)) {
        Log::Error("mesh \"" + m_meshName +
                   "\" is not a primitive (Box, Sphere, Cylinder, Cone, Torus, Quad); using Box");
        m_meshName = "Box";
    }
    m_mesh = Mesh::Primitive(type, coarse);
}

void MeshRenderer::OnEnable() {
    world()->GetSystem<Renderer>().Add(this);
}
void MeshRenderer::OnDisable() {
    if (Renderer* r = world()->FindSystem<Renderer>()) r->Remove(this);
}

const std::shared_ptr<Mesh>& MeshRenderer::drawnMesh() const {
    GameObject* go = gameObject();
    if (!m_mesh || !go) return m_mesh;
    uint64_t version = 1469598103934665603ull;
    bool any = false;
    for (const auto& c : go->components()) {
        auto* d = dynamic_cast<const MeshDeformer*>(c.get());
        if (!d || !d->deforms()) continue;
        any = true;
        // The address is mixed in so that replacing one deformer by another with the same version
        // number still changes the result.
        version = (version ^ (d->deformVersion() + reinterpret_cast<uintptr_t>(d))) * 1099511628211ull;
    }
    if (!any) {
        m_deformed.reset();
        return m_mesh;
    }
    if (m_deformed && m_deformedFrom == m_mesh.get() && m_deformedVersion == version) return m_deformed;
    // Deformers receive positions and normals alone, so uvs and indices need copying just when the
    // source mesh is another one.
    if (!m_deformed || m_deformedFrom != m_mesh.get()) {
        m_deformed = std::make_shared<Mesh>();
        m_deformed->uvs = m_mesh->uvs;
        m_deformed->indices = m_mesh->indices;
        m_deformedFrom = m_mesh.get();
    }
    // Starts again from the undeformed shape; otherwise each change would bend the already bent
    // copy further.
    m_deformed->positions = m_mesh->positions;
    m_deformed->normals = m_mesh->normals;
    for (const auto& c : go->components()) {
        auto* d = dynamic_cast<const MeshDeformer*>(c.get());
        if (d && d->deforms()) d->DeformInPlace(m_deformed->positions, m_deformed->normals);
    }
    m_deformed->RecalculateBounds();
    m_deformed->MarkChanged();
    m_deformedVersion = version;
    return m_deformed;
}

}  // namespace engine
