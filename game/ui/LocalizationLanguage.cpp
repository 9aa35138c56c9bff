/*
 * Keeps one text or image widget in step with a language. Awake finds the widget that the type
 * selects, then refreshes it. ChangeLanguage records the language first, since LoadFont reads
 * currentLanguae to pick the font, and then sets the font and string or the picture. Fonts and
 * pictures come through the resource manager, or straight from the engine's resources when there
 * is none.
 */
#include "game/ui/LocalizationLanguage.h"

#include <limits>

#include "engine/io/Resources.h"
#include "engine/scene/Reflect.h"
#include "game/core/GlobalConst.h"
#include "game/progress/PlayerData.h"
#include "game/services/ResourceManager.h"
#include "game/ui/CommonFunction.h"

namespace peckish {

ENGINE_COMPONENT(LocalizationLanguage);

namespace {

std::shared_ptr<engine::Font> LoadFontNamed(const std::string& name) {
    if (ResourceManager* resources = ResourceManager::Instance()) return resources->LoadFont(name);
    return engine::Resources::Load<engine::Font>(GlobalConst::PATH_FONT + name);
}

std::shared_ptr<engine::Sprite> LoadSpriteNamed(const std::string& name) {
    if (ResourceManager* resources = ResourceManager::Instance()) return resources->LoadSprite(name);
    return engine::Resources::Load<engine::Sprite>(GlobalConst::PATH_IMAGE + name);
}

}  // namespace

void LocalizationLanguage::Awake() {
    switch (type) {
        case LocalizationComType::Text:
            m_text = engine::Ref<engine::Text>(GetComponent<engine::Text>());
            break;
        case LocalizationComType::UIText:
            m_uiText = engine::Ref<UIText>(GetComponent<UIText>());
            // A UIText is also held as a Text, so ChangeLanguage handles both text types through
            // m_text alone.
            m_text = engine::Ref<engine::Text>(m_uiText.get());
            break;
        case LocalizationComType::Image:
            m_image = engine::Ref<engine::UIImage>(GetComponent<engine::UIImage>());
            break;
    }
    ChangeLanguage();
}

EAppLanguage LocalizationLanguage::CurrentLanguage() {
    PlayerData* data = PlayerData::Instance();
    return data ? data->CurrentLanguage() : EAppLanguage::English;
}

void LocalizationLanguage::ChangeLanguage() {
    ChangeLanguage(CurrentLanguage());
}

void LocalizationLanguage::ChangeLanguage(EAppLanguage language) {
    // currentLanguae defaults to English, so with that value the refresh in Awake ends here for an
    // English player and the widget keeps what it was built with.
    if (currentLanguae == language) return;
    currentLanguae = language;
    LoadFont();
    if (type == LocalizationComType::Text || type == LocalizationComType::UIText) {
        engine::Text* widget = m_text.get();
        if (!widget) return;
        // A font that did not load leaves both the widget's font and its size alone.
        if (m_textFont) {
            widget->SetFont(m_textFont);
            if (m_fontSize > 0) widget->fontSize = m_fontSize;
        }
        // An empty key keeps the widget's own text, while a key that is not a number blanks it, as
        // GetText then gives "".
        if (!key.empty()) widget->text = GetText(language);
    } else if (engine::UIImage* widget = m_image.get()) {
        // A missing picture is logged by the resource manager; the image keeps the one it shows.
        if (std::shared_ptr<engine::Sprite> sprite = GetSprite(language)) {
            widget->SetSprite(std::move(sprite));
            widget->SetNativeSize();
        }
    }
}

void LocalizationLanguage::LoadFont() {
    if (type != LocalizationComType::Text && type != LocalizationComType::UIText) return;
    // An empty Chinese font name turns font switching off for both languages.
    if (ChineseFontName.empty()) return;
    const bool chinese = currentLanguae == EAppLanguage::Chinese;
    m_textFont = LoadFontNamed(chinese ? ChineseFontName : EnglishFontName);
    m_fontSize = chinese ? ChineseFontSize : EnglishFontSize;
}

bool LocalizationLanguage::ParseKey(const std::string& text, uint32_t* id) {
    if (text.empty()) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit value cannot wrap however long the key is.
        // 4294967295 passes, 4294967296 is refused, and id is written only on success.
        if (value > std::numeric_limits<uint32_t>::max()) return false;
    }
    *id = static_cast<uint32_t>(value);
    return true;
}

std::string LocalizationLanguage::GetText() {
    return GetText(CurrentLanguage());
}

std::string LocalizationLanguage::GetText(EAppLanguage language) const {
    uint32_t id = 0;
    if (!ParseKey(key, &id)) return "";
    return CommonFunction::GetConstString(id, language);
}

std::shared_ptr<engine::Sprite> LocalizationLanguage::GetSprite() {
    return GetSprite(CurrentLanguage());
}

std::shared_ptr<engine::Sprite> LocalizationLanguage::GetSprite(EAppLanguage language) const {
    return LoadSpriteNamed(CommonFunction::GetSpriteNameByType(key, language));
}

}  // namespace peckish
