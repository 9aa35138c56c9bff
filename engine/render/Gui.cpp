/*
 * Draws debug boxes, labels and scroll views into one borderless full-screen ImGui window.
 * OpenPass only arms a pass; the first drawing call goes through Start, which begins the ImGui
 * frame and the window, and ClosePass ends the window with any scroll views left open and reports
 * whether there is a frame to render. Outside a pass the drawing calls return at once. Progress
 * through a pass sits in a single static GuiState, while the active flag and the tint are static
 * members of Gui.
 */
#include "engine/render/Gui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// The two counters restart with each pass, but wheel and reported carry over from one pass to the
// next.
struct GuiState {
    glm::vec2 wheel{0.0f};
    glm::ivec2 screenSize{0};
    std::function<void()> startFrame;
    bool started = false;  // this pass has begun its ImGui frame
    int scrollViewsThisFrame = 0;
    int openScrollViews = 0;
    // Per scroll view (by order in the frame): the position reported to the caller last time.
    std::unordered_map<int, glm::vec2> reported;
};

GuiState& State() {
    static GuiState state;
    return state;
}

ImU32 ToImColor(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

Color Tint(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

void Gui::AddMouseWheel(float dy, float dx) {
    State().wheel += glm::vec2(dx, dy);
}

// Hands out the movement summed since the last call and clears it, so a wheel step is not applied
// twice.
glm::vec2 Gui::TakeMouseWheel() {
    glm::vec2 w = State().wheel;
    State().wheel = glm::vec2(0.0f);
    return w;
}

void Gui::OpenPass(glm::ivec2 screenSize, std::function<void()> startFrame) {
    GuiState& s = State();
    s.screenSize = screenSize;
    s.startFrame = std::move(startFrame);
    s.started = false;
    s.scrollViewsThisFrame = 0;
    s.openScrollViews = 0;
    // A tint left over from the previous pass must not colour this one.
    s_color = Color::White();
    s_active = true;
}

// Drawing may go on only when this returns true. The flag is set before startFrame runs, so a call
// from inside the callback cannot begin a second frame.
bool Gui::Start() {
    GuiState& s = State();
    if (!s_active) return false;
    if (s.started) return true;
    s.started = true;
    if (s.startFrame) s.startFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(s.screenSize.x), static_cast<float>(s.screenSize.y)));
    // Without padding or border the window's local coordinates equal screen pixels, which the
    // SetCursorPos calls rely on.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##gui", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoInputs |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    ImGui::PopStyleVar(2);
    return true;
}

bool Gui::ClosePass() {
    if (!s_active) return false;
    GuiState& s = State();
    const bool drew = s.started;
    if (drew) {
        // Scroll views a behaviour left open are closed here, so one faulty OnGUI spoils nothing else.
        while (s.openScrollViews > 0)
            EndScrollView();
        ImGui::End();
    }
    s_active = false;
    s.started = false;
    s.startFrame = nullptr;
    return drew;
}

void Gui::Box(const Rect& rect, std::string_view text) {
    if (!s_active || rect.empty() || !Start()) return;
    ImGui::SetCursorPos(ImVec2(rect.x, rect.y));
    // The cursor is set in window-local coordinates but the draw list takes absolute ones; reading
    // it back converts between them, scrolling included.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max(min.x + rect.width, min.y + rect.height);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, max, ToImColor(Tint({0.08f, 0.08f, 0.10f, 0.72f}, s_color)), 3.0f);
    draw->AddRect(min, max, ToImColor(Tint({1, 1, 1, 0.22f}, s_color)), 3.0f);
    if (!text.empty()) {
        const char* begin = text.data();
        const char* end = text.data() + text.size();
        ImVec2 size = ImGui::CalcTextSize(begin, end);
        // A text 80 wide in a box 200 wide starts 60 in. A wider text gets a negative offset and
        // is clipped equally on both sides.
        ImVec2 at(min.x + (rect.width - size.x) * 0.5f, min.y + 3);
        draw->PushClipRect(min, max, true);
        draw->AddText(at, ToImColor(s_color), begin, end);
        draw->PopClipRect();
    }
    // Draw list calls do not move the layout; this item claims the rect, so a flowing label that
    // follows starts below the box.
    ImGui::Dummy(ImVec2(rect.width, rect.height));
}

void Gui::Label(const Rect& rect, std::string_view text) {
    Label(rect, text, s_color);
}

void Gui::Label(const Rect& rect, std::string_view text, const Color& color) {
    if (!s_active || text.empty() || rect.empty() || !Start()) return;
    ImGui::SetCursorPos(ImVec2(rect.x, rect.y));
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::PushClipRect(min, ImVec2(min.x + rect.width, min.y + rect.height), true);
    ImGui::PushStyleColor(ImGuiCol_Text, ToImColor(color));
    // The wrap position is window-local, like rect, whereas the clip rect above is in screen
    // coordinates.
    ImGui::PushTextWrapPos(rect.x + rect.width);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ImGui::PopClipRect();
}

void Gui::Label(std::string_view text, const Color& color) {
    if (!Start()) return;
    ImGui::PushStyleColor(ImGuiCol_Text, ToImColor(color));
    // Zero wraps at the right edge of the current content area.
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

void Gui::BeginScrollView(const Rect& position, glm::vec2& scrollPosition, const Rect& content) {
    if (!Start()) return;
    GuiState& s = State();
    const int id = s.scrollViewsThisFrame++;
    ++s.openScrollViews;
    ImGui::SetCursorPos(ImVec2(position.x, position.y));
    ImGui::SetNextWindowContentSize(ImVec2(std::max(0.0f, content.width), std::max(0.0f, content.height)));
    // The caller moved the view since we last told it where it was: follow the caller.
    auto it = s.reported.find(id);
    // If the last reported position was (0, 0) and the caller now passes (0, 120), the view jumps
    // to 120. If both are equal, ImGui keeps its own scroll, so wheel and scrollbar movement
    // survives.
    if (it == s.reported.end() || it->second != scrollPosition)
        ImGui::SetNextWindowScroll(
            ImVec2(std::max(0.0f, scrollPosition.x), std::max(0.0f, scrollPosition.y)));
    // A small inset for labels that flow one under the other; labels placed by rect ignore it.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4, 3));
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, 10);
    // ImGui reads a zero or negative child size as "fill the remaining space", hence the minimum
    // of 1.
    ImGui::BeginChild(ImGui::GetID(("##scroll" + std::to_string(id)).c_str()),
                      ImVec2(std::max(1.0f, position.width), std::max(1.0f, position.height)), false,
                      ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoBackground |
                          ImGuiWindowFlags_AlwaysUseWindowPadding);
    ImGui::PopStyleVar(2);
    scrollPosition = {ImGui::GetScrollX(), ImGui::GetScrollY()};
    s.reported[id] = scrollPosition;
}

void Gui::EndScrollView() {
    if (!s_active) return;
    GuiState& s = State();
    // A surplus call is ignored, as EndChild without an open child would break ImGui's window
    // nesting.
    if (s.openScrollViews <= 0) return;
    --s.openScrollViews;
    ImGui::EndChild();
}

}  // namespace engine
