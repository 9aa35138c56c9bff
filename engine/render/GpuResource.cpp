#include "engine/render/GpuResource.h"

namespace engine {

GpuResource::~GpuResource() {
    if (m_slot.context != 0) PendingDeletes().push_back({m_kind, m_slot});
}

std::vector<GpuResource::Garbage>& GpuResource::PendingDeletes() {
    static auto* garbage = new std::vector<Garbage>;  // resources may outlive other statics at exit
    return *garbage;
}

}  // namespace engine
