#pragma once
// A one-line text entry. A tap focuses it (it becomes the selected widget); while focused, text typed
// on the keyboard (Input::inputString()) is added at the end, backspace removes the last character and
// the return key ends the edit; tapping elsewhere ends it too. Its text is shown by `textComponent`
// (masked with '*' for passwords and pins) with a blinking caret while focused, and `placeholder` shows
// while the text is empty.
//
// Code reads and writes the text with text() and SetText(). Listeners of onValueChanged get the text
// after each change (also SetText's), those of onEndEdit the text when an edit ends.
//
// Content types stored (what may be typed): 0 anything, 2 an integer, 3 a decimal number, 4 letters and
// digits, 7 a password (anything, shown masked), 8 a pin (digits, shown masked); other numbers act as 0.
// characterLimit counts characters (0: no limit). Control characters and line breaks are never taken.

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace engine {

enum class InputContentType {
    Standard = 0,
    Autocorrected = 1,
    IntegerNumber = 2,
    DecimalNumber = 3,
    Alphanumeric = 4,
    Name = 5,
    EmailAddress = 6,
    Password = 7,
    Pin = 8,
};

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public IUpdateSelectedHandler,
                   public ISubmitHandler {
public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    InputContentType contentType = InputContentType::Standard;
    int characterLimit = 0;
    Color caretColor{0.2f, 0.2f, 0.2f, 1};
    float caretBlinkRate = 0.85f;  // blinks a second (0: steady)
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("text", m_text);
        v("textComponent", textComponent);
        v("placeholder", placeholder);
        v("contentType", contentType);
        v("characterLimit", characterLimit);
        v("caretColor", caretColor);
        v("caretBlinkRate", caretBlinkRate);
    }

    const std::string& text() const { return m_text; }
    // Replaces the text (cut to the character limit; characters the content type refuses are dropped).
    void SetText(const std::string& text) { Set(text, true); }
    void SetTextWithoutNotify(const std::string& text) { Set(text, false); }
    bool isFocused() const { return m_focused; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Set(const std::string& text, bool notify);
    // Appends what may be typed of `typed`; true when the text changed.
    bool Append(std::string_view typed);
    bool Accepts(char32_t c, const std::string& current) const;
    void UpdateLabel();

    std::string m_text;
    bool m_focused = false;
    double m_focusTime = 0;
};

}  // namespace engine
