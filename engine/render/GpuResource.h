#pragma once
// Base of the CPU-side resources a GL device mirrors on the GPU (textures, meshes). The resource
// counts its edits; the device keeps its object names and the version it uploaded here, and when
// the resource goes its names are queued for that device to delete. Main thread only.

#include <cstdint>
#include <vector>

namespace engine {

class GpuResource {
public:
    enum class Kind { Texture, Mesh };

    // The GPU copy as one device made it: `context` tells devices apart (0 is none).
    struct Slot {
        uint64_t context = 0;
        uint64_t version = 0;
        uint32_t names[3] = {0, 0, 0};
    };
    struct Garbage {
        Kind kind;
        Slot slot;
    };

    explicit GpuResource(Kind kind) : m_kind(kind) {}
    virtual ~GpuResource();
    GpuResource(const GpuResource&) = delete;
    GpuResource& operator=(const GpuResource&) = delete;

    // Bumped by every edit; a device uploads again when its copy is older.
    uint64_t version() const { return m_version; }
    void MarkChanged() { ++m_version; }

    // Device side.
    Slot& gpuSlot() const { return m_slot; }
    Kind gpuKind() const { return m_kind; }
    // Names of destroyed resources, for the devices to delete and remove.
    static std::vector<Garbage>& PendingDeletes();

private:
    Kind m_kind;
    uint64_t m_version = 1;
    mutable Slot m_slot;
};

}  // namespace engine
