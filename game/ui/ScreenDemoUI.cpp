/*
 * Ties a page view, a row of dots and a "next" button together. Swipes and the button both change
 * the page through the page view, whose OnPageChanged event redraws the dots, so the button
 * handler does not touch them itself.
 */
#include "game/ui/ScreenDemoUI.h"

#include "engine/ui/RectTransform.h"
#include "game/ui/LocalizationLanguage.h"

namespace peckish {

namespace {

const engine::Color kDotOn{1, 1, 1, 1};
const engine::Color kDotOff{1, 1, 1, 0.35f};

}  // namespace

void ScreenDemoUI::OnInitialize(engine::Transform* uiRoot) {
    m_root = engine::Ref<engine::Transform>(uiRoot);
    m_pageView = engine::Ref<PageView_Horizontal>(FindWidget<PageView_Horizontal>(uiRoot, "PageView"));
    m_next = engine::Ref<UIButton>(FindWidget<UIButton>(uiRoot, "Next"));
    // Dots match pages by child order. A child without an image still takes a slot, so the later
    // dots keep their page numbers.
    if (engine::Transform* dots = uiRoot->Find("Dots")) {
        for (engine::Transform* dot : dots->children())
            m_dots.emplace_back(dot->gameObject()->GetComponent<engine::UIImage>());
    }
    if (PageView_Horizontal* pages = m_pageView.get()) {
        pages->InitStart(FindWidget<engine::RectTransform>(uiRoot, "PageView/Viewport/Content"));
        pages->OnPageChanged.AddListener([this](int page) { ShowPage(page); });
    }
    // The page view starts on page 0 and reports changes only, so the first dot has to be lit by
    // hand.
    ShowPage(0);
}

void ScreenDemoUI::BindingBtnEvent() {
    if (UIButton* next = m_next.get()) next->onClick.AddListener([this] { OnBtnNext(); });
}

void ScreenDemoUI::OnShow(const UIArgs& paras) {
    PageView_Horizontal* pages = m_pageView.get();
    if (!pages || paras.empty()) return;
    // The pointer form of any_cast gives null for another type instead of throwing. SetPageTo
    // drops a page out of range.
    if (const int* start = std::any_cast<int>(&paras[0])) pages->SetPageTo(*start, false);
}

void ScreenDemoUI::OnChangeLanguage(EAppLanguage language) {
    if (engine::Transform* root = m_root.get()) {
        for (LocalizationLanguage* text :
             root->gameObject()->GetComponentsInChildren<LocalizationLanguage>(true))
            text->ChangeLanguage(language);
    }
}

void ScreenDemoUI::ShowPage(int page) {
    for (size_t i = 0; i < m_dots.size(); ++i) {
        if (engine::UIImage* dot = m_dots[i].get())
            dot->color = static_cast<int>(i) == page ? kDotOn : kDotOff;
    }
}

void ScreenDemoUI::OnBtnNext() {
    PageView_Horizontal* pages = m_pageView.get();
    // Without pages GetMaxIdx is -1, and the modulo below would divide by zero.
    if (!pages || pages->GetMaxIdx() < 0) return;
    // Wraps around: with five pages, page 4 leads to (4 + 1) % 5 = 0.
    pages->SetPageTo((pages->GetCurPageIndex() + 1) % (pages->GetMaxIdx() + 1), false);
}

}  // namespace peckish
