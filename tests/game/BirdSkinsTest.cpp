// The skins' birds: every skin of the skin table gets a player template under balls/ that the game
// can build a player from, with its look on the base's "Model" and "BeakModel" nodes and the base's
// mechanics left as they were, and a shop icon; the skins tool names what is wrong with its input.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/config/assets/TableCsv.h"
#include "game/config/assets/TableSchema.h"
#include "game/player/PlayerControll.h"
#include "tests/support/TempDir.h"

namespace peckish {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const std::string kSkinTable = std::string(PECKISH_SOURCE_DIR) + "/content/ConfigSrc/SkinConfigData.csv";
const std::string kFixtureBase =
    std::string(PECKISH_SOURCE_DIR) + "/tests/game/fixtures/birds/PlayerBase.json";
const std::string kGameBase = std::string(PECKISH_SOURCE_DIR) + "/content/Prefabs/Player/PlayerBase.json";

struct Skin {
    std::uint32_t id;
    std::uint32_t type;
    std::string icon;
    std::string prefab;
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Skin> SkinTable() {
    using namespace Assets::Config;
    const TableSchema* schema = TableSchema::Find("SkinConfigDataConfig");
    RawTable table;
    std::string error;
    EXPECT_TRUE(TableCsv::Read(ReadText(kSkinTable), *schema, table, error)) << error;
    std::vector<Skin> skins;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        auto text = [&](const char* field) {
            return std::string(
                table.Text(r, static_cast<std::size_t>(schema->FieldIndex(field))).value_or(""));
        };
        skins.push_back({table.Key(r), table.Number(r, static_cast<std::size_t>(schema->FieldIndex("Type"))),
                         text("Icon"), text("Prefab")});
    }
    return skins;
}

struct ToolRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

ToolRun Birds(const std::string& arguments) {
    ToolRun run;
    FILE* pipe = popen((std::string(PECKISH_BIRDS_TOOL) + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quote(const fs::path& path) {
    return "'" + path.string() + "'";
}

// The first object named `name` in a template's JSON tree, or null.
Json* FindNode(Json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
        for (Json& child : node["children"])
            if (Json* found = FindNode(child, name)) return found;
    return nullptr;
}

// The first object named `name` at or under `node`, or null.
engine::Transform* Descendant(engine::Transform* node, const std::string& name) {
    if (node->gameObject()->name() == name) return node;
    for (engine::Transform* child : node->children())
        if (engine::Transform* found = Descendant(child, name)) return found;
    return nullptr;
}

// The box around a node's mesh parts, in the node's own frame.
struct Box {
    glm::vec3 min{1e9f}, max{-1e9f};
};
Box PartsBox(const engine::Transform& node) {
    Box box;
    const glm::mat4 toNode = node.worldToLocalMatrix();
    for (engine::MeshRenderer* r : node.gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        const glm::mat4 m = toNode * r->transform()->localToWorldMatrix();
        for (const glm::vec3& p : r->mesh()->positions) {
            const glm::vec3 q = glm::vec3(m * glm::vec4(p, 1));
            box.min = glm::min(box.min, q);
            box.max = glm::max(box.max, q);
        }
    }
    return box;
}

// The player templates the tool made from a base into a content root.
struct Made {
    std::string what;
    std::string base;
    fs::path root;
};

// Both sets of player templates: the fixture base's, made here into a fresh content root, and the
// game's own, which the build made into its content root next to the icons.
class BirdSkinsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_root = new test::TempDir();
        s_templates = Birds("templates --skins " + Quote(kSkinTable) + " --base " + Quote(kFixtureBase) +
                            " --out " + Quote(s_root->path()));
    }
    static void TearDownTestSuite() {
        delete s_root;
        s_root = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(s_templates.exitCode, 0) << s_templates.output;
        engine::Log::SetEcho(false);
        engine::RegisterRenderAssetLoaders();
        engine::Resources::UnloadAll();
    }
    void TearDown() override {
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(PECKISH_CONTENT_ROOT);
    }

    static std::vector<Made> Sets() {
        return {{"fixture base", kFixtureBase, s_root->path()},
                {"game base", kGameBase, PECKISH_CONTENT_ROOT}};
    }
    static Json Dressed(const Made& made, const Skin& skin) {
        return Json::parse(ReadText(made.root / "balls" / (skin.prefab + ".json")));
    }

    static inline test::TempDir* s_root = nullptr;
    static inline ToolRun s_templates;
};

TEST_F(BirdSkinsTest, EverySkinMakesAPlayerAndHasAnIcon) {
    const std::vector<Skin> skins = SkinTable();
    ASSERT_EQ(skins.size(), 18u);
    for (const Made& made : Sets()) {
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(made.root);
        for (const Skin& skin : skins) {
            SCOPED_TRACE(made.what + ": " + skin.prefab);
            engine::World world;
            auto source = engine::Resources::Load<engine::Template>("balls/" + skin.prefab);
            ASSERT_TRUE(source);
            engine::GameObject* player = world.Instantiate(*source);
            ASSERT_TRUE(player);
            EXPECT_TRUE(player->GetComponent<PlayerControll>());
            engine::Transform* sphere = player->transform()->Find("SkinRoot/Sphere");
            ASSERT_TRUE(sphere);
            EXPECT_EQ(sphere->gameObject()->layer(), engine::Layers::Default);
            EXPECT_TRUE(sphere->gameObject()->GetComponent<engine::SphereCollider>());

            // The look sits in the frames the game expects: the beak's tip on the wall at z = 2,
            // and the body around its centre with the tail towards the camera, the legs below,
            // nothing reaching the wall.
            const Box beak = PartsBox(*Descendant(player->transform(), "BeakModel"));
            EXPECT_NEAR(beak.max.z, 2.0f, 0.02f);
            EXPECT_GT(beak.min.z, 0.0f);
            const Box body = PartsBox(*Descendant(player->transform(), "Model"));
            EXPECT_LT(body.min.z, -0.6f);
            EXPECT_LT(body.min.y, -0.55f);
            EXPECT_LT(body.max.z, 1.0f);
            EXPECT_LT(glm::max(-body.min.x, body.max.x), 1.5f);
            world.DestroyImmediate(player);
        }
    }
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot(PECKISH_CONTENT_ROOT);
    for (const Skin& skin : skins) {
        auto icon = engine::Resources::Load<engine::Sprite>("Image/Skins/" + skin.icon);
        ASSERT_TRUE(icon) << skin.icon;
        EXPECT_EQ(icon->size(), glm::vec2(256, 256));
    }
}

TEST_F(BirdSkinsTest, TheBaseKeepsItsMechanics) {
    for (const Made& made : Sets()) {
        Json base = Json::parse(ReadText(made.base));
        const Json baseTrail = (*FindNode(base, "NormalTrail"))["components"][0];
        for (const Skin& skin : SkinTable()) {
            SCOPED_TRACE(made.what + ": " + skin.prefab);
            Json dressed = Dressed(made, skin);
            // Taking the look back off leaves the base as it was.
            for (const char* node : {"Model", "BeakModel"}) {
                Json* n = FindNode(dressed, node);
                ASSERT_TRUE(n);
                ASSERT_TRUE(n->contains("children"));
                EXPECT_GE((*n)["children"].size(), 2u);
                n->erase("children");
            }
            // The trail takes the skin's colours and keeps the base's alpha: 0.55 at the bird, and
            // 0 at the tail (the renderer's own where the base gives none).
            Json& trail = (*FindNode(dressed, "NormalTrail"))["components"][0];
            const std::string start = trail["startColor"], end = trail["endColor"];
            EXPECT_EQ(start.size(), 9u);
            EXPECT_EQ(start.substr(7), "8C");
            EXPECT_EQ(end.substr(7), "00");
            for (const char* color : {"startColor", "endColor"}) {
                if (baseTrail.contains(color)) {
                    trail[color] = baseTrail[color];
                } else {
                    trail.erase(color);
                }
            }
            EXPECT_EQ(dressed, base);
        }
    }
}

TEST_F(BirdSkinsTest, SkinsLookApart) {
    // No two skins share a body look or an icon; the tail skins also differ in their trails.
    std::map<std::string, std::string> looks, trails;
    std::vector<std::pair<std::string, engine::Image>> icons;
    for (const Skin& skin : SkinTable()) {
        Json dressed = Dressed(Sets().back(), skin);
        const std::string look = (*FindNode(dressed, "Model"))["children"].dump();
        for (const auto& [other, otherLook] : looks)
            EXPECT_NE(look, otherLook) << skin.prefab << " looks like " << other;
        looks[skin.prefab] = look;
        if (skin.type == 2) {
            const std::string trail =
                (*FindNode(dressed, "NormalTrail"))["components"][0]["startColor"].dump();
            for (const auto& [other, otherTrail] : trails)
                EXPECT_NE(trail, otherTrail) << skin.prefab << " trails like " << other;
            trails[skin.prefab] = trail;
        }
        std::string error;
        auto icon = engine::Image::LoadFile(
            fs::path(PECKISH_CONTENT_ROOT) / "Image/Skins" / (skin.icon + ".png"), &error);
        ASSERT_TRUE(icon) << error;
        for (const auto& [other, image] : icons) {
            // A fiftieth of the picture at least tells them apart.
            int differing = 0;
            for (int y = 0; y < icon->height(); ++y) {
                for (int x = 0; x < icon->width(); ++x) {
                    const engine::Color a = icon->GetPixel(x, y), b = image.GetPixel(x, y);
                    const float change =
                        std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
                    if (change > 0.3f) ++differing;
                }
            }
            EXPECT_GT(differing, icon->width() * icon->height() / 50) << skin.icon << " looks like " << other;
        }
        icons.emplace_back(skin.icon, std::move(*icon));
    }
    EXPECT_EQ(trails.size(), 6u);
}

TEST(BirdSkinsToolTest, NamesWhatIsWrongAndWritesNothing) {
    const std::string table = ReadText(kSkinTable);
    const std::string base = ReadText(kFixtureBase);
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* what;
        std::string base;  // empty: no base file
        std::string table;
        const char* message;
    };
    const Case cases[] = {
        {"no base", "", table, "cannot read the base template"},
        {"base not JSON", "{\"name\": ", table, "the base template is not JSON"},
        {"no body node", replaced(base, "\"Model\"", "\"Body\""), table, "no node is named \"Model\""},
        {"two beak nodes", replaced(base, "\"SkinRootTrans\"", "\"BeakModel\""), table,
         "more than one node is named \"BeakModel\""},
        {"trail without renderer", replaced(base, "\"TrailRenderer\"", "\"ParticleSystem\""), table,
         "Player/NormalTrail has no TrailRenderer"},
        {"part named like a base node", replaced(base, "\"PowerPS\"", "\"WingL\""), table,
         "BirdSparrow: the part \"WingL\" has the name of a node of the base"},
        {"skin without a look", base, table + "3001,1,ball_dodo,BirdDodo\n",
         "skin 3001 (BirdDodo) has no look; add one to the bird look table"},
        {"prefab leaving the folder", base, table + "3002,1,ball_x,../../Escape\n",
         "skin 3002: Prefab \"../../Escape\" is not a plain name"},
        {"icon leaving the folder", base, table + "3003,1,/tmp/x,BirdSparrow\n",
         "skin 3003: Icon \"/tmp/x\" is not a plain name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const fs::path basePath = dir.path() / "PlayerBase.json", tablePath = dir.path() / "Skins.csv";
        if (!c.base.empty()) std::ofstream(basePath) << c.base;
        std::ofstream(tablePath) << c.table;
        const fs::path out = dir.path() / "content";
        const ToolRun run = Birds("templates --skins " + Quote(tablePath) + " --base " + Quote(basePath) +
                                  " --out " + Quote(out));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(out));
    }
    // The icons and sheets read the same table and refuse the same rows.
    test::TempDir dir;
    std::ofstream(dir.path() / "Skins.csv") << table + "3001,1,ball_dodo,BirdDodo\n";
    for (const char* command : {"icons", "sheet"}) {
        const ToolRun run = Birds(std::string(command) + " --skins " + Quote(dir.path() / "Skins.csv") +
                                  " --out " + Quote(dir.path() / "content"));
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_NE(run.output.find("skin 3001 (BirdDodo) has no look"), std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace peckish
