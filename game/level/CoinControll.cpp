/*
 * Takes a coin along one of two paths: collection, which pays, or the chest show, which does not.
 * Both hide the mesh but keep the object for one more second, so that the sparkle can play out
 * before SelfDestruction removes it. The flags m_chestCoin and isCollectable decide whether a
 * contact may still pay.
 */
#include "game/level/CoinControll.h"

#include "engine/anim/Tweens.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/World.h"
#include "game/core/GameData.h"
#include "game/core/MessageCenter.h"
#include "game/core/MessageID.h"
#include "game/level/LevelHooks.h"
#include "game/progress/PlayerData.h"
#include "game/services/SoundManager.h"

namespace peckish {

ENGINE_COMPONENT(CoinControll);

void CoinControll::Start() {
    LookUpParts();
}

void CoinControll::LookUpParts() {
    if (!coinMesh) coinMesh = GetComponent<engine::MeshRenderer>();
    if (!coinPS) coinPS = GetComponent<engine::ParticleSystem>();
    if (!coinAnim) coinAnim = GetComponent<engine::Animator>();
}

void CoinControll::OnTriggerEnter(engine::Collider*) {
    // A chest coin is a show of coins already paid.
    if (m_chestCoin || !isCollectable) return;
    // Fills only the references that are still empty, so repeating the lookup is harmless and
    // covers a contact that comes before Start.
    LookUpParts();
    if (PlayerData* purse = PlayerData::Instance()) purse->AddCoin(1);
    if (LevelHooks::OnGetCoinInGame) LevelHooks::OnGetCoinInGame();
    MessageCenter::Instance().SendNotification(MessageID::GAME_GET_FREE_COIN, {Boxed::Int(1)});
    if (engine::ParticleSystem* ps = coinPS.get()) ps->Play();
    if (engine::MeshRenderer* mesh = coinMesh.get()) mesh->SetVisible(false);
    StartCoroutine(SelfDestruction(1.0f));
    // The object lives on for a second; clearing the flag keeps a second contact in that time from
    // paying again.
    isCollectable = false;
    if (engine::Animator* anim = coinAnim.get()) anim->SetTrigger("collect");
    // The sliding loops without end, so it has to be stopped here for the coin to stay where it
    // was taken.
    moveTween.Kill();
}

void CoinControll::StartMove(float delay) {
    glm::vec3 p = transform()->position();
    p.x = -3;
    transform()->SetPosition(p);
    moveTween = engine::Tweens::MoveX(transform(), 3, 1)
                    ->SetEase(engine::Ease::InOutQuad)
                    ->SetLoops(-1, engine::LoopType::Yoyo)
                    ->SetDelay(delay);
}

void CoinControll::ChestCoinShow() {
    // Set first, so that OnTriggerEnter ignores whatever the coin touches on its way up.
    m_chestCoin = true;
    LookUpParts();
    GameData* data = GameData::Instance();
    engine::GameObject* plat = data ? data->EndPlatRoot.get() : nullptr;
    // Without an end platform the coin rises from where it already is. From y = 50 it climbs to
    // 58.
    const glm::vec3 p = plat ? plat->transform()->position() : transform()->position();
    transform()->SetPosition(p);
    transform()->SetLocalScale(glm::vec3(0.0f));
    engine::Tweens::Scale(transform(), 1.0f, 0.5f);
    // The callback captures this, so the tween must not outlive the coin; the link ties the two
    // together.
    engine::Tweens::MoveY(transform(), p.y + 8, 0.5f)->OnComplete([this] { Vanish(); })->SetLink(this);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound("CollectItem8", 1, 1);
}

void CoinControll::Vanish() {
    if (engine::Animator* anim = coinAnim.get()) anim->SetTrigger("collect");
    if (engine::ParticleSystem* ps = coinPS.get()) ps->Play();
    if (engine::MeshRenderer* mesh = coinMesh.get()) mesh->SetVisible(false);
    StartCoroutine(SelfDestruction(1.0f));
}

engine::Routine CoinControll::SelfDestruction(float delay) {
    co_await engine::WaitForSeconds{delay};
    world()->Destroy(gameObject());
}

}  // namespace peckish
