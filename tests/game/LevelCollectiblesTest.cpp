// Coins and score rings on the game's templates: what a pickup pays and tells, sliding, the chest's
// bonus coins, and passing a ring.

#include <gtest/gtest.h>

#include "engine/io/PreferenceStore.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/MessageID.h"
#include "game/level/CoinControll.h"
#include "game/level/ScoreRingControll.h"
#include "game/progress/PlayerData.h"
#include "tests/game/LevelTestSupport.h"

namespace peckish {
namespace {

using level_test::LevelSceneTest;

class LevelCollectiblesTest : public LevelSceneTest {
protected:
    void SetUp() override {
        LevelSceneTest::SetUp();
        engine::PreferenceStore::Default().Open(store.path().string());
        LevelHooks::OnGetCoinInGame = [this] { ++pickups; };
    }
    void TearDown() override {
        engine::PreferenceStore::Default().Close();
        LevelSceneTest::TearDown();
    }
    static int Coins() { return PlayerData::Instance()->GetCoin(); }
    // A ball flying up through `at` from two units below.
    engine::Rigidbody* Flyer(const glm::vec3& at, const char* name = "Sphere") {
        engine::Rigidbody* ball = Ball(world, at - glm::vec3(0, 2, 0), 0.4f);
        ball->gameObject()->SetName(name);
        ball->SetVelocity({0, 20, 0});
        return ball;
    }

    test::TempDir store;
    int pickups = 0;
};

TEST_F(LevelCollectiblesTest, ACoinPaysOnceHowEverManyEnterIt) {
    engine::GameObject* coin = Spawn("Prefabs/Level/Gold", {0, 10, 0});
    engine::Ref<engine::GameObject> handle(coin);
    auto* control = coin->GetComponent<CoinControll>();
    Flyer({0, 10, 0}, "Sphere");
    Flyer({0, 10, 0}, "Other");  // two colliders in the same step
    Frames(world, 10);
    EXPECT_EQ(Coins(), 1);
    EXPECT_EQ(engine::PreferenceStore::Default().GetInt("Coin", -1), 1);  // saved at once
    EXPECT_EQ(pickups, 1);
    EXPECT_EQ(Messages(), (std::vector<std::vector<double>>{{MessageID::GAME_GET_FREE_COIN, 1}}));
    EXPECT_FALSE(control->isCollectable);
    EXPECT_FALSE(control->coinMesh->visible());
    EXPECT_TRUE(control->coinPS->isPlaying());
    Frames(world, 40);  // gone one second after the pickup
    EXPECT_TRUE(handle);
    Frames(world, 15);
    EXPECT_FALSE(handle);
}

TEST_F(LevelCollectiblesTest, ASlidingCoinStopsWhereItIsCollected) {
    engine::GameObject* coin = Spawn("Prefabs/Level/Gold", {0, 10, 0});
    auto* control = coin->GetComponent<CoinControll>();
    control->StartMove(0);
    EXPECT_FLOAT_EQ(coin->transform()->position().x, -3);
    Frames(world, 25);  // half a sweep: in the middle
    EXPECT_NEAR(coin->transform()->position().x, 0, 0.05f);
    Flyer(coin->transform()->position());
    Frames(world, 5);
    ASSERT_FALSE(control->isCollectable);
    const float x = coin->transform()->position().x;
    EXPECT_FALSE(control->moveTween);
    Frames(world, 10);
    EXPECT_FLOAT_EQ(coin->transform()->position().x, x);
}

TEST_F(LevelCollectiblesTest, AChestCoinRisesFromThePlatformAndPaysNothing) {
    data->EndPlatRoot->transform()->SetPosition({0, 60, 4});
    auto source = engine::Resources::Load<engine::Template>("Prefabs/Level/Gold");
    engine::GameObject* coin = world.Instantiate(*source);
    engine::Ref<engine::GameObject> handle(coin);
    auto* control = coin->GetComponent<CoinControll>();
    control->ChestCoinShow();
    EXPECT_EQ(coin->transform()->position(), glm::vec3(0, 60, 4));
    EXPECT_EQ(coin->transform()->localScale(), glm::vec3(0.0f));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"CollectItem8"});

    Frames(world, 25);  // half a second: at the top, full size, sparkling
    EXPECT_NEAR(coin->transform()->position().y, 68, 1e-3f);
    EXPECT_NEAR(coin->transform()->localScale().x, 1, 1e-3f);
    EXPECT_TRUE(control->coinPS->isPlaying());
    EXPECT_FALSE(control->coinMesh->visible());
    Flyer({0, 68, 4});  // the ball passing through it pays nothing
    Frames(world, 10);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(pickups, 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(control->isCollectable);
    Frames(world, 38);
    EXPECT_TRUE(handle);
    Frames(world, 4);  // a second after reaching the top
    EXPECT_FALSE(handle);
}

TEST_F(LevelCollectiblesTest, PassingARingPaysAndSendsNothing) {
    engine::GameObject* ring = Spawn("Prefabs/Level/ScoreRing", {0, 10, 0});
    engine::Ref<engine::GameObject> handle(ring);
    auto* control = ring->GetComponent<ScoreRingControll>();
    control->StartMove(0.5f);
    EXPECT_FLOAT_EQ(ring->transform()->position().x, -1.5f);
    Flyer({-1.5f, 10, 0});
    Frames(world, 5);
    EXPECT_FALSE(control->isCollectable);
    EXPECT_FALSE(control->scoreRingMesh->visible());
    EXPECT_TRUE(control->scoreRingPS->isPlaying());
    EXPECT_FALSE(control->moveTween);
    EXPECT_EQ(Coins(), 0);
    EXPECT_TRUE(Messages().empty());
    Frames(world, 6);  // a tenth of a second later it is gone
    EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace peckish
