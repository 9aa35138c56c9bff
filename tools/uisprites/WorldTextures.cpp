#include "tools/uisprites/WorldTextures.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace peckish::uisprites {

namespace {

const Color kGold = Hex("#F5B52A"), kGoldLight = Hex("#FFE38A"), kGoldDark = Hex("#B8740C");
const Color kWhite = Color::White();

glm::vec2 Centre(const Painter& p) {
    return {p.width() * 0.5f, p.height() * 0.5f};
}

// Lighter towards `towards`, darker away from it, across a disc of radius r.
Paint Lit(Color dark, Color base, Color light, glm::vec2 c, float r, glm::vec2 towards) {
    return [=](glm::vec2 q) {
        const float t = std::clamp(glm::dot(q - c, glm::normalize(towards)) / (2 * r) + 0.5f, 0.0f, 1.0f);
        return t < 0.5f ? Mix(dark, base, t * 2) : Mix(base, light, t * 2 - 1);
    };
}

// The face of a coin, the whole picture a disc whose outer quarter the coin's rim covers: a dark
// line where the rim meets it, and a large raised star lit from the upper left. The coin shows the
// picture mirrored, so it is drawn mirrored: lit from the upper right.
void CoinFace(Painter& p, float u) {
    const glm::vec2 c = Centre(p);
    const float r = p.width() * 0.5f;
    const glm::vec2 light(1, 1.2f);
    p.Fill(RoundedBox(c, glm::vec2(r), 0), Lit(Hex("#E09418"), kGold, Hex("#FFD45A"), c, r, light));
    p.Fill(Ring(c, r * 0.76f, 2.5f * u), Color{kGoldDark.r, kGoldDark.g, kGoldDark.b, 0.8f});
    const float outer = r * 0.64f, inner = r * 0.28f;
    p.Fill(Star(c + glm::vec2(-2.2f, -2.2f) * u, outer, inner, 5), Color{0.5f, 0.26f, 0.0f, 0.85f}, 2 * u);
    p.Fill(Star(c, outer, inner, 5), Lit(Hex("#F0A81E"), Hex("#FFDA60"), Hex("#FFF6D0"), c, outer, light));
    p.Fill(Star(c + glm::vec2(0.6f, 0.6f) * u, outer * 0.5f, inner * 0.5f, 5), Color{1, 1, 0.9f, 0.6f},
           2 * u);
}

// Black and white squares, `columns` across, for a finish banner.
void Chequers(Painter& p, int columns, int rows) {
    const float w = static_cast<float>(p.width()) / columns, h = static_cast<float>(p.height()) / rows;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const glm::vec2 centre((x + 0.5f) * w, (y + 0.5f) * h);
            p.Fill(RoundedBox(centre, {w * 0.5f + 0.5f, h * 0.5f + 0.5f}, 0),
                   (x + y) % 2 ? Hex("#1E2230") : Hex("#FFFFFF"));
        }
    }
}

// A four-pointed glint with a soft glow round it.
void Spark(Painter& p, float u) {
    const glm::vec2 c = Centre(p);
    const float r = p.width() * 0.5f;
    p.Fill(Circle(c, r * 0.35f), Color{1, 1, 1, 0.5f}, r * 0.6f);
    std::vector<glm::vec2> star;
    for (int i = 0; i < 8; ++i) {
        const float a = glm::half_pi<float>() * static_cast<float>(i) * 0.5f;
        const float d = i % 2 == 0 ? r * 0.96f : r * 0.16f;
        star.push_back(c + d * glm::vec2(std::cos(a), std::sin(a)));
    }
    p.Fill(Polygon(star), kWhite, 1.5f * u);
}

// A splinter of wood: a long, jagged sliver with a darker edge.
void Chip(Painter& p, float u) {
    const float s = static_cast<float>(p.width()) / 64;
    auto at = [&](float x, float y) { return glm::vec2(x * s, y * s); };
    const std::vector<glm::vec2> sliver = {at(6, 22),  at(20, 12), at(40, 10), at(58, 20), at(54, 34),
                                           at(60, 44), at(38, 52), at(24, 50), at(8, 38)};
    p.Fill(Polygon(sliver), Hex("#9A9A9A"), 1.5f * u);
    p.Fill(Polygon({at(10, 24), at(22, 15), at(40, 14), at(54, 22), at(50, 33), at(54, 42), at(38, 48),
                    at(24, 46), at(12, 36)}),
           Hex("#FFFFFF"), 1.5f * u);
    p.Fill(Stroke({at(14, 30), at(48, 30)}, 1.2f * u), Hex("#B0B0B0"));
}

// A triangular sliver of glass: a clear body with bright edges.
void Shard(Painter& p, float u) {
    const float s = static_cast<float>(p.width()) / 64;
    auto at = [&](float x, float y) { return glm::vec2(x * s, y * s); };
    const std::vector<glm::vec2> corners = {at(8, 8), at(58, 22), at(26, 60)};
    p.Fill(Polygon(corners), Color{1, 1, 1, 0.45f}, 1.5f * u);
    p.Fill(Stroke({corners[0], corners[1], corners[2], corners[0]}, 2.2f * u), kWhite);
    p.Fill(Stroke({at(18, 18), at(30, 44)}, 1.6f * u), Color{1, 1, 1, 0.9f});
}

// A slip of paper, lit on one half.
void Confetti(Painter& p, float u) {
    const glm::vec2 c = Centre(p);
    p.Fill(RoundedBox(c, {p.width() * 0.42f, p.height() * 0.24f}, 2 * u), Hex("#D8D8D8"));
    p.Fill(RoundedBox(c + glm::vec2(0, p.height() * 0.08f), {p.width() * 0.4f, p.height() * 0.12f}, 2 * u),
           kWhite);
}

// A bright ring with a soft glow either side: a flash that spreads out as its particle grows.
void RingFlash(Painter& p, float u) {
    const glm::vec2 c = Centre(p);
    const float r = p.width() * 0.5f;
    p.Fill(Ring(c, r * 0.72f, r * 0.1f), Color{1, 1, 1, 0.5f}, r * 0.22f);
    p.Fill(Ring(c, r * 0.72f, r * 0.05f), kWhite, 1.5f * u);
}

}  // namespace

void AddWorldTextures(std::vector<SpriteDef>& s) {
    s.push_back({"World/CoinFace", {64, 64}, {0, 0, 0, 0}, CoinFace});
    s.push_back({"World/Chequers", {64, 32}, {0, 0, 0, 0}, [](Painter& p, float) { Chequers(p, 8, 4); }});
    s.push_back({"World/Spark", {32, 32}, {0, 0, 0, 0}, Spark});
    s.push_back({"World/Chip", {32, 32}, {0, 0, 0, 0}, Chip});
    s.push_back({"World/Shard", {32, 32}, {0, 0, 0, 0}, Shard});
    s.push_back({"World/Confetti", {24, 24}, {0, 0, 0, 0}, Confetti});
    s.push_back({"World/RingFlash", {48, 48}, {0, 0, 0, 0}, RingFlash});
}

}  // namespace peckish::uisprites
