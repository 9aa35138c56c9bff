/*
 * Runs a self-contained round of the game around one bird. Start brings up the message bus, saved
 * data and sound, parses the level record, instantiates the bird and hands it a builder that makes
 * the demo level; Prepare then asks the player to build it. From there Update watches the ball
 * state and calls Prepare again once a death or a payout has lasted long enough. Both kinds of
 * wait share one timer, m_waited.
 */
#include "game/player/PlayerDemo.h"

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/core/MessageCenter.h"
#include "game/level/LevelMaker.h"
#include "game/player/PlayerControll.h"
#include "game/progress/PlayerData.h"
#include "game/services/Scheduler.h"
#include "game/services/SoundManager.h"

namespace peckish {

ENGINE_COMPONENT(PlayerDemo);

namespace {

// Adds one coloured primitive under the given parent; position, Euler angles in degrees and scale
// are all local to that parent, so the part moves with it.
void Part(engine::World& world, const char* name, engine::Transform* parent, engine::PrimitiveType mesh,
          const engine::Color& color, const glm::vec3& at, const glm::vec3& scale,
          const glm::vec3& euler = glm::vec3(0.0f)) {
    engine::GameObject* go = world.CreateObject(name, parent);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalEulerAngles(euler);
    go->transform()->SetLocalScale(scale);
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->SetPrimitive(mesh);
    renderer->SetColor(color);
}

}  // namespace

void PlayerDemo::DressPlainBird(engine::GameObject& bird) {
    engine::World* world = bird.world();
    engine::Transform* model = bird.transform()->Find("SkinRoot/Model");
    engine::Transform* beak = bird.transform()->Find("BeakTail/BeakShakeNode/BeakTrans/BeakModel");
    // Parts are added only while both nodes exist and are empty, so a bird that already has a
    // look, or a second call, gets no duplicates.
    if (!world || !model || !beak || model->childCount() > 0 || beak->childCount() > 0) return;
    using engine::PrimitiveType;
    const engine::Color yellow{1.0f, 0.8f, 0.18f, 1}, belly{1.0f, 0.93f, 0.62f, 1}, dark{0.1f, 0.1f, 0.1f, 1},
        orange{0.96f, 0.45f, 0.1f, 1}, wing{0.92f, 0.62f, 0.1f, 1};
    Part(*world, "Body", model, PrimitiveType::Sphere, yellow, {0, 0, 0}, {1, 1, 1});
    Part(*world, "Belly", model, PrimitiveType::Sphere, belly, {0, -0.14f, -0.12f}, {0.72f, 0.64f, 0.8f});
    // The model's +z points towards the wall, so the negative z puts the eyes on the side facing
    // away from it.
    Part(*world, "EyeL", model, PrimitiveType::Sphere, dark, {-0.2f, 0.2f, -0.4f}, {0.15f, 0.15f, 0.15f});
    Part(*world, "EyeR", model, PrimitiveType::Sphere, dark, {0.2f, 0.2f, -0.4f}, {0.15f, 0.15f, 0.15f});
    Part(*world, "WingL", model, PrimitiveType::Sphere, wing, {-0.48f, -0.02f, 0.05f}, {0.18f, 0.5f, 0.6f},
         {0, 0, 15});
    Part(*world, "WingR", model, PrimitiveType::Sphere, wing, {0.48f, -0.02f, 0.05f}, {0.18f, 0.5f, 0.6f},
         {0, 0, -15});
    Part(*world, "LegL", model, PrimitiveType::Cylinder, orange, {-0.16f, -0.55f, 0}, {0.07f, 0.25f, 0.07f});
    Part(*world, "LegR", model, PrimitiveType::Cylinder, orange, {0.16f, -0.55f, 0}, {0.07f, 0.25f, 0.07f});
    Part(*world, "Crest", model, PrimitiveType::Cone, wing, {0, 0.52f, -0.05f}, {0.16f, 0.3f, 0.16f},
         {-20, 0, 0});
    // The beak runs from inside the body to its tip in the wall, two units along +z.
    Part(*world, "Beak", beak, PrimitiveType::Cone, orange, {0, 0, 1.2f}, {0.38f, 1.6f, 0.38f}, {90, 0, 0});
}

void PlayerDemo::Start() {
    MessageCenter& bus = MessageCenter::Instance();
    // An already initialized bus is left as it is.
    if (!bus.initialized()) bus.Initialize();
    if (PlayerData* data = PlayerData::Instance()) data->LoadData();
    if (SoundManager* sound = SoundManager::Instance()) sound->Initialize();

    auto record = engine::Resources::Load<engine::BytesAsset>(levelRecord);
    std::string error;
    std::optional<LevelConfig> level =
        record ? LevelConfig::Parse(record->text(), levelRecord, &error) : std::nullopt;
    // A missing or malformed record is logged but does not end Start: the bird still appears, and
    // the builder below makes no level.
    if (level) {
        m_level = std::move(*level);
        m_haveLevel = true;
    } else {
        engine::Log::Error("PlayerDemo: no level record " + levelRecord +
                           (error.empty() ? "" : ": " + error));
    }

    auto source = engine::Resources::Load<engine::Template>(playerPrefab);
    bool plain = false;
    // The fallback has no look of its own, so the flag remembers to dress it after instantiation.
    if (!source) {
        source = engine::Resources::Load<engine::Template>(fallbackPrefab);
        plain = true;
    }
    if (!source || !source->root()) {
        engine::Log::Error("PlayerDemo: no player template " + playerPrefab + " or " + fallbackPrefab);
        return;
    }
    engine::GameObject* bird = world()->Instantiate(*source);
    if (plain) DressPlainBird(*bird);
    PlayerControll* player = bird->GetComponent<PlayerControll>();
    if (!player) {
        engine::Log::Error("PlayerDemo: the template " + source->path() + " has no PlayerControll");
        return;
    }
    // Set only once the component is found; after an early return it stays empty, and Update and
    // Prepare skip the player.
    m_player = player;
    // The builder must be in place before Prepare, since PrepareLevel builds through it. It
    // ignores the index and captures this demo, which must therefore outlive its calls.
    player->levelBuilder = [this](int) {
        LevelMaker* maker = LevelMaker::Instance();
        if (!maker || !m_haveLevel) return;
        maker->MakeLevelFromConfig(m_level);
        // Written after the build, so these two values stand whatever the build leaves in
        // currentLevelInfo.
        maker->currentLevelInfo.LevelID = 1;
        maker->currentLevelInfo.LevelBonusGoldNum = bonusCoins;
    };
    player->InitPlayer();
    Prepare();
}

void PlayerDemo::Prepare() {
    // Starts the next wait from zero even if the ball state has not changed yet.
    m_waited = 0;
    if (PlayerControll* player = m_player.get()) player->PrepareLevel(1);
}

void PlayerDemo::Update() {
    // Ticked before the player check, so scheduled work runs even without a bird.
    Scheduler::Instance().Update();
    PlayerControll* player = m_player.get();
    if (!player) return;
    // What the game controller's outcome rules do in the game: after a death the level is played
    // again from a score of 0; once the chest has paid, the level comes back for another round.
    const BallState state = player->GetBallState();
    if (state == BallState::BallState_Dead) {
        m_waited += engine::Time::deltaTime();
        if (m_waited >= retryDelay) {
            // Only a death clears the score; after a payout it carries into the next round.
            player->ResetCurrentScore();
            Prepare();
        }
    } else if (state == BallState::BallState_ShowBonusCoin) {
        m_waited += engine::Time::deltaTime();
        // The wait grows with the payout: 5 coins give 0.2 * 5 + 2.5 = 3.5 seconds, and zero or
        // fewer count as one coin.
        if (m_waited >= 0.2f * static_cast<float>(std::max(bonusCoins, 1)) + 2.5f) Prepare();
    } else {
        m_waited = 0;
    }
}

}  // namespace peckish
