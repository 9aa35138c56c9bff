#pragma once
// Object templates and scene files: JSON trees of named objects under the content root.
//
//     {"name": "Gold", "layer": "Default", "active": true,
//      "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//      "components": [{"type": "Coin", "value": 1, "mesh": {"ref": "Mesh"}}],
//      "children": [{"name": "Mesh", ...}]}
//
// A scene file is {"layers": {"8": "Player"}, "objects": [...]}. References are paths inside the
// file: in a template relative to its root ("" is the root itself), in a scene starting with a top
// object's name. A malformed file fails as a whole with an error naming the file and the JSON path.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/io/Resources.h"
#include "engine/scene/World.h"

namespace engine {

class Template final : public Asset {
public:
    static constexpr AssetKind Kind = AssetKind::Template;
    Template(std::string path, ObjectTree tree);
    ~Template() override;

    // The source object the clones copy; it lives outside any world and its hooks never run.
    GameObject* root() const { return m_tree.roots.empty() ? nullptr : m_tree.roots.front(); }

private:
    ObjectTree m_tree;
};

struct ParsedScene {
    ObjectTree tree;
    std::vector<std::pair<int, std::string>> layers;
};

// Builds a tree from a template's JSON. `label` names the file in errors.
std::optional<ObjectTree> ParseTemplate(const nlohmann::json& json, const std::string& label,
                                        std::string* error);
std::optional<ParsedScene> ParseScene(const nlohmann::json& json, const std::string& label,
                                      std::string* error);

// Writes an object tree as template JSON (debug dumps; loading it gives the same tree back).
nlohmann::json DumpObject(const GameObject& object);

// Registers the template loader with the resource loader ("Prefabs/Gold" -> Prefabs/Gold.json).
void RegisterTemplateLoader();

}  // namespace engine
