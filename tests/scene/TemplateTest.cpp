// Templates and scenes from JSON, cloning with reference remapping, and load errors.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Template.h"
#include "tests/support/TempDir.h"

namespace {

// Loads templates and scenes from JSON files written to a temporary directory and checks the
// objects built from them. This component carries one field of each kind under test, and its field
// visitor ties them to JSON keys for loading, cloning and dumping. Tests write a file, load it
// through the resource system, then instantiate it or read the error. Logged errors are collected,
// because a failed template load returns only an empty result.
class Holder : public engine::Behaviour {
public:
    int count = 3;
    float speed = 1.5f;
    std::string label;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> pivot;
    std::vector<engine::Ref<engine::GameObject>> items;
    engine::AssetRef<engine::Template> prefab;
    glm::vec3 offset{0.0f};
    engine::Color tint;

    // The names are the keys used in the JSON. A key left out keeps the member's initial value,
    // and a key not listed here is a load error.
    template <class V>
    void Fields(V& v) {
        v("count", count);
        v("speed", speed);
        v("label", label);
        v("target", target);
        v("pivot", pivot);
        v("items", items);
        v("prefab", prefab);
        v("offset", offset);
        v("tint", tint);
    }
};
ENGINE_COMPONENT(Holder);

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Resources::SetRoot(dir.path());
        errors.clear();
        // The handler captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        logId = engine::Log::AddHandler([this](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Error) errors.push_back(m);
        });
    }
    void TearDown() override { engine::Log::RemoveHandler(logId); }
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir.path() / name).parent_path());
        // The temporary stream closes at the end of this statement, so the text is fully written
        // before a test loads the file.
        std::ofstream(dir.path() / name) << text;
    }
    // Declared before the world and so destroyed after it, which keeps the files in place while
    // the world is torn down.
    peckish::test::TempDir dir;
    engine::World world;
    std::vector<std::string> errors;
    int logId = 0;
};

// Reference paths start below the template's root, and an empty path means the root itself. The
// references cover a nested object, a transform and a list, so each kind must be remapped on
// cloning.
constexpr const char* kTower = R"({
  "name": "Tower", "position": [1, 2, 3], "rotation": [0, 90, 0],
  "components": [{"type": "Holder", "count": 7, "label": "top", "target": {"ref": "Block/Hole"},
                  "pivot": {"ref": "Block"}, "items": [{"ref": ""}, {"ref": "Block"}],
                  "prefab": "Prefabs/Coin", "offset": [0, 1, 0], "tint": "#FF8000"}],
  "children": [
    {"name": "Block", "layer": "UI", "position": [0, 1, 0],
     "children": [{"name": "Hole", "active": false}]}
  ]
})";

TEST_F(TemplateTest, LoadsFieldsAndDefaultsThenClonesWithReferencesRemapped) {
    Write("Prefabs/Tower.json", kTower);
    auto tower = engine::Resources::Load<engine::Template>("Prefabs/Tower");
    ASSERT_TRUE(tower);
    engine::GameObject* a = world.Instantiate(*tower);
    // A second clone is needed to show that references stay apart: had they been copied unchanged,
    // both holders would point to the same objects.
    engine::GameObject* b = world.Instantiate(*tower);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "Tower(Clone)");
    auto* ha = a->GetComponent<Holder>();
    auto* hb = b->GetComponent<Holder>();
    EXPECT_EQ(ha->count, 7);
    EXPECT_FLOAT_EQ(ha->speed, 1.5f);  // left unset: the default
    EXPECT_EQ(ha->label, "top");
    EXPECT_EQ(ha->prefab.path(), "Prefabs/Coin");
    // The hex pair 80 is 128, read as 128/255. The text gives no alpha, which then defaults to 1.
    EXPECT_EQ(ha->tint, (engine::Color{1, 128 / 255.0f, 0, 1}));
    // Each clone's references point into that clone.
    EXPECT_EQ(ha->target.get(), a->transform()->Find("Block/Hole")->gameObject());
    EXPECT_EQ(hb->target.get(), b->transform()->Find("Block/Hole")->gameObject());
    EXPECT_EQ(ha->pivot.get(), a->transform()->Find("Block"));
    ASSERT_EQ(hb->items.size(), 2u);
    // The empty path resolved to the template's root and must now name this clone's root.
    EXPECT_EQ(hb->items[0].get(), b);
    EXPECT_EQ(a->transform()->Find("Block")->gameObject()->layer(), engine::Layers::UI);
    EXPECT_FALSE(a->transform()->Find("Block/Hole")->gameObject()->activeSelf());
    EXPECT_NEAR(a->transform()->position().x, 1, 1e-5);
    EXPECT_NEAR(a->transform()->eulerAngles().y, 90, 1e-3);
    // A clone of a live object copies its current values and remaps to the new clone.
    ha->count = 11;
    // Cloning starts from the live object here, so the count is the 11 just set and not the 7 in
    // the file.
    engine::GameObject* c = world.Instantiate(*a);
    EXPECT_EQ(c->GetComponent<Holder>()->count, 11);
    EXPECT_EQ(c->GetComponent<Holder>()->target.get(), c->transform()->Find("Block/Hole")->gameObject());
}

TEST_F(TemplateTest, CloneUnderParentKeepsOrDropsWorldPlacement) {
    Write("Prefabs/Tower.json", kTower);
    auto tower = engine::Resources::Load<engine::Template>("Prefabs/Tower");
    engine::GameObject* parent = world.CreateObject("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    engine::GameObject* kept = world.Instantiate(*tower, parent->transform(), true);
    engine::GameObject* local = world.Instantiate(*tower, parent->transform(), false);
    // With the flag true the template's own world position holds and x stays 1. With false it is
    // taken as local to the parent, so x is 10 + 1 = 11.
    EXPECT_NEAR(kept->transform()->position().x, 1, 1e-5);
    EXPECT_NEAR(local->transform()->position().x, 11, 1e-5);
    EXPECT_EQ(kept->transform()->parent(), parent->transform());
}

TEST_F(TemplateTest, MalformedFilesFailWholeWithFileAndJsonPath) {
    struct Case {
        const char* text;
        const char* expect;
    };
    // Each row pairs a faulty text with part of the message it must log; most name the failing
    // spot by its path, such as /components/0/count. In the range rows, 3.5e38 fits a double but
    // passes the float limit of about 3.4e38.
    const Case cases[] = {
        {R"({"name": "X", "components": [{"type": "Nope"}]})",
         "/components/0: unknown component type \"Nope\""},
        {R"({"name": "X", "components": [{"type": "Holder", "count": "many"}]})",
         "/components/0/count: expected an integer"},
        {R"({"name": "X", "components": [{"type": "Holder", "target": {"ref": "Missing"}}]})",
         "/components/0/target: reference to \"Missing\" names no object"},
        {R"({"name": "X", "children": [{"name": "Y", "layer": "NoSuchLayer"}]})",
         "/children/0/layer: unknown layer"},
        {R"({"name": "X", "components": [{"type": "Holder", "cuont": 1}]})", "unknown field \"cuont\""},
        {R"({"name": "X", "components": [{"type": "Holder", "prefab": "../etc/passwd"}]})",
         "refused resource path"},
        {R"({"name": "X", "position": [1, 2]})", "/position: expected an array of 3 numbers"},
        // Numbers past a float's range would read as infinities.
        {R"({"name": "X", "position": [0, 3.5e38, 0]})", "/position: number out of range"},
        {R"({"name": "X", "components": [{"type": "Holder", "speed": -1e39}]})",
         "/components/0/speed: number out of range"},
        {R"({"name": "X", )", "not valid JSON"},
    };
    for (const Case& c : cases) {
        Write("Prefabs/Bad.json", c.text);
        // Every row reuses the same path, so anything cached is dropped first; otherwise a load
        // might not read the new text.
        engine::Resources::UnloadAll();
        errors.clear();
        EXPECT_FALSE(engine::Resources::Load<engine::Template>("Prefabs/Bad")) << c.text;
        bool found = false;
        for (const std::string& e : errors) {
            // The reason and the file name must stand in the same message, since either one alone
            // would not lead to the fault.
            if (e.find(c.expect) != std::string::npos && e.find("Bad.json") != std::string::npos)
                found = true;
        }
        EXPECT_TRUE(found) << c.text << " -> " << (errors.empty() ? "(no error)" : errors.back());
    }
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(TemplateTest, SceneLoadReplacesTheSceneButKeepsSurvivors) {
    // Main refers to an object listed after it, so references can be resolved only once the whole
    // scene is known. In a scene the path begins with the name of a root object.
    Write("Scenes/One.json", R"({"layers": {"8": "Player"}, "objects": [
        {"name": "Main", "components": [{"type": "Holder", "target": {"ref": "Other/Child"}}]},
        {"name": "Other", "layer": "Player", "children": [{"name": "Child"}]}]})");
    Write("Scenes/Broken.json",
          R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Nope"}]}]})");
    engine::GameObject* keeper = world.CreateObject("Keeper");
    // Marks the one object that must survive the load; "Gone" has no such mark and disappears with
    // the old scene.
    world.DontDestroyOnLoad(keeper);
    world.CreateObject("Gone");
    ASSERT_TRUE(world.LoadScene("Scenes/One"));
    EXPECT_EQ(world.Find("Gone"), nullptr);
    EXPECT_EQ(world.Find("Keeper"), keeper);
    engine::GameObject* main = world.Find("/Main");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->GetComponent<Holder>()->target.get(), world.Find("/Other/Child"));
    // The file itself names layer 8, so the name must be known to the world before the objects
    // that use it are read.
    EXPECT_EQ(world.Find("Other")->layer(), world.layers().NameToLayer("Player"));
    size_t before = world.objectCount();
    std::string error;
    // The first object in the broken scene is valid and the second is not, so a loader that built
    // as it read would leave A behind. The object count below rules that out.
    EXPECT_FALSE(world.LoadScene("Scenes/Broken", &error));
    EXPECT_NE(error.find("Broken.json: /objects/1/components/0"), std::string::npos) << error;
    EXPECT_EQ(world.objectCount(), before);  // nothing half-built, the old scene still there
}

TEST_F(TemplateTest, DumpLoadsBackToTheSameTree) {
    Write("Prefabs/Tower.json", kTower);
    auto tower = engine::Resources::Load<engine::Template>("Prefabs/Tower");
    // Dumps the tree, parses the dump and dumps it again. Comparing the two JSON values covers
    // every dumped field without listing them, but a field the dump leaves out would go unnoticed.
    nlohmann::json dumped = engine::DumpObject(*tower->root());
    std::string error;
    auto tree = engine::ParseTemplate(dumped, "dump", &error);
    ASSERT_TRUE(tree) << error << "\n" << dumped.dump();
    EXPECT_EQ(engine::DumpObject(*tree->roots.front()), dumped);
}

}  // namespace
