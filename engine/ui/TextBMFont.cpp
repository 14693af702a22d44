/*
 * Shows text through a LabelAtlas that setProperty builds from a character map. Without a usable
 * map label_ stays null, and setString then only stores the text. Otherwise a new text or map goes
 * through fitLabel, which offers the label's size to the widget and centres the label.
 */
#include "engine/ui/TextBMFont.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/LabelAtlas.h"

namespace engine::ui {

TextBMFont* TextBMFont::create() {
    return createAutoreleased<TextBMFont>();
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& charMapFile,
                               int itemWidth, int itemHeight, const std::string& startChar) {
    TextBMFont* t = create();
    if (t) t->setProperty(text, charMapFile, itemWidth, itemHeight, startChar);
    return t;
}

void TextBMFont::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startChar) {
    text_ = text;
    if (label_) Node::removeChild(label_, true);
    // Cleared before the checks below, so that each early return leaves a consistent state without
    // a picture rather than a pointer to the removed label.
    label_ = nullptr;
    mapFile_.clear();
    if (!FileUtils::getInstance()->isFileExist(charMapFile)) {
        Log::line("TextBMFont '%s': no character map '%s'", name_.c_str(), charMapFile.c_str());
        return;
    }
    // An empty startChar means the map begins at '0'. The unsigned cast keeps byte values above
    // 127 positive.
    int first = startChar.empty() ? '0' : static_cast<unsigned char>(startChar[0]);
    label_ = LabelAtlas::create(text, charMapFile, itemWidth, itemHeight, first);
    if (!label_) return;
    mapFile_ = charMapFile;
    addRendererNode(label_);
    fitLabel();
}

void TextBMFont::setString(const std::string& text) {
    text_ = text;
    if (!label_) return;
    label_->setString(text);
    fitLabel();
}

void TextBMFont::fitLabel() {
    adaptToContentSize(label_->getContentSize());
    // New text can change the label's size while the widget's stays the same, so the centring is
    // repeated here.
    onSizeChanged();
}

void TextBMFont::onSizeChanged() {
    if (!label_) return;
    // Centred in the widget, whatever size the widget was given.
    const Size& s = label_->getContentSize();
    label_->setAnchorPoint({0, 0});
    // A label 60 wide in a widget 100 wide starts at x 20. One wider than the widget gets a
    // negative offset and sticks out equally on both sides.
    label_->setPosition((contentSize_.width - s.width) / 2, (contentSize_.height - s.height) / 2);
}

}  // namespace engine::ui
