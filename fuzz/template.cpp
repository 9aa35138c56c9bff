// Fuzz target of the template and scene readers, through the components' field loaders and into a
// world. An input that has "objects" at its top reads as a scene, anything else as a template. It
// either is refused with an error naming the file, or reads to a tree that
// - for a template: dumps to JSON that reads back to a tree dumping the same JSON (numbers within a
//   few float steps), and clones into a world;
// - for a scene: is adopted by a world;
// and the world then runs two frames and is torn down without a fault.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/io/Input.h"
#include "engine/io/Log.h"
#include "engine/io/Random.h"
#include "engine/io/Resources.h"
#include "engine/io/Screen.h"
#include "engine/io/Time.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

namespace {

constexpr const char* kLabel = "Prefabs/fuzz.json";

bool RefusedWithLabel(const std::string& error) {
    return error.rfind(std::string(kLabel) + ": ", 0) == 0;
}

// The same JSON, numbers within a few float steps: a rotation is stored as a normalised quaternion,
// and normalising it again on reading may move its last bits.
bool SameDump(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        return std::fabs(x - y) <= 1e-6 * std::max({1.0, std::fabs(x), std::fabs(y)});
    }
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !SameDump(*it, *other)) return false;
        }
        return true;
    }
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameDump(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

void RunFrames(engine::World& world) {
    for (int frame = 1; frame <= 2; ++frame) {
        world.Tick(1.0 / 60.0, frame / 60.0);
        if (!world.Validate().empty()) std::abort();  // whatever the template, the world stays sound
    }
}

void ReadTemplate(const nlohmann::json& json) {
    std::string error;
    std::optional<engine::ObjectTree> tree = engine::ParseTemplate(json, kLabel, &error);
    if (!tree) {
        if (!RefusedWithLabel(error)) std::abort();
        return;
    }
    engine::Template source(kLabel, std::move(*tree));
    const nlohmann::json dump = engine::DumpObject(*source.root());
    std::optional<engine::ObjectTree> again = engine::ParseTemplate(dump, "dump", &error);
    if (!again || !SameDump(engine::DumpObject(*again->roots.front()), dump)) std::abort();

    engine::World world;
    if (!world.Instantiate(source)) std::abort();
    RunFrames(world);
}

void ReadScene(const nlohmann::json& json) {
    std::string error;
    std::optional<engine::ParsedScene> scene = engine::ParseScene(json, kLabel, &error);
    if (!scene) {
        if (!RefusedWithLabel(error)) std::abort();
        return;
    }
    engine::World world;
    world.Adopt(std::move(scene->tree));
    RunFrames(world);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // No sound device on a fuzzing machine: OpenAL's null backend, chosen before the first AL call.
    setenv("ALSOFT_DRIVERS", "null", 1);
    engine::Log::SetEcho(false);
    // Asset references in the input resolve against the game's own content.
    engine::Resources::SetRoot(PECKISH_SOURCE_CONTENT);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Scenes rename layers; every input starts from the same table, clocks and random streams.
    static const engine::Layers layers = engine::Layers::Project();
    engine::Layers::Project() = layers;
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Screen::SetSize(540, 960);
    engine::Random::Seed(1);

    const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    if (json.is_object() && json.contains("objects"))
        ReadScene(json);
    else
        ReadTemplate(json);
    return 0;
}
