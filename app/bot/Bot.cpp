#include "app/bot/Bot.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Input.h"
#include "engine/io/Screen.h"
#include "engine/io/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/core/GameData.h"
#include "game/level/LevelHooks.h"
#include "game/level/PhysicsTuning.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SkinManager.h"
#include "game/ui/SkinGroup.h"
#include "game/ui/SkinItem.h"
#include "game/ui/SkinUI.h"
#include "game/ui/UIManager.h"

namespace peckish::bot {

namespace {

constexpr float kStep = engine::Time::fixedDeltaTime;
// The rise of the strongest launch, a little short of the real one so that a plan never relies on
// the last few tenths.
const float kFullRise = RiseOf(100.0f) - 0.5f;

uint32_t WallMask() {
    const engine::Layers& layers = engine::Layers::Project();
    uint32_t mask = 0;
    for (const char* name : {"Wood", "Stone", "DeadZone", "PowerZone", "Crate"}) {
        int layer = layers.NameToLayer(name);
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

int WoodLayer() {
    return engine::Layers::Project().NameToLayer("Wood");
}

// What the beak would meet from `at`, looking into the wall.
int LayerAt(const glm::vec3& at) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(at, {0, 0, 1}, hit, engine::Physics::Infinity, WallMask())) return -1;
    return hit.collider ? hit.collider->gameObject()->layer() : -1;
}

}  // namespace

float RiseOf(float speed) {
    // Stepped as the physics steps the bird: the drag's division, then gravity, then the move.
    float v = speed;
    float y = 0;
    const float g = PhysicsTuning::GravityY;
    const float drag = PhysicsTuning::BallDrag;
    for (int i = 0; i < 10000 && v > 0; ++i) {
        v = v / (1 + drag * kStep) + g * kStep;
        if (v > 0) y += v * kStep;
    }
    return y;
}

float SpeedForRise(float height) {
    float lo = 0, hi = 400;
    for (int i = 0; i < 40; ++i) {
        float mid = (lo + hi) / 2;
        (RiseOf(mid) < height ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

std::vector<WallBand> Bot::LookAtWall(const glm::vec3& bird, float from, float to, float step) {
    std::vector<WallBand> bands;
    for (float y = from; y <= to; y += step) {
        int layer = LayerAt({bird.x, y, bird.z});
        if (bands.empty() || bands.back().layer != layer) {
            bands.push_back({y, y + step, layer});
        } else {
            bands.back().top = y + step;
        }
    }
    return bands;
}

float Bot::CeilingAbove(const glm::vec3& bird, float distance) {
    // Solid pieces across the flight plane (glass panes) are on the default layer; coins, rings and
    // the end point are triggers.
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(bird, {0, 1, 0}, hit, distance, 1u << engine::Layers::Default,
                                  engine::QueryTriggerInteraction::Ignore))
        return 1e9f;
    return hit.point.y;
}

Bot::Bot(uint64_t seed) : m_random(seed, 0x62'6f'74) {}

void Bot::BeforeFrame() {
    if (m_gesture != Gesture::None) {
        StepGesture();
        return;
    }
    if (overlay) {
        const engine::platform::AdOverlay ad = overlay();
        if (ad.showing()) {
            if (ad.countdownEnded && !ad.closePending) Tap(ad.closeButton.center());
            return;
        }
    }
    if (buySkins && GoShopping()) return;
    LevelPlayer* player = LevelHooks::Player();
    if (!player) return;
    const BallState state = player->GetBallState();
    if (static_cast<int>(state) != m_lastState) {
        m_lastState = static_cast<int>(state);
        // The recoil of a fresh hold and a new level's first frames settle before the next launch; the
        // chest is looked at for half a second before it is tapped, as a person would.
        m_settleFrames = 0;
        if (state == BallState::BallState_AddForce || state == BallState::BallState_Start) m_settleFrames = 6;
        if (state == BallState::BallState_GetBonus) m_settleFrames = 30;
    }
    if (m_settleFrames > 0) {
        --m_settleFrames;
        return;
    }
    engine::Rigidbody* body = player->GetBallBody();
    const glm::vec3 bird = player->GetBallPosition();
    switch (state) {
        case BallState::BallState_Start:
        case BallState::BallState_AddForce:
            PlanLaunch(bird);
            break;
        case BallState::BallState_Run:
            Fly(bird, body ? body->velocity() : glm::vec3(0.0f));
            break;
        case BallState::BallState_GetBonus:
            Tap({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.45f});
            break;
        case BallState::BallState_Dead:
            if (restartOnFail) TapFailRestart();
            break;
        default:
            break;
    }
}

void Bot::PlanLaunch(const glm::vec3& bird) {
    const GameData* data = GameData::Instance();
    if (!data) return;
    float apex = bird.y + kFullRise;  // aim: the top of the flight
    const float endY = data->EndRingRoot ? data->EndRingRoot->transform()->position().y : 1e9f;
    // A pane across the way stops the bird where it shatters: aim below it.
    const float ceiling = CeilingAbove(bird, kFullRise + 1.0f);
    const float reach = std::min(bird.y + kFullRise, ceiling - PhysicsTuning::BallRadius - 0.2f);
    if (endY + 0.5f > reach) {
        // The highest wood within reach; the top of the flight a little below its upper edge, by a
        // margin that varies from attempt to attempt.
        const int wood = WoodLayer();
        std::vector<WallBand> bands = LookAtWall(bird, bird.y + 1.0f, reach);
        const WallBand* target = nullptr;
        for (const WallBand& b : bands) {
            if (b.layer == wood && b.top - b.bottom >= 0.3f) target = &b;
        }
        if (target) {
            float margin = m_random.Range(0.15f, std::max(0.2f, (target->top - target->bottom) * 0.5f));
            apex = std::max(target->bottom + 0.15f, target->top - margin);
        }
        // With no wood before the pane, a full launch shatters it and the fall finds wood again.
    }
    float speed = std::clamp(SpeedForRise(apex - bird.y), data->MinForce + 1.0f, data->MaxForce);
    float multi = data->ForceMulti > 0 ? data->ForceMulti : 1.0f;
    m_dragPixels = std::ceil(speed / multi) + 0.5f;
    m_pressAt = {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.45f};
    m_holdFrames = m_random.Range(2, 7);
    m_gesture = Gesture::Drag;
    m_gestureFrame = 0;
    ++m_launches;
    StepGesture();
}

void Bot::Fly(const glm::vec3& bird, const glm::vec3& velocity) {
    const GameData* data = GameData::Instance();
    const float vy = velocity.y;
    const float top = vy > 0 ? bird.y + RiseOf(vy) : bird.y;
    const float endY = data && data->EndRingRoot ? data->EndRingRoot->transform()->position().y : 1e9f;
    if (top > endY + 0.3f) return;                   // the end point is on the way: fly into it
    const glm::vec3 next = bird + velocity * kStep;  // where the beak will be when the tap lands
    const int wood = WoodLayer();
    if (LayerAt(next) != wood) return;
    bool peck = vy <= 0.5f;  // falling or at the top: any wood holds
    if (!peck) {
        // Rising through wood: peck here only if no higher wood is within the rest of the rise, and
        // then late, near the top of the rise or the upper edge of this block.
        std::vector<WallBand> above = LookAtWall(bird, next.y, top, 0.1f);
        float bandTop = next.y;
        bool higherWood = false;
        for (size_t i = 0; i < above.size(); ++i) {
            if (i == 0 && above[i].layer == wood) {
                bandTop = above[i].top;
            } else if (above[i].layer == wood && above[i].top - above[i].bottom >= 0.3f) {
                higherWood = true;
            }
        }
        peck = !higherWood && (vy < 3.0f || next.y + vy * 2 * kStep > bandTop - 0.1f);
    }
    if (peck) {
        ++m_pecks;
        Tap({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.45f});
    }
}

void Bot::Tap(glm::vec2 at) {
    m_pressAt = at;
    m_gesture = Gesture::Tap;
    m_gestureFrame = 0;
    StepGesture();
}

void Bot::StepGesture() {
    using Type = engine::InputEvent::Type;
    const int f = m_gestureFrame++;
    auto queue = [](Type type, glm::vec2 at) {
        engine::InputEvent e;
        e.type = type;
        e.position = at;
        engine::Input::Queue(e);
    };
    if (m_gesture == Gesture::Tap) {
        if (f == 0) {
            queue(Type::Press, m_pressAt);
        } else {
            queue(Type::Release, m_pressAt);
            m_gesture = Gesture::None;
        }
        return;
    }
    if (m_gesture == Gesture::Swipe) {
        // A press, six moves sideways and the release: the page view turns one page.
        constexpr int kMoves = 6;
        const glm::vec2 at =
            m_pressAt + glm::vec2(m_swipeX * static_cast<float>(std::min(f, kMoves)) / kMoves, 0);
        queue(f == 0 ? Type::Press : f <= kMoves ? Type::Move : Type::Release, at);
        if (f > kMoves) m_gesture = Gesture::None;
        return;
    }
    // A drag: press, two moves down, a hold, then the release where the finger stands.
    const glm::vec2 end = m_pressAt - glm::vec2(0, m_dragPixels);
    if (f == 0) {
        queue(Type::Press, m_pressAt);
    } else if (f == 1) {
        queue(Type::Move, (m_pressAt + end) * 0.5f);
    } else if (f == 2) {
        queue(Type::Move, end);
    } else if (f >= 2 + m_holdFrames) {
        queue(Type::Release, end);
        m_gesture = Gesture::None;
        m_settleFrames = 2;
    }
}

namespace {

// The screen rectangle of the widget at `path` in the showing screen `screen` (empty when it is not
// there to be touched).
engine::Rect WidgetRect(const char* screen, const char* path) {
    engine::GameObject* view = UIManager::Instance().GetView(screen);
    if (!view || !view->activeInHierarchy() || !UIManager::Instance().IsTheUIShowing(screen)) return {};
    engine::Transform* widget = view->transform()->Find(path);
    if (!widget || !widget->gameObject()->activeInHierarchy()) return {};
    auto* rect = widget->gameObject()->GetComponent<engine::RectTransform>();
    return rect ? engine::RectTransformUtility::ScreenRect(*rect) : engine::Rect{};
}

bool Owned(uint32_t id) {
    const PlayerData* player = PlayerData::Instance();
    return player && player->GetCollectStatus(id) > 0;
}

// The coins pay for a skin, and one is left to buy.
bool SkinPaysOff() {
    const PlayerData* player = PlayerData::Instance();
    const SkinManager* skins = SkinManager::Instance();
    if (!player || !skins || player->GetCoin() < skins->GetBuySkinPrice()) return false;
    for (const auto& [id, skin] : skins->skinDic)
        if (!Owned(id)) return true;
    return false;
}

bool HasLockedSkin(const SkinGroup* page) {
    for (const SkinItem* item : page->Items())
        if (!item->UnlockState()) return true;
    return false;
}

}  // namespace

bool Bot::TapWidget(const char* screen, const char* path) {
    const engine::Rect r = WidgetRect(screen, path);
    if (r.width <= 0 || r.height <= 0) return false;
    Tap({r.x + r.width / 2, r.y + r.height / 2});
    return true;
}

bool Bot::TapFailRestart() {
    if (!TapWidget("FailUI", "Restart")) return false;
    m_settleFrames = 30;
    return true;
}

bool Bot::GoShopping() {
    UIManager& ui = UIManager::Instance();
    if (!ui.IsTheUIShowing(SkinUI::NAME)) {
        if (m_inShop) {
            // Back on the HUD: a moment before the next launch.
            m_inShop = false;
            m_settleFrames = 10;
            return true;
        }
        // Into the shop only while the bird hangs at a level's start, and only when it pays.
        LevelPlayer* player = LevelHooks::Player();
        if (!player || player->GetBallState() != BallState::BallState_Start || m_settleFrames > 0 ||
            !SkinPaysOff())
            return false;
        if (!TapWidget("MainUI", "StoreButton")) return false;
        m_inShop = true;
        m_shopWait = 10;
        return true;
    }
    m_inShop = true;
    if (m_shopWait > 0) {
        --m_shopWait;
        return true;
    }
    auto* shop = dynamic_cast<SkinUI*>(ui.GetGameUI(SkinUI::NAME));
    if (!shop || shop->buy_ing()) return true;  // the lottery is still running
    // The page shown when it has a locked skin, else the first that has one.
    const std::vector<SkinGroup*> pages = shop->pages();
    const int here = shop->playerContentIndex();
    int target = -1;
    for (int i = 0; i < static_cast<int>(pages.size()) && SkinPaysOff(); ++i) {
        if (HasLockedSkin(pages[static_cast<size_t>(i)]) && (target < 0 || i == here)) target = i;
    }
    if (target < 0) {
        TapWidget(SkinUI::NAME, "Close");
        m_shopWait = 10;
        return true;
    }
    if (target != here) {
        // The page view turns one page a swipe: leftwards to the pages after this one.
        const engine::Rect view = WidgetRect(SkinUI::NAME, "Group/GroupBG/PlayerGroup/Content/ScrollView");
        if (view.width <= 0) return true;
        m_pressAt = {view.x + view.width / 2, view.y + view.height / 2};
        m_swipeX = (target > here ? -0.5f : 0.5f) * view.width;
        m_gesture = Gesture::Swipe;
        m_gestureFrame = 0;
        StepGesture();
        m_shopWait = 40;
        return true;
    }
    TapWidget(SkinUI::NAME, "Btns/BtnCoinBuy");
    m_shopWait = 5;
    return true;
}

}  // namespace peckish::bot
