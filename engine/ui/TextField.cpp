/*
 * Edits a single line of UTF-8 text and shows it, or the placeholder, in one label. Changes to
 * text, font or colour go through refreshLabel, which ends in onSizeChanged, where background,
 * label, frame and caret are placed. A tap inside attaches the box and tells the keyboard hook
 * shared by all boxes; typing then arrives in insertText and deleteBackward until a line feed or
 * detachWithIME closes it. attached_ pairs each opening with one closing, even on destruction.
 */
#include "engine/ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Renderer.h"
#include "engine/render/Label.h"

namespace engine::ui {
namespace {
// Room kept between the box's edge and the text when the box has a picture.
bool continuation(unsigned char c) {
    // Bytes after the first of a UTF-8 character have the form 10xxxxxx. In the pair C3 A9, C3
    // masks to C0 and starts a character, while A9 masks to 80 and continues it.
    return (c & 0xC0) == 0x80;
}
constexpr Color4B kFrameColour{255, 196, 64, 255};
constexpr Color4B kCaretColour{255, 255, 255, 255};

// The frame around an open box and its caret, in the box's coordinates.
class FocusMarks : public Node {
  public:
    std::string typeName() const override { return "TextFieldFocus"; }
    float caretX = 0;
    float caretHeight = 0;
    bool lit = true;

    void start() {
        // Each opening starts with the caret lit, whatever phase the last blinking stopped in.
        lit = true;
        schedule(
            "blink", [this](float) { lit = !lit; }, TextField::kBlinkSeconds);
        setVisible(true);
    }
    void stop() {
        unschedule("blink");
        setVisible(false);
    }
    void draw(Renderer& r, const AffineTransform& toWorld, float opacity) override {
        Size box = getContentSize();
        auto rect = [&](float x, float y, float w, float h, Color4B c) {
            Vec2 a = toWorld.apply({x, y}), b = toWorld.apply({x + w, y + h});
            c.a = static_cast<uint8_t>(c.a * opacity);
            // A mirroring transform can swap the two corners, so the origin is the smaller
            // coordinate and the size is an absolute difference.
            r.fillRect(Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                            std::abs(b.y - a.y)),
                       c);
        };
        const float t = 1.5f;  // the frame's thickness, outside the box
        // The two horizontal strips include the corners and the vertical ones run only between
        // them, so no corner is blended twice. For a box 100 wide the strip starts at -1.5 and is
        // 103 wide.
        rect(-t, -t, box.width + 2 * t, t, kFrameColour);
        rect(-t, box.height, box.width + 2 * t, t, kFrameColour);
        rect(-t, 0, t, box.height, kFrameColour);
        rect(box.width, 0, t, box.height, kFrameColour);
        if (lit) rect(caretX, (box.height - caretHeight) / 2, 1.2f, caretHeight, kCaretColour);
    }
};

TextField::KeyboardHook& keyboardHook() {
    // A function-local static is built on first use, so the hook can be set during static
    // initialisation of another source file.
    static TextField::KeyboardHook hook;
    return hook;
}
}  // namespace

void TextField::setKeyboardHook(KeyboardHook hook) {
    keyboardHook() = std::move(hook);
}

TextField::~TextField() {
    // The hook gets a box that is already being destroyed, so it may use the pointer to recognise
    // the box but must not keep it.
    if (attached_ && keyboardHook()) keyboardHook()(this, false);
}

TextField* TextField::create() {
    return createAutoreleased<TextField>();
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName,
                             float fontSize) {
    TextField* f = create();
    if (!f) return nullptr;
    f->setFontName(fontName);
    f->setFontSize(fontSize);
    f->setPlaceHolder(placeholder);
    return f;
}

bool TextField::init() {
    if (!Widget::init()) return false;
    touchEnabled_ = true;
    label_ = Label::create("", fontName_, fontSize_);
    if (!label_) return false;
    // Anchored at the left and middle, so that the text grows to the right from the inset.
    label_->setAnchorPoint({0, 0.5f});
    addRendererNode(label_, 1);
    focus_ = createAutoreleased<FocusMarks>();
    focus_->setVisible(false);
    addRendererNode(focus_, 2);
    refreshLabel();
    return true;
}

size_t TextField::utf8Length(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += continuation(c) ? 0 : 1;
    return n;
}

std::string TextField::cutToFit(const std::string& text, size_t room) const {
    size_t chars = 0, i = 0;
    for (; i < text.size(); ++i) {
        if (continuation(static_cast<unsigned char>(text[i]))) continue;
        // Stops only at the first byte of a character, so none is split. With room 1 and the bytes
        // C3 A9 61, the loop breaks at index 2 and both bytes of the first character are kept.
        if (chars == room) break;
        ++chars;
    }
    return text.substr(0, i);
}

void TextField::setText(const std::string& text) {
    // Without a line feed find returns npos, and substr then takes the whole text. No event is
    // fired for text set this way.
    std::string line = text.substr(0, text.find('\n'));
    if (maxLengthEnabled_) line = cutToFit(line, static_cast<size_t>(std::max(0, maxLength_)));
    text_ = line;
    refreshLabel();
}

std::string TextField::insertText(const std::string& text) {
    // Listeners and the keyboard hook run below and may release the box, so this reference keeps
    // it alive until the return.
    RefPtr<TextField> self(this);
    size_t lineEnd = text.find('\n');
    std::string typed = text.substr(0, lineEnd);
    if (maxLengthEnabled_) {
        size_t have = utf8Length(text_);
        // With a maximum of 5 and 3 characters present the room is 2. Comparing first keeps the
        // unsigned subtraction from wrapping when the text is already at the limit, and a negative
        // maximum counts as 0.
        size_t room = have < static_cast<size_t>(std::max(0, maxLength_))
                          ? static_cast<size_t>(maxLength_) - have
                          : 0;
        typed = cutToFit(typed, room);
    }
    if (!typed.empty()) {
        text_ += typed;
        refreshLabel();
        fire(TextFieldEventType::InsertText);
    }
    // Closing comes after the insertion, so "ab" plus a line feed plus "cd" fires InsertText for
    // "ab", then DetachWithIME, and "cd" is dropped.
    if (lineEnd != std::string::npos) detachWithIME();
    return typed;
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    // Starts at the last byte and steps back over continuation bytes, so that the whole last
    // character is erased and not just part of it.
    size_t i = text_.size() - 1;
    while (i > 0 && continuation(static_cast<unsigned char>(text_[i]))) --i;
    text_.erase(i);
    refreshLabel();
    fire(TextFieldEventType::DeleteBackward);
}

void TextField::setMaxLengthEnabled(bool enabled) {
    maxLengthEnabled_ = enabled;
    // Setting the present text again cuts it to the limit that now applies.
    if (enabled) setText(text_);
}

void TextField::setMaxLength(int length) {
    maxLength_ = length;
    if (maxLengthEnabled_) setText(text_);
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refreshLabel();
}

void TextField::setFontName(const std::string& name) {
    fontName_ = name;
    label_->setFontName(name);
    refreshLabel();
}

void TextField::setFontSize(float size) {
    fontSize_ = size;
    label_->setFontSize(size);
    refreshLabel();
}

void TextField::setTextColor(const Color3B& color) {
    textColor_ = color;
    refreshLabel();
}

void TextField::setPlaceHolderColor(const Color3B& color) {
    placeholderColor_ = color;
    refreshLabel();
}

void TextField::setTextInset(float inset) {
    inset_ = inset;
    onSizeChanged();
}

void TextField::setBackground(const std::string& name, TextureResType type) {
    if (background_) Node::removeChild(background_, true);
    background_ = createPictureNode(name, type, "TextField '" + name_ + "'");
    backgroundName_ = background_ ? name : std::string();
    if (!background_) return;
    addRendererNode(background_);
    adaptToContentSize(background_->getContentSize());
    onSizeChanged();
}

void TextField::refreshLabel() {
    if (!label_) return;
    bool empty = text_.empty();
    label_->setString(empty ? placeholder_ : text_);
    label_->setColor(empty ? placeholderColor_ : textColor_);
    // With a background the picture decides the size, so the text must not resize the box.
    if (adaptToContent_ && !background_) {
        Node::setContentSize(label_->getContentSize());
    }
    // Called even when the size is unchanged, because the caret's place depends on the width of
    // the text.
    onSizeChanged();
}

void TextField::onSizeChanged() {
    fitPictureNode(background_, contentSize_);
    float left = background_ ? inset_ : 0;
    if (label_) label_->setPosition(left, contentSize_.height / 2);
    if (auto* marks = static_cast<FocusMarks*>(focus_)) {
        marks->setContentSize(contentSize_);
        // Over a placeholder the caret stands at the left edge. Behind text 50 wide with an inset
        // of 4 it stands at 54.
        marks->caretX = left + (text_.empty() || !label_ ? 0 : label_->getContentSize().width);
        // A font size of 20 asks for a caret 24 high, but a box 25 high limits it to 20.
        marks->caretHeight = std::min(contentSize_.height * 0.8f, fontSize_ * 1.2f);
    }
}

bool TextField::isFocusShown() const {
    return focus_ && focus_->isVisible();
}

bool TextField::isCaretLit() const {
    return isFocusShown() && static_cast<FocusMarks*>(focus_)->lit;
}

float TextField::caretX() const {
    return focus_ ? static_cast<FocusMarks*>(focus_)->caretX : 0;
}

void TextField::fire(TextFieldEventType type) {
    if (!fieldListener_) return;
    // The copy keeps the running function alive if the listener sets another one on this box.
    TextFieldEventListener listener = fieldListener_;
    listener(this, type);
}

void TextField::attachWithIME() {
    if (attached_) return;
    // Set before the hook and the listener run, so that a nested call from either returns at the
    // check above instead of opening twice.
    attached_ = true;
    static_cast<FocusMarks*>(focus_)->start();
    if (keyboardHook()) keyboardHook()(this, true);
    fire(TextFieldEventType::AttachWithIME);
}

void TextField::detachWithIME() {
    if (!attached_) return;
    attached_ = false;
    static_cast<FocusMarks*>(focus_)->stop();
    if (keyboardHook()) keyboardHook()(this, false);
    fire(TextFieldEventType::DetachWithIME);
}

void TextField::onTouchEnded(Touch* touch) {
    RefPtr<TextField> self(this);
    // Determined before the base handler runs, so that nothing it changes can alter the answer.
    bool inside = releasedInside(touch);
    Widget::onTouchEnded(touch);
    if (inside) attachWithIME();
}

}  // namespace engine::ui
