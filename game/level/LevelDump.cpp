/*
 * Turns the level standing in the scene into JSON with a fixed key order, that JSON into text, and
 * the text into a hash. Dump only reads the scene and rounds positions, scales and heights on the
 * way in, so the text depends on the rounding as well as on the level. Rebuild runs the path from
 * clearing the old level to the finished text; Digest is a separate step for the caller to apply
 * to that text.
 */
#include "game/level/LevelDump.h"

#include <fmt/format.h>
#include <cmath>
#include <cstdint>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/core/GameData.h"
#include "game/level/DumpJson.h"
#include "game/level/LevelMaker.h"

namespace peckish {

namespace {

using Json = nlohmann::ordered_json;

double Round(float v) {
    return DumpRound(v);
}

std::string Inline(const Json& j) {
    return InlineJson(j);
}

Json Vec(const glm::vec3& v) {
    return Json::array({Round(v.x), Round(v.y), Round(v.z)});
}

// A missing object becomes JSON null, and so does the parent of an object at the scene root.
Json Placement(const engine::GameObject* go) {
    if (!go) return nullptr;
    Json j;
    j["name"] = go->name();
    j["position"] = Vec(go->transform()->position());
    j["scale"] = Vec(go->transform()->localScale());
    j["active"] = go->activeSelf();
    const engine::Transform* parent = go->transform()->parent();
    j["parent"] = parent ? Json(parent->gameObject()->name()) : Json(nullptr);
    return j;
}

}  // namespace

Json LevelDump::Dump(const LevelMaker& maker, const GameData& data) {
    Json out;
    LevelInfo info = maker.GetCurrentLevelInfo();
    out["LevelInfo"] = {{"LevelID", info.LevelID},
                        {"LevelHeight", Round(info.LevelHeight)},
                        {"LevelType", info.LevelType},
                        {"LevelBonusGoldNum", info.LevelBonusGoldNum}};
    out["HeithCache"] = Round(maker.HeithCache);
    out["EndRingRoot"] = Placement(data.EndRingRoot.get());
    out["EndPlatRoot"] = Placement(data.EndPlatRoot.get());
    // Without an end platform the field is null up to here; indexing it by key turns it into an
    // object that holds only "chest".
    out["EndPlatRoot"]["chest"] = maker.chest() != nullptr && !maker.chest()->destroyPending();
    out["LeftLeg"] = Placement(data.LeftLeg.get());
    out["RightLeg"] = Placement(data.RightLeg.get());
    Json objects = Json::array();
    if (const engine::GameObject* root = data.LevelRoot.get()) {
        for (const engine::Transform* child : root->transform()->children()) {
            const engine::GameObject* go = child->gameObject();
            // Objects marked for destruction can still be among the children, so the mark decides
            // what is dumped.
            if (go->destroyPending()) continue;
            Json j;
            j["name"] = go->name();
            j["position"] = Vec(child->position());
            j["scale"] = Vec(child->localScale());
            j["active"] = go->activeSelf();
            const auto* body = go->GetComponent<engine::Rigidbody>();
            j["kinematic"] = body ? Json(body->isKinematic()) : Json(nullptr);
            objects.push_back(std::move(j));
        }
    }
    out["objects"] = std::move(objects);
    return out;
}

std::string LevelDump::ToText(const Json& dump) {
    std::string out = "{\n";
    for (auto it = dump.begin(); it != dump.end(); ++it) {
        if (it != dump.begin()) out += ",\n";
        out += "  " + Json(it.key()).dump() + ": ";
        if (it.key() == "objects" && it.value().is_array() && !it.value().empty()) {
            out += "[\n";
            for (size_t i = 0; i < it.value().size(); ++i)
                out += (i ? ",\n    " : "    ") + Inline(it.value()[i]);
            out += "\n  ]";
        } else {
            out += Inline(it.value());
        }
    }
    return out + "\n}\n";
}

std::string LevelDump::Rebuild(engine::World& world, int level) {
    GameData* data = GameData::Instance();
    LevelMaker* maker = LevelMaker::Instance();
    if (!data || !maker) return "";
    if (engine::GameObject* root = data->LevelRoot.get()) {
        // Destroy marks the children; MakeLevel flushes them before it builds. MakeLevel reports
        // no result, so a build that fails still gives a dump, with whatever is then under the
        // root.
        for (engine::Transform* child : root->transform()->children())
            world.Destroy(child->gameObject());
    }
    maker->MakeLevel(level);
    return ToText(Dump(*maker, *data));
}

std::string LevelDump::Digest(const std::string& text) {
    // FNV-1a, 64 bits.
    uint64_t hash = 14695981039346656037ull;
    // The bytes must be unsigned: a signed char above 127 would be sign-extended and flip the
    // upper bits of the hash too.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return fmt::format("{:016x}", hash);
}

}  // namespace peckish
