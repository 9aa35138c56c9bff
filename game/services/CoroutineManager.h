#pragma once
// A scene object that exists only to run resumable routines for plain objects that cannot host
// them themselves.

#include "engine/scene/Behaviour.h"
#include "engine/scene/Routine.h"

namespace peckish {

class CoroutineManager : public engine::Behaviour {
public:
    // The live host; a new object "CoroutineManager" when none was made or the last one was destroyed.
    static CoroutineManager* Instance();
    engine::RoutineHandle AddCoroutine(engine::Routine routine);

private:
    static inline engine::Ref<CoroutineManager> s_instance;
};

}  // namespace peckish
