#pragma once
// Builds the JSON of one template object (see engine/scene/Template.h) with chained setters:
//
//     ObjectJson("WholeBase").Pos(0, 2, 0).Scale(5, 4, 5).Layer("Wood")
//         .Add(Mesh("Box", "#9A5F2D")).Add(BoxTrigger(...)).Child(ObjectJson("Grain")...);

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>

namespace peckish::levels {

using Json = nlohmann::ordered_json;

class ObjectJson {
public:
    explicit ObjectJson(std::string name);

    ObjectJson& Pos(float x, float y, float z);
    ObjectJson& Pos(const glm::vec3& p) { return Pos(p.x, p.y, p.z); }
    ObjectJson& Rot(float x, float y, float z);  // Euler degrees
    ObjectJson& Scale(float x, float y, float z);
    ObjectJson& Scale(const glm::vec3& s) { return Scale(s.x, s.y, s.z); }
    ObjectJson& Layer(const std::string& layer);
    ObjectJson& Inactive();
    ObjectJson& Add(Json component);
    ObjectJson& Child(const ObjectJson& child);
    // A piece made as a template of its own, put inside this one: its references (paths from its
    // own root) become paths from this object.
    ObjectJson& Nest(const ObjectJson& piece);

    const Json& json() const { return m_json; }

private:
    Json m_json;
};

// Numbers rounded to 4 decimals, so the files read well and compare equal between runs.
double Round(float v);
// A file's text: small objects and arrays on one line, larger ones one member a line.
std::string Pretty(const Json& j);

// Components.
Json Mesh(const std::string& primitive, const std::string& color, bool castShadows = true);
Json Mesh(const std::string& primitive, const glm::vec4& color);  // transparent, no shadows
Json Unlit(const std::string& primitive, const std::string& color);
// A lit mesh with a picture on it ("Image/World/CoinFace"), tinted by `color`; no shadows.
Json Textured(const std::string& primitive, const std::string& texture, const std::string& color = "#FFFFFF",
              glm::vec2 tiling = glm::vec2(1.0f));
Json Box(const glm::vec3& size = glm::vec3(1.0f), bool trigger = false,
         const glm::vec3& center = glm::vec3(0.0f));
Json Sphere(float radius, bool trigger = false);
Json Capsule(float radius, float height, int direction, const glm::vec3& center);
Json Body(float mass, float drag, float angularDrag, bool kinematic, int constraints = 0, float sleep = 0.1f);
Json Ref(const std::string& path);
Json Behaviour(const std::string& type);

}  // namespace peckish::levels
