// The resource loader: path safety, extension lookup, caching and asynchronous loads.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "tests/support/TempDir.h"

namespace {

// Gives each test its own resource root holding Config/Table.bytes with the text "abc". The
// temporary folder is a member, so it exists before SetUp runs and outlasts the test body.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Resources::SetRoot(dir.path());
        std::filesystem::create_directories(dir.path() / "Config");
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a test loads it.
        std::ofstream(dir.path() / "Config" / "Table.bytes") << "abc";
    }
    peckish::test::TempDir dir;
};

TEST_F(ResourcesTest, RefusesUnsafePaths) {
    // The cases climb out directly, climb out after going one folder down, start at the root, name
    // a drive, use a backslash, or are empty.
    for (const char* path : {"../secret", "Config/../../x", "/etc/passwd", "C:\\x", "a\\b", ""}) {
        EXPECT_FALSE(engine::Resources::IsSafePath(path)) << path;
        // Load has to refuse by itself, since a caller may not have asked IsSafePath first.
        EXPECT_FALSE(engine::Resources::Load(path, engine::AssetKind::Bytes)) << path;
    }
    // Two dots are refused as a whole path part, not as the start of a name.
    EXPECT_TRUE(engine::Resources::IsSafePath("Config/..hidden"));
}

TEST_F(ResourcesTest, LoadsByNameWhateverTheExtensionAndCaches) {
    // The counter keeps running across loads, so the test compares differences and not totals.
    int before = engine::Resources::LoaderCalls();
    auto a = engine::Resources::Load<engine::BytesAsset>("Config/Table");
    auto b = engine::Resources::Load<engine::BytesAsset>("Config/Table");
    ASSERT_TRUE(a);
    // The same object is returned, not merely equal content.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->text(), "abc");
    EXPECT_EQ(engine::Resources::LoaderCalls(), before + 1);
    engine::Resources::Unload(a);
    auto c = engine::Resources::Load<engine::BytesAsset>("Config/Table");
    // Unload made the cache let go, so the third load goes to the loader again although a and b
    // still hold the old asset.
    EXPECT_EQ(engine::Resources::LoaderCalls(), before + 2);
    EXPECT_FALSE(engine::Resources::Load<engine::BytesAsset>("Config/Missing"));
}

TEST_F(ResourcesTest, UnloadingOnePathDropsOnlyTheCachesHoldOnIt) {
    std::ofstream(dir.path() / "Config" / "Other.txt") << "xyz";
    auto table = engine::Resources::Load<engine::BytesAsset>("Config/Table");
    auto other = engine::Resources::Load<engine::BytesAsset>("Config/Other");
    ASSERT_TRUE(table && other);
    EXPECT_EQ(engine::Resources::CachedCount(), 2u);
    EXPECT_EQ(engine::Resources::CachedCount(engine::AssetKind::Bytes), 2u);
    EXPECT_EQ(engine::Resources::CachedCount(engine::AssetKind::Template), 0u);

    // Only the path of that kind goes.
    EXPECT_FALSE(engine::Resources::Unload("Config/Table", engine::AssetKind::Template));
    // The result tells whether something was dropped. A path that was never loaded gives false, as
    // does a second Unload of the same path below.
    EXPECT_FALSE(engine::Resources::Unload("Config/Missing", engine::AssetKind::Bytes));
    EXPECT_TRUE(engine::Resources::Unload("Config/Table", engine::AssetKind::Bytes));
    EXPECT_FALSE(engine::Resources::Unload("Config/Table", engine::AssetKind::Bytes));
    EXPECT_FALSE(engine::Resources::IsCached("Config/Table", engine::AssetKind::Bytes));
    EXPECT_TRUE(engine::Resources::IsCached("Config/Other", engine::AssetKind::Bytes));
    EXPECT_EQ(engine::Resources::CachedCount(), 1u);

    // A holder keeps a working asset; the next load reads the file again, changed or not.
    EXPECT_EQ(table->text(), "abc");
    std::ofstream(dir.path() / "Config" / "Table.bytes") << "abcd";
    int before = engine::Resources::LoaderCalls();
    auto again = engine::Resources::Load<engine::BytesAsset>("Config/Table");
    ASSERT_TRUE(again);
    // The test still holds the old asset, so its address cannot have been reused and the
    // comparison is reliable.
    EXPECT_NE(again, table);
    EXPECT_EQ(again->text(), "abcd");
    EXPECT_EQ(table->text(), "abc");
    EXPECT_EQ(engine::Resources::Load<engine::BytesAsset>("Config/Table"), again);
    EXPECT_EQ(engine::Resources::Load<engine::BytesAsset>("Config/Other"), other);
    // Only the reload of Table reached the loader. The repeated load and the one of Other came
    // from the cache.
    EXPECT_EQ(engine::Resources::LoaderCalls(), before + 1);
}

TEST_F(ResourcesTest, AsyncLoadCompletesInALaterFrame) {
    engine::ResourceRequest r = engine::Resources::LoadAsync("Config/Table", engine::AssetKind::Bytes);
    engine::ResourceRequest missing =
        engine::Resources::LoadAsync("Config/Missing", engine::AssetKind::Bytes);
    // The request stays open until CompletePendingRequests runs, even though the file is small and
    // already there.
    EXPECT_FALSE(r.isDone());
    engine::Resources::CompletePendingRequests();
    EXPECT_TRUE(r.isDone());
    ASSERT_TRUE(r.As<engine::BytesAsset>());
    EXPECT_EQ(r.As<engine::BytesAsset>()->text(), "abc");
    // A missing file finishes its request too, with no asset, so code waiting on isDone does not
    // wait forever.
    EXPECT_TRUE(missing.isDone());
    EXPECT_FALSE(missing.asset());
}

}  // namespace
