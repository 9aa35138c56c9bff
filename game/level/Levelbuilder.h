#pragma once
// A second loader of whole-level templates, "Levels/<number>", with named markers: the start point,
// the end point, the camera point and the final box. Nothing in the game's flow uses it; it keeps one
// level object at the scene root until the next load.

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/MonoSingleton.h"

namespace peckish {

class Levelbuilder : public MonoSingleton<Levelbuilder> {
public:
    engine::Ref<engine::GameObject> currentLevelRoot;
    engine::Ref<engine::Transform> currentStart;      // child "StartPoint"
    engine::Ref<engine::Transform> currentEnd;        // child "EndPoint"
    engine::Ref<engine::Transform> currentStartCam;   // child "CameraPoint"
    engine::Ref<engine::GameObject> currentFinalBox;  // nested child "Final/box"

    // Destroys the level made before, then loads and creates Defines::LevelPath + "/" + levelIndex.
    void LoadLevel(int levelIndex);

    engine::Transform* GetCurrentLevelStart() const { return currentStart.get(); }
    // The world height of the end point; 0 when there is none.
    float GetLevelLength() const;
    engine::Transform* GetStartCameraTrans() const { return currentStartCam.get(); }
    engine::GameObject* GetFinalBox() const { return currentFinalBox.get(); }
};

}  // namespace peckish
