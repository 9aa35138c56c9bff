// What the game looks like in play, from screenshots of the program: the birds of three skins hanging
// at the start (their pixels differ from each other's and from a plain ball's), a coin's face and rim,
// and the HUD's texts over a bright block that fills the view (ringed in dark everywhere, the coin
// pill and the progress bar too opaque for the block to show through).

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/support/ContentOverlay.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace peckish {
namespace {

using engine::Color;
using engine::Image;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A screen rectangle in pixels of the 540 x 960 shot, from its top-left corner.
struct Box {
    int x0, y0, x1, y1;
};

class Shot {
public:
    explicit Shot(Image image) : m_image(std::move(image)) {}
    bool ok() const { return m_image.width() == 540 && m_image.height() == 960; }
    // The pixel at (x, y) counted from the top-left corner.
    Color At(int x, int y) const { return m_image.GetPixel(x, m_image.height() - 1 - y); }

private:
    Image m_image;
};

float Luminance(const Color& c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

bool Near(const Color& a, const Color& b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class LookTest : public ::testing::Test {
protected:
    // The program's last frame after `frames` frames, with these flags.
    Shot Take(const std::string& name, int frames, const std::string& flags) {
        const std::string png = m_dir.file(name + ".png");
        test::ProgramRun run =
            test::RunPeckish("--frames " + std::to_string(frames) + " --data " + m_dir.file("data-" + name) +
                             " --screenshot " + png + " " + flags);
        EXPECT_EQ(run.status, 0) << run.err;
        std::string error;
        std::optional<Image> image = Image::LoadFile(png, &error);
        EXPECT_TRUE(image) << error;
        return Shot(image ? std::move(*image) : Image());
    }
    // A store seed that owns and wears this skin.
    std::string Wearing(int skin) {
        const std::string path = m_dir.file("wear" + std::to_string(skin) + ".json");
        nlohmann::json prefs = {
            {"Skin", skin},
            {"CollectStatusTable", nlohmann::json({{"keys", {1001, skin}}, {"values", {1, 1}}}).dump()}};
        std::ofstream(path) << prefs.dump();
        return "--prefs " + path;
    }
    test::TempDir m_dir;
};

// ---- The bird ----

// The skin's template with its model's parts taken out and, for `ball`, one plain sphere of its body's
// size and colour put in.
std::string Stripped(const std::string& templateText, bool ball) {
    nlohmann::ordered_json player = nlohmann::ordered_json::parse(templateText);
    std::function<void(nlohmann::ordered_json&)> walk = [&](nlohmann::ordered_json& node) {
        const std::string name = node.value("name", "");
        if (name == "Model" || name == "BeakModel") {
            nlohmann::ordered_json body;
            for (const auto& part : node.value("children", nlohmann::ordered_json::array()))
                if (part.value("name", "") == "Body") body = part;
            node["children"] = nlohmann::ordered_json::array();
            if (ball && name == "Model" && !body.is_null()) node["children"].push_back(body);
            return;
        }
        if (node.contains("children"))
            for (auto& child : node["children"])
                walk(child);
    };
    walk(player);
    return player.dump(2);
}

TEST_F(LookTest, ThreeSkinsInPlayLookApartFromEachOtherAndFromAPlainBall) {
    const std::string sparrow = ReadFile(std::string(PECKISH_CONTENT_ROOT) + "/balls/BirdSparrow.json");
    ASSERT_FALSE(sparrow.empty());
    test::ContentOverlay ball(PECKISH_CONTENT_ROOT), none(PECKISH_CONTENT_ROOT);
    ball.Write("balls/BirdSparrow.json", Stripped(sparrow, true));
    none.Write("balls/BirdSparrow.json", Stripped(sparrow, false));
    // Hanging at the start, on the low-end phone's quality (no shadows: only the bird itself differs
    // from a shot without it).
    const std::string common = "--device phone-low ";
    const Shot empty = Take("none", 4, common + "--content " + none.root().string());
    const Shot plain = Take("ball", 4, common + "--content " + ball.root().string());
    struct Bird {
        const char* name;
        int skin;
    };
    const std::vector<Bird> birds = {{"sparrow", 1001}, {"eagle", 1011}, {"peacock", 1010}};
    std::vector<Shot> shots;
    for (const Bird& b : birds)
        shots.push_back(Take(b.name, 4, common + Wearing(b.skin)));
    ASSERT_TRUE(empty.ok() && plain.ok());

    // Where the bird is: what differs from the shot without one, around the bird's place.
    const Box around{150, 400, 390, 610};
    auto mask = [&](const Shot& s) {
        std::vector<bool> m;
        for (int y = around.y0; y < around.y1; ++y)
            for (int x = around.x0; x < around.x1; ++x)
                m.push_back(!Near(s.At(x, y), empty.At(x, y), 0.03f));
        return m;
    };
    auto count = [](const std::vector<bool>& m) {
        return static_cast<int>(std::count(m.begin(), m.end(), true));
    };
    auto apart = [](const std::vector<bool>& a, const std::vector<bool>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i];
        return n;
    };
    auto recoloured = [&](const Shot& a, const Shot& b) {
        int n = 0;
        for (int y = around.y0; y < around.y1; ++y)
            for (int x = around.x0; x < around.x1; ++x)
                n += !Near(a.At(x, y), b.At(x, y), 0.08f);
        return n;
    };
    const std::vector<bool> ballMask = mask(plain);
    // The plain ball: a disc about 50 pixels across.
    EXPECT_GT(count(ballMask), 1500);
    EXPECT_LT(count(ballMask), 2600);
    for (size_t i = 0; i < birds.size(); ++i) {
        SCOPED_TRACE(birds[i].name);
        ASSERT_TRUE(shots[i].ok());
        const std::vector<bool> bird = mask(shots[i]);
        // Wings, tail, eyes and crest reach out of the ball's outline.
        EXPECT_GT(apart(bird, ballMask), 400);
        EXPECT_GT(recoloured(shots[i], plain), 800);
        for (size_t j = i + 1; j < birds.size(); ++j) {
            SCOPED_TRACE(birds[j].name);
            EXPECT_GT(apart(bird, mask(shots[j])), 250);
            EXPECT_GT(recoloured(shots[i], shots[j]), 1200);
        }
    }
}

// ---- A coin ----

TEST_F(LookTest, ACoinShowsARaisedStarInsideALitRim) {
    const Shot shot = Take("coins", 30, "");
    ASSERT_TRUE(shot.ok());
    // The first coin up the tower's middle: the widest gold run of rows in the column of coins.
    auto gold = [](const Color& c) { return c.r > 0.85f && c.g > 0.55f && c.b < 0.3f; };
    int best = 0, centreY = -1, left = 0, right = 0;
    for (int y = 300; y < 560; ++y) {
        int x0 = -1, x1 = -1;
        for (int x = 200; x < 340; ++x) {
            if (!gold(shot.At(x, y))) continue;
            if (x0 < 0) x0 = x;
            x1 = x;
        }
        if (x0 >= 0 && x1 - x0 > best) {
            best = x1 - x0;
            centreY = y;
            left = x0;
            right = x1;
        }
    }
    ASSERT_GE(centreY, 0) << "no coin in the middle of the tower";
    const int cx = (left + right) / 2, r = (right - left) / 2;
    EXPECT_GT(r, 20);  // about 50 pixels across
    EXPECT_LT(r, 34);
    // The star at the middle is lighter than the face around it, the rim is shaded round its tube,
    // and the face is no flat disc.
    const float star = Luminance(shot.At(cx, centreY - r / 8));
    float faceLow = 1, lumMin = 1, lumMax = 0, rimMin = 1, rimMax = 0;
    for (int dy = -r + 2; dy < r - 1; ++dy) {
        for (int dx = -r + 2; dx < r - 1; ++dx) {
            const int d2 = dx * dx + dy * dy;
            if (d2 > (r - 2) * (r - 2)) continue;
            const float l = Luminance(shot.At(cx + dx, centreY + dy));
            lumMin = std::min(lumMin, l);
            lumMax = std::max(lumMax, l);
            if (d2 > r * r / 4 && d2 < r * r * 9 / 16) faceLow = std::min(faceLow, l);
            if (d2 > r * r * 49 / 100) {
                rimMin = std::min(rimMin, l);
                rimMax = std::max(rimMax, l);
            }
        }
    }
    EXPECT_GT(star - faceLow, 0.15f);
    EXPECT_GT(lumMax - lumMin, 0.3f);
    EXPECT_GT(rimMax - rimMin, 0.1f);
}

// ---- The HUD over a bright block ----

class HudLookTest : public LookTest {
protected:
    // The main scene with a block of this colour in front of the camera, filling the view.
    std::string BlockFillingTheView(test::ContentOverlay& content, const char* color) {
        nlohmann::ordered_json scene =
            nlohmann::ordered_json::parse(ReadFile(std::string(PECKISH_CONTENT_ROOT) + "/Scenes/Main.json"));
        for (auto& object : scene["objects"]) {
            if (object.value("name", "") != "CameraRoot") continue;
            object["children"] = {{{"name", "BrightBlock"},
                                   {"position", {0, 0, 15}},
                                   {"scale", {60, 80, 0.2}},
                                   {"components",
                                    {{{"type", "MeshRenderer"},
                                      {"mesh", "Box"},
                                      {"color", color},
                                      {"lit", false},
                                      {"castShadows", false}}}}}};
        }
        content.Write("Scenes/Main.json", scene.dump(2));
        return "--content " + content.root().string();
    }
};

TEST_F(HudLookTest, TheHudsTextsAreRingedInDarkOverABrightBlock) {
    const Color block{1.0f, 0.78f, 0.9f, 1};  // #FFC7E6: as bright as a lit pale block, and no text's colour
    test::ContentOverlay content(PECKISH_CONTENT_ROOT);
    const std::string flags = BlockFillingTheView(content, "#FFC7E6");
    // The bot's first hit, a Great, is a new best: 9 frames later the score, "New best!", the grade
    // and the points all show; at the start, the best score.
    const Shot start = Take("start", 4, flags);
    const Shot hit = Take("hit", 84, "--bot " + flags);
    ASSERT_TRUE(start.ok() && hit.ok());
    auto glyph = [](const Color& c) {
        const bool white = c.r > 0.93f && c.g > 0.93f && c.b > 0.93f;
        const bool yellow = c.r > 0.93f && c.g > 0.75f && c.b < 0.65f;
        return white || yellow;
    };
    struct Text {
        const char* what;
        const Shot& shot;
        Box box;
    };
    const std::vector<Text> texts = {
        {"best", start, {120, 244, 420, 282}},  {"score", hit, {60, 144, 480, 240}},
        {"new best", hit, {60, 236, 480, 312}}, {"grade", hit, {40, 338, 500, 422}},
        {"points", hit, {300, 478, 530, 548}},  {"coins", hit, {400, 20, 520, 60}}};
    for (const Text& t : texts) {
        SCOPED_TRACE(t.what);
        int glyphs = 0, bare = 0, blockSeen = 0;
        for (int y = t.box.y0; y < t.box.y1; ++y) {
            for (int x = t.box.x0; x < t.box.x1; ++x) {
                blockSeen += Near(t.shot.At(x, y), block, 0.06f);
                if (!glyph(t.shot.At(x, y))) continue;
                ++glyphs;
                // A letter's pixel never touches the block: the dark ring is all round it.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        bare += Near(t.shot.At(x + dx, y + dy), block, 0.05f);
            }
        }
        EXPECT_GT(glyphs, 40);
        if (std::string(t.what) != "coins") {
            EXPECT_GT(blockSeen, 200);  // the block is behind the text
        }
        EXPECT_EQ(bare, 0);
    }
}

TEST_F(HudLookTest, TheCoinPillAndTheProgressBarHideTheSceneBehindThem) {
    test::ContentOverlay light(PECKISH_CONTENT_ROOT), dark(PECKISH_CONTENT_ROOT);
    const Shot overLight = Take("light", 4, BlockFillingTheView(light, "#FFFFFF"));
    const Shot overDark = Take("dark", 4, BlockFillingTheView(dark, "#000000"));
    ASSERT_TRUE(overLight.ok() && overDark.ok());
    // Inside the pill (left of its number) and along the empty bar: a white or a black scene behind
    // changes them by little.
    for (const Box& b : {Box{420, 30, 460, 50}, Box{200, 106, 300, 116}}) {
        float most = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x)
                most = std::max(most, Luminance(overLight.At(x, y)) - Luminance(overDark.At(x, y)));
        EXPECT_LT(most, 0.2f) << b.x0 << "," << b.y0;
    }
}

}  // namespace
}  // namespace peckish
