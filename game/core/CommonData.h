#pragma once
// An empty component that may sit on a scene object; it carries no data.

#include "engine/scene/Behaviour.h"

namespace peckish {

class CommonData : public engine::Behaviour {
public:
    void Start() override {}
    void Update() override {}
};

}  // namespace peckish
