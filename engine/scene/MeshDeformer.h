#pragma once
// A component that reshapes the mesh its object's renderer draws (the bend deformer). It implements
// this next to its base class; the renderer keeps a deformed copy of its mesh and remakes it only
// when deformVersion() changes. Several deformers on one object apply in the order it lists them.

#include <cstdint>
#include <glm/glm.hpp>
#include <span>

namespace engine {

class MeshDeformer {
public:
    virtual ~MeshDeformer() = default;
    // Changes whenever the deformation would.
    virtual uint64_t deformVersion() const = 0;
    // Whether it deforms now (an enabled component).
    virtual bool deforms() const = 0;
    // Positions and normals in the mesh's local space, in place.
    virtual void DeformInPlace(std::span<glm::vec3> positions, std::span<glm::vec3> normals) const = 0;
};

}  // namespace engine
