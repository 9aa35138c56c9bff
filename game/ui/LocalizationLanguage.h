#pragma once
// Gives a text or an image of a view its language: the const string of `key` and the font of the
// language for a text, the language's picture for an image ("<key>_CN" for Chinese). It refreshes
// at creation, and whenever ChangeLanguage is called, if the language differs from the one it last
// showed: with the player's current language (always English, see PlayerData), or with a language
// given by the caller (a screen's OnChangeLanguage).

#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/core/EAppLanguage.h"
#include "game/ui/LocalizationComType.h"
#include "game/ui/UIText.h"

namespace peckish {

class LocalizationLanguage : public engine::Behaviour {
public:
    std::string ChineseFontName = "mljxx";
    std::string EnglishFontName = "showcardgothic";
    int ChineseFontSize = 0;  // canvas units; 0 keeps the widget's own size
    int EnglishFontSize = 0;
    std::string key;  // const-string id in decimal (texts) or sprite name (images)
    LocalizationComType type = LocalizationComType::Text;
    EAppLanguage currentLanguae = EAppLanguage::English;  // the language last shown

    template <class V>
    void Fields(V& v) {
        v("ChineseFontName", ChineseFontName);
        v("EnglishFontName", EnglishFontName);
        v("ChineseFontSize", ChineseFontSize);
        v("EnglishFontSize", EnglishFontSize);
        v("key", key);
        v("comType", type);  // "type" names the component itself in templates
        v("currentLanguae", currentLanguae);
    }

    // Refreshes for the player's current language.
    void ChangeLanguage();
    // Refreshes for `language` (when it is not the one shown).
    void ChangeLanguage(EAppLanguage language);
    // The const string of `key` in the player's language; "" when the key is not a number.
    std::string GetText();
    std::string GetText(EAppLanguage language) const;
    // The picture of `key` in the player's language ("Image/" + name through the resource manager).
    std::shared_ptr<engine::Sprite> GetSprite();
    std::shared_ptr<engine::Sprite> GetSprite(EAppLanguage language) const;
    // Picks the font and size of `currentLanguae` into textFont and fontSize (texts only).
    void LoadFont();

    const std::shared_ptr<engine::Font>& textFont() const { return m_textFont; }
    int fontSize() const { return m_fontSize; }
    engine::Text* text() const { return m_text.get(); }
    engine::UIImage* image() const { return m_image.get(); }

    // The player's current language (English when there is no player data store).
    static EAppLanguage CurrentLanguage();
    // `key` as an unsigned 32-bit decimal number (digits only).
    static bool ParseKey(const std::string& key, uint32_t* id);

    // Finds its widget, then refreshes.
    void Awake() override;

private:
    engine::Ref<UIText> m_uiText;  // `UItext`
    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::UIImage> m_image;
    std::shared_ptr<engine::Font> m_textFont;
    int m_fontSize = 0;
};

}  // namespace peckish
