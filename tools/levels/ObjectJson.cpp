/*
 * Builds template and scene JSON. An ObjectJson fills one ordered JSON object through chained
 * setters, and the free functions make the component objects handed to Add. Since the JSON type
 * keeps insertion order, the order of calls in a chain is the order of keys in the text. Float
 * values pass through Round on the way in, and Pretty turns the finished tree into text by letting
 * Write call itself on each member that does not fit on a line.
 */
#include "tools/levels/ObjectJson.h"

#include "game/level/DumpJson.h"

#include <cmath>

namespace peckish::levels {

double Round(float v) {
    return DumpRound(v);
}

namespace {

std::string Inline(const Json& j) {
    return InlineJson(j);
}

// Tries the one-line form first and keeps it if it fits in 100 characters with the indent: at
// indent 4 a text of 96 stays flat and one of 97 is split. Scalars and empty containers stay flat
// at any length. The key before the value is not counted, so a line can still run past 100.
void Write(const Json& j, int indent, std::string& out) {
    std::string flat = Inline(j);
    if (flat.size() + static_cast<size_t>(indent) <= 100 || !j.is_structured() || j.empty()) {
        out += flat;
        return;
    }
    const std::string pad(static_cast<size_t>(indent) + 2, ' ');
    if (j.is_object()) {
        out += "{\n";
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it != j.begin()) out += ",\n";
            // The key is dumped as a JSON string so that quotes and backslashes in it are escaped.
            out += pad + Json(it.key()).dump() + ": ";
            Write(it.value(), indent + 2, out);
        }
    } else {
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            if (i) out += ",\n";
            out += pad;
            Write(j[i], indent + 2, out);
        }
    }
    out += "\n" + std::string(static_cast<size_t>(indent), ' ') + (j.is_object() ? "}" : "]");
}

}  // namespace

std::string Pretty(const Json& j) {
    std::string out;
    Write(j, 0, out);
    return out + "\n";
}

namespace {

Json Vec(float x, float y, float z) {
    return Json::array({Round(x), Round(y), Round(z)});
}

}  // namespace

ObjectJson::ObjectJson(std::string name) {
    m_json["name"] = std::move(name);
}

ObjectJson& ObjectJson::Pos(float x, float y, float z) {
    m_json["position"] = Vec(x, y, z);
    return *this;
}

ObjectJson& ObjectJson::Rot(float x, float y, float z) {
    m_json["rotation"] = Vec(x, y, z);
    return *this;
}

ObjectJson& ObjectJson::Scale(float x, float y, float z) {
    m_json["scale"] = Vec(x, y, z);
    return *this;
}

ObjectJson& ObjectJson::Layer(const std::string& layer) {
    m_json["layer"] = layer;
    return *this;
}

ObjectJson& ObjectJson::Inactive() {
    m_json["active"] = false;
    return *this;
}

// The first call finds a null under "components", which push_back turns into an array, so an
// object without components has no such key.
ObjectJson& ObjectJson::Add(Json component) {
    m_json["components"].push_back(std::move(component));
    return *this;
}

// Copies the child as it is now, so later changes to it do not reach this object. Its references
// are left untouched; a piece with paths from its own root goes through Nest instead.
ObjectJson& ObjectJson::Child(const ObjectJson& child) {
    m_json["children"].push_back(child.json());
    return *this;
}

namespace {

// Only an object whose single member is a string "ref" counts as a reference. With prefix "Pane",
// "FragBase" becomes "Pane/FragBase", and an empty path becomes "Pane" without a trailing slash.
void Rebase(Json& j, const std::string& prefix) {
    if (j.is_object()) {
        if (j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
            std::string path = j["ref"].get<std::string>();
            j["ref"] = path.empty() ? prefix : prefix + "/" + path;
            return;
        }
        for (auto& [key, value] : j.items())
            Rebase(value, prefix);
    } else if (j.is_array()) {
        for (Json& value : j)
            Rebase(value, prefix);
    }
}

}  // namespace

// Works on a copy, so one piece can be nested in several parents. Nesting again adds the outer
// name in front of the inner one.
ObjectJson& ObjectJson::Nest(const ObjectJson& piece) {
    Json j = piece.json();
    Rebase(j, j["name"].get<std::string>());
    m_json["children"].push_back(std::move(j));
    return *this;
}

Json Mesh(const std::string& primitive, const std::string& color, bool castShadows) {
    Json j = {{"type", "MeshRenderer"}, {"mesh", primitive}, {"color", color}};
    if (!castShadows) j["castShadows"] = false;
    return j;
}

Json Mesh(const std::string& primitive, const glm::vec4& color) {
    return {{"type", "MeshRenderer"},
            {"mesh", primitive},
            {"color", Json::array({Round(color.r), Round(color.g), Round(color.b), Round(color.a)})},
            {"castShadows", false}};
}

Json Unlit(const std::string& primitive, const std::string& color) {
    return {{"type", "MeshRenderer"},
            {"mesh", primitive},
            {"color", color},
            {"lit", false},
            {"castShadows", false}};
}

Json Textured(const std::string& primitive, const std::string& texture, const std::string& color,
              glm::vec2 tiling) {
    Json j = {{"type", "MeshRenderer"}, {"mesh", primitive}, {"color", color}, {"texture", texture}};
    if (tiling != glm::vec2(1.0f)) j["tiling"] = Json::array({Round(tiling.x), Round(tiling.y)});
    j["castShadows"] = false;
    return j;
}

Json Box(const glm::vec3& size, bool trigger, const glm::vec3& center) {
    Json j = {{"type", "BoxCollider"}, {"size", Vec(size.x, size.y, size.z)}};
    if (center != glm::vec3(0.0f)) j["center"] = Vec(center.x, center.y, center.z);
    if (trigger) j["isTrigger"] = true;
    return j;
}

Json Sphere(float radius, bool trigger) {
    Json j = {{"type", "SphereCollider"}, {"radius", Round(radius)}};
    if (trigger) j["isTrigger"] = true;
    return j;
}

Json Capsule(float radius, float height, int direction, const glm::vec3& center) {
    return {{"type", "CapsuleCollider"},
            {"radius", Round(radius)},
            {"height", Round(height)},
            {"direction", direction},
            {"center", Vec(center.x, center.y, center.z)}};
}

Json Body(float mass, float drag, float angularDrag, bool kinematic, int constraints, float sleep) {
    Json j = {{"type", "Rigidbody"},
              {"mass", Round(mass)},
              {"drag", Round(drag)},
              {"angularDrag", Round(angularDrag)},
              {"isKinematic", kinematic}};
    if (constraints) j["constraints"] = constraints;
    // The exact float compare works because the default argument is the same literal.
    if (sleep != 0.1f) j["sleepThreshold"] = Round(sleep);
    return j;
}

// Must stay an object with this one member, or Rebase no longer recognises it.
Json Ref(const std::string& path) {
    return {{"ref", path}};
}

Json Behaviour(const std::string& type) {
    return {{"type", type}};
}

}  // namespace peckish::levels
