// The resource manager's cache over the engine's loader.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/Log.h"
#include "engine/io/Time.h"
#include "engine/render/Image.h"
#include "game/services/ResourceManager.h"
#include "tests/support/TempDir.h"

namespace peckish {
namespace {

// Runs the resource manager against a small content folder written to a temporary directory for
// each test. The count of loader calls tells a cache hit from a real load, and the collected error
// lines show what a failed load reports. Cache keys are full paths such as Config/Table, while the
// typed loaders take the short name and add the folder. Asynchronous loads finish as the world is
// ticked.
class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Time::Reset();
        engine::Resources::SetRoot(dir.path());
        std::filesystem::create_directories(dir.path() / "Config");
        std::filesystem::create_directories(dir.path() / "Prefabs/UI");
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before a test loads it.
        std::ofstream(dir.path() / "Config/Table.bytes") << "table";
        std::ofstream(dir.path() / "Prefabs/UI/MainUI.json") << R"({"name": "MainUI"})";
        logId = engine::Log::AddHandler([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) errors.push_back(m);
        });
        manager = world.CreateObject("Managers")->AddComponent<ResourceManager>();
    }
    void TearDown() override {
        // The handler holds a pointer to this fixture, so it must be removed before the fixture is
        // destroyed.
        engine::Log::RemoveHandler(logId);
        engine::Resources::UnloadAll();
    }
    // Declared before the world so that it is destroyed after it, keeping the folder in place
    // while the objects go away.
    peckish::test::TempDir dir;
    engine::World world;
    ResourceManager* manager = nullptr;
    std::vector<std::string> errors;
    int logId = 0;
};

TEST_F(ResourceManagerTest, SecondLoadComesFromTheCache) {
    // The counter is shared and keeps running between tests, so only the difference from this
    // value means anything.
    int before = engine::Resources::LoaderCalls();
    auto a = manager->LoadBytes("Table");
    engine::Resources::UnloadAll();  // the engine forgets; the manager does not
    auto b = manager->LoadBytes("Table");
    EXPECT_EQ(a, b);
    EXPECT_EQ(engine::Resources::LoaderCalls(), before + 1);
    EXPECT_TRUE(manager->LoadUI("MainUI"));
}

TEST_F(ResourceManagerTest, MissingAssetLogsTheFullPathTwiceAndIsAskedForAgain) {
    EXPECT_FALSE(manager->LoadBytes("Nope"));
    // One failed call gives the same line twice. Nothing is stored for the path, so a later
    // request tries the load again.
    EXPECT_EQ(errors, (std::vector<std::string>{"Config/Nope asset == null pls check the path",
                                                "Config/Nope asset == null pls check the path"}));
    EXPECT_FALSE(manager->IsCached("Config/Nope"));
}

TEST_F(ResourceManagerTest, AnEntryOfAnotherKindYieldsNothing) {
    ASSERT_TRUE(manager->LoadBytes("Table"));
    errors.clear();
    // The path is cached as bytes, so asking for a template gives null, and this generic call logs
    // nothing about it.
    EXPECT_FALSE(manager->Load<engine::Template>("Config/Table"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ResourceManagerTest, SpritesAndTexturesShareTheirCacheEntry) {
    // A 1x1 PNG under Image/.
    std::filesystem::create_directories(dir.path() / "Image");
    engine::Image pixel(1, 1);
    pixel.SetPixel(0, 0, engine::Color::White());
    std::string error;
    ASSERT_TRUE(pixel.SavePng((dir.path() / "Image" / "Coin.png").string(), &error)) << error;
    EXPECT_TRUE(manager->LoadSprite("Coin"));
    errors.clear();
    // The wrong kind gives one error line here, where a missing file gives two.
    EXPECT_FALSE(manager->LoadTexture("Coin"));  // the entry holds a sprite
    EXPECT_EQ(errors, (std::vector<std::string>{"Image/Coin asset == null pls check the path"}));
    errors.clear();
    EXPECT_FALSE(manager->LoadSprite("Missing"));
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Image/Missing asset == null pls check the path");
}

TEST_F(ResourceManagerTest, UnloadNeedsTheFullPath) {
    manager->LoadBytes("Table");
    // The short name matches no key, so the entry stays; unloading does not add the folder as
    // LoadBytes does.
    manager->UnloadAsset("Table");
    EXPECT_TRUE(manager->IsCached("Config/Table"));
    // Taken after the first load, so the one extra call counted below is the reload.
    int before = engine::Resources::LoaderCalls();
    manager->UnloadAsset("Config/Table");
    EXPECT_FALSE(manager->IsCached("Config/Table"));
    manager->LoadBytes("Table");
    EXPECT_EQ(engine::Resources::LoaderCalls(), before + 1);
}

TEST_F(ResourceManagerTest, SecondAsyncRequestForAPathInFlightIsDropped) {
    int first = 0, second = 0;
    manager->LoadAsync<engine::BytesAsset>("Config/Table", [&](std::shared_ptr<engine::BytesAsset> a) {
        EXPECT_TRUE(a);
        ++first;
    });
    // This request arrives before any tick has finished the first. It is dropped along with its
    // callback, not queued, so a caller cannot count on being told.
    manager->LoadAsync<engine::BytesAsset>("Config/Table",
                                           [&](std::shared_ptr<engine::BytesAsset>) { ++second; });
    EXPECT_TRUE(manager->IsLoading("Config/Table"));
    for (int i = 0; i < 3; ++i)
        world.Tick(1.0 / 60, 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(manager->IsCached("Config/Table"));
    // Cached now: the callback runs at once.
    manager->LoadAsync<engine::BytesAsset>("Config/Table",
                                           [&](std::shared_ptr<engine::BytesAsset>) { ++second; });
    // No tick has run since the request, so the callback was called inside LoadAsync itself.
    EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace peckish
