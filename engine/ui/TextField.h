#pragma once
#include <functional>

#include "engine/ui/Widget.h"

namespace engine {
class Label;
}

namespace engine::ui {

enum class TextFieldEventType { AttachWithIME, DetachWithIME, InsertText, DeleteBackward };
using TextFieldEventListener = std::function<void(Ref*, TextFieldEventType)>;

// A one-line edit box. A tap on it opens the keyboard (attaches it); typed text arrives through
// insertText, where a line feed closes the keyboard and is not kept. With a maximum length the
// text never grows beyond that many characters (UTF-8 characters, not bytes). The placeholder
// shows while the text is empty. While the keyboard is open, a frame around the box and a
// caret after the text (blinking every half second) show that typing goes here.
class TextField : public Widget {
  public:
    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName,
                             float fontSize);
    bool init() override;
    std::string typeName() const override { return "TextField"; }
    std::string describeText() const override { return text_; }
    std::string describePicture() const override { return backgroundName_; }

    // Cut to the maximum length.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    const std::string& getStringValue() const { return text_; }
    // Returns the part that was kept.
    std::string insertText(const std::string& text);
    void deleteBackward();

    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setFontName(const std::string& name);
    void setFontSize(float size);
    void setTextColor(const Color3B& color);
    void setPlaceHolderColor(const Color3B& color);
    // A picture stretched under the text; missing pictures log one line.
    void setBackground(const std::string& name, TextureResType type = TextureResType::Local);
    // The room kept before the text over the background (4 by default), e.g. to clear the
    // rounded ends of a pill-shaped picture.
    void setTextInset(float inset);

    void attachWithIME();
    void detachWithIME();
    bool isAttachedWithIME() const { return attached_; }
    // The marks of an open box: its frame, whether the caret is lit now, and the caret's x in
    // the box's coordinates.
    bool isFocusShown() const;
    bool isCaretLit() const;
    float caretX() const;
    static constexpr float kBlinkSeconds = 0.5f;
    // Told when an edit box opens (true) or closes (false) its keyboard, so that the platform
    // can show one and route typing to that box; a box that dies open reports its close.
    using KeyboardHook = std::function<void(TextField*, bool open)>;
    static void setKeyboardHook(KeyboardHook hook);
    void addEventListenerTextField(TextFieldEventListener listener) {
        fieldListener_ = std::move(listener);
    }

    void onTouchEnded(Touch* touch) override;

    // Characters, not bytes, of a UTF-8 text.
    static size_t utf8Length(const std::string& text);

    TextField() = default;
    ~TextField() override;

  protected:
    void onSizeChanged() override;
    void refreshLabel();
    void fire(TextFieldEventType type);
    std::string cutToFit(const std::string& text, size_t room) const;

    Label* label_ = nullptr;
    Node* focus_ = nullptr;  // the frame and the caret, drawn over the text
    Node* background_ = nullptr;
    std::string backgroundName_;
    std::string text_;
    std::string placeholder_;
    std::string fontName_;
    float fontSize_ = 20;
    float inset_ = 4;
    Color3B textColor_;
    Color3B placeholderColor_{160, 160, 160};
    bool maxLengthEnabled_ = false;
    int maxLength_ = 0;
    bool attached_ = false;
    TextFieldEventListener fieldListener_;
};

}  // namespace engine::ui
