#pragma once
// A coin hanging in the level, optionally sliding from side to side. Anything entering its trigger
// volume collects it: one coin into the purse, the game controller's pickup streak, the gain on the
// message bus, its sparkle, and it is gone a second later. The same coin flies out of the treasure
// chest during the chest bonus (ChestCoinShow); such a coin only shows, it pays nothing.
//
// The coin's own object carries its mesh renderer, particle effect, animator (trigger "collect")
// and a trigger collider.

#include "engine/anim/Animator.h"
#include "engine/anim/TweenHandle.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"

namespace peckish {

class CoinControll : public engine::Behaviour {
public:
    engine::Ref<engine::MeshRenderer> coinMesh;
    engine::Ref<engine::ParticleSystem> coinPS;
    engine::Ref<engine::Animator> coinAnim;
    engine::TweenHandle moveTween;  // the sliding, dead unless StartMove ran
    bool isCollectable = true;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;

    // Puts the coin at x = -3 and slides it to +3 and back (1 second a sweep), from `delay` on.
    void StartMove(float delay);
    // A chest bonus coin: grows and rises 8 units above the end platform in half a second, then
    // sparkles and goes. It ignores trigger contacts.
    void ChestCoinShow();
    // Waits `delay` seconds, then destroys the coin.
    engine::Routine SelfDestruction(float delay);

    bool isChestCoin() const { return m_chestCoin; }

private:
    void LookUpParts();
    void Vanish();  // sparkle, hide, and go a second later

    bool m_chestCoin = false;
};

}  // namespace peckish
