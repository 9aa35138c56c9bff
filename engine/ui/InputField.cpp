/*
 * Edits a line of text held as UTF-8 in m_text and shows it through a label and a placeholder.
 * Selecting, clicking or submitting the field gives it focus, and while it has focus
 * OnUpdateSelected takes the frame's typed characters, backspace and return. Typed text and text
 * given to Set pass through the same filter in Append. Losing focus, by return, deselection or
 * disabling, reports the final text through onEndEdit.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/io/Input.h"
#include "engine/io/Time.h"
#include "engine/render/Font.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

ENGINE_COMPONENT(InputField);

namespace {

// Encodes one code point in one to four bytes, the lead byte's high bits telling how many: U+00E9
// becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

size_t CountChars(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        DecodeUtf8(s, i);
        ++n;
    }
    return n;
}

bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

bool InputField::Accepts(char32_t c, const std::string& current) const {
    // Control characters, delete and the replacement character never enter the text, so backspace
    // and return act only as keys in OnUpdateSelected.
    if (c < 0x20 || c == 0x7F || c == 0xFFFD) return false;
    // The limit counts characters, not bytes; zero or less means no limit.
    if (characterLimit > 0 && CountChars(current) >= static_cast<size_t>(characterLimit)) return false;
    switch (contentType) {
        case InputContentType::IntegerNumber:
            return IsDigit(c) || (c == '-' && current.empty());
        case InputContentType::DecimalNumber:
            return IsDigit(c) || (c == '-' && current.empty()) ||
                   (c == '.' && current.find('.') == std::string::npos);
        case InputContentType::Alphanumeric:
            return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        case InputContentType::Pin:
            return IsDigit(c);
        default:
            return true;
    }
}

bool InputField::Append(std::string_view typed) {
    bool changed = false;
    for (size_t i = 0; i < typed.size();) {
        const char32_t c = DecodeUtf8(typed, i);
        // Each character is judged against the text built so far, and refused ones are dropped
        // singly: "1.2.3" in a decimal field becomes "1.23".
        if (!Accepts(c, m_text)) continue;
        AppendUtf8(m_text, c);
        changed = true;
    }
    return changed;
}

void InputField::Set(const std::string& text, bool notify) {
    std::string old;
    // The text must be emptied first, as the filter looks at what is already there. The old value
    // is kept to tell whether the filtered result differs; if not, no listener is called.
    old.swap(m_text);
    Append(text);
    if (m_text == old) return;
    UpdateLabel();
    if (notify) onValueChanged.Invoke(m_text);
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent.get()) {
        if (contentType == InputContentType::Password || contentType == InputContentType::Pin) {
            // One star per character, not per byte, so an accented letter does not show as two.
            label->text.assign(CountChars(m_text), '*');
        } else {
            label->text = m_text;
        }
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(m_text.empty());
}

void InputField::ActivateInputField() {
    // A press can select the field and then click it, so a second call must leave the running edit
    // alone.
    if (m_focused || !IsInteractable()) return;
    m_focused = true;
    m_focusTime = Time::realtimeAsDouble();
}

void InputField::DeactivateInputField() {
    if (!m_focused) return;
    // Cleared before the listeners run, so one that deselects or disables the field does not set
    // off a second onEndEdit.
    m_focused = false;
    if (Text* label = textComponent.get()) label->SetCaret(false);
    onEndEdit.Invoke(m_text);
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
    ActivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
    if (!m_focused) return;
    bool changed = Append(Input::inputString());
    if (Input::GetKeyDown(KeyCode::Backspace) && !m_text.empty()) {
        // Back to the start of the last UTF-8 sequence.
        size_t end = m_text.size() - 1;
        // Continuation bytes have the form 10xxxxxx. For the bytes 61 C3 A9 this steps from A9
        // back to C3, and the erase leaves 61.
        while (end > 0 && (static_cast<unsigned char>(m_text[end]) & 0xC0) == 0x80)
            --end;
        m_text.erase(end);
        changed = true;
    }
    if (changed) {
        m_focusTime = Time::realtimeAsDouble();  // the caret shows while typing
        UpdateLabel();
        onValueChanged.Invoke(m_text);
    }
    if (Input::GetKeyDown(KeyCode::Return)) {
        // Using the event keeps the event system from sending submit for the same key press, which
        // would give the field focus again.
        eventData.Use();
        DeactivateInputField();
    }
}

void InputField::Update() {
    Text* label = textComponent.get();
    if (!label) return;
    bool caret = m_focused;
    if (caret && caretBlinkRate > 0) {
        const double period = 1.0 / caretBlinkRate;
        // The caret shows for the first half of each period: at a rate of 2 it is on for 0.25 s,
        // then off for 0.25 s. A rate of zero or less keeps it steady.
        caret = std::fmod(Time::realtimeAsDouble() - m_focusTime, period) < period * 0.5;
    }
    label->SetCaret(caret, caretColor);
}

}  // namespace engine
