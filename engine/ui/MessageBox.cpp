/*
 * Puts message and question boxes over the running scene and keeps a list of those raised. show
 * and ask record the text, have MessageBoxLayer build the box, add it to the scene and have the
 * text spoken. The layer claims each touch that begins while it is offered one and hands it on to
 * widgets_, which does not listen for itself. Lifting on an answer button closes the box first and
 * then runs that answer's callback.
 */
#include "engine/ui/MessageBox.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Voices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchGroup.h"

namespace engine {
namespace {
constexpr const char* kSpeakerPicture = "voice/speaker.png";
constexpr const char* kSpeakerPressedPicture = "voice/speaker_on.png";
// The box's card and button faces, drawn like the game's own boxes; without them (a build with
// no pictures) flat colours of the same depth stand in. White labels stand out at least three to
// one on either face.
constexpr const char* kPanelPicture = "messagebox/panel.png";
// Faces are name stems: initWithMessage appends ".png" for the normal picture and "_on.png" for
// the pressed one.
constexpr const char* kGoOnFace = "messagebox/green";
constexpr const char* kStopFace = "messagebox/slate";
constexpr Color3B kGoOn{47, 122, 23};
constexpr Color3B kStop{85, 101, 115};
constexpr Color3B kCard{255, 250, 240};
constexpr Color3B kTitleInk{106, 67, 38};
constexpr Color3B kTextInk{60, 45, 30};

bool havePicture(const std::string& name) {
    return FileUtils::getInstance()->isFileExist(name);
}

// One list shared by show, ask, shown and clearShown, created on first use; it grows until
// clearShown is called.
std::vector<MessageBox::Entry>& entries() {
    static std::vector<MessageBox::Entry> list;
    return list;
}
}  // namespace

void MessageBox::show(const std::string& title, const std::string& text,
                      std::function<void()> onClose) {
    // Recorded before the scene is looked up, so shown() also lists messages that had no scene to
    // appear on.
    entries().push_back({title, text});
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        Log::line("MessageBox: no running scene to show \"%s\" on", text.c_str());
        // With no scene the message counts as closed at once, so a caller waiting on onClose still
        // carries on.
        if (onClose) onClose();
        return;
    }
    if (MessageBoxLayer* box = MessageBoxLayer::create(title, text, std::move(onClose))) {
        scene->addChild(box, kZOrder);
        Voices::sayText(text);
    }
}

void MessageBox::ask(const std::string& title, const std::string& text, const std::string& yes,
                     const std::string& no, std::function<void()> onYes,
                     std::function<void()> onNo) {
    Scene* scene = Director::getInstance()->getRunningScene();
    // A question asked while another is up in the scene is dropped: it is not recorded and neither
    // callback runs. show has no such check, so plain messages can stack.
    if (scene && scene->getChildByName("messagebox_question")) return;
    entries().push_back({title, text});
    if (!scene) {
        Log::line("MessageBox: no running scene to ask \"%s\" on", text.c_str());
        // Unlike show, no callback runs here, because neither answer was chosen.
        return;
    }
    if (MessageBoxLayer* box = MessageBoxLayer::createQuestion(title, text, yes, no,
                                                               std::move(onYes), std::move(onNo))) {
        scene->addChild(box, kZOrder);
        Voices::sayText(text);
    }
}

const std::vector<MessageBox::Entry>& MessageBox::shown() {
    // This is the live list, not a copy: later boxes appear in it and clearShown empties it.
    return entries();
}

void MessageBox::clearShown() {
    entries().clear();
}

MessageBoxLayer* MessageBoxLayer::create(const std::string& title, const std::string& text,
                                         std::function<void()> onClose) {
    auto* box = new MessageBoxLayer();
    if (box->initWithMessage(title, text,
                             {{"messagebox_ok", "确定", kGoOn, kGoOnFace, std::move(onClose)}})) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

MessageBoxLayer* MessageBoxLayer::createQuestion(const std::string& title, const std::string& text,
                                                 const std::string& yes, const std::string& no,
                                                 std::function<void()> onYes,
                                                 std::function<void()> onNo) {
    auto* box = new MessageBoxLayer();
    // The answer that keeps playing is the bright one.
    if (box->initWithMessage(title, text,
                             {{"messagebox_yes", yes, kStop, kStopFace, std::move(onYes)},
                              {"messagebox_no", no, kGoOn, kGoOnFace, std::move(onNo)}})) {
        // Must follow initWithMessage, which sets the name "messagebox"; ask looks for this one to
        // detect an open question.
        box->setName("messagebox_question");
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

bool MessageBoxLayer::initWithMessage(const std::string& title, const std::string& text,
                                      std::vector<Choice> choices) {
    if (!Layer::init()) return false;
    Size win = getContentSize();
    // The dim is a child of its own so that it does not fade the box drawn over it.
    LayerColor* dim = LayerColor::create({0, 0, 0, 128}, win.width, win.height);
    if (!dim) return false;
    addChild(dim, -1);
    title_ = title;
    text_ = text;
    setName("messagebox");
    touchMode_ = TouchMode::OneByOne;
    touchPriority_ = MessageBox::kTouchPriority;
    swallows_ = true;
    touchEnabled_ = true;

    // The box's widgets get their touches from this layer only.
    widgets_ = ui::TouchGroup::create();
    widgets_->setTouchEnabled(false);
    addChild(widgets_);

    // A 640x960 window reaches both caps, giving 420x260 and a unit of 32.5; a 320x480 one gives
    // 272x168 and a unit of 21. Text sizes and vertical spacing in the panel follow that unit.
    Size panelSize(std::min(win.width * 0.85f, 420.0f), std::min(win.height * 0.35f, 260.0f));
    float unit = panelSize.height / 8;
    auto* panel = ui::Layout::create();
    panel->setName("messagebox_panel");
    panel->setSize(panelSize);
    if (havePicture(kPanelPicture))
        panel->setBackGroundImage(kPanelPicture);
    else
        panel->setBackGroundColor(kCard);
    panel->setPosition((win.width - panelSize.width) / 2, (win.height - panelSize.height) / 2);
    widgets_->addWidget(panel);

    auto* titleText = ui::Text::create(title, "", unit * 1.2f);
    titleText->setName("messagebox_title");
    titleText->setColor(kTitleInk);
    titleText->setPosition(panelSize.width / 2, panelSize.height - unit);
    panel->addChild(titleText);

    auto* body = ui::Text::create(text, "", unit);
    body->setName("messagebox_text");
    body->setColor(kTextInk);
    // The panel is 8 units high. Centred 4.25 units up, the body spans 2.5 to 6, between the
    // buttons, which end at 2.4, and the title centred at 7.
    body->setSize({panelSize.width - 2 * unit, unit * 3.5f});
    body->setPosition(panelSize.width / 2, panelSize.height / 2 + unit * 0.25f);
    panel->addChild(body);

    // A child who cannot read hears the text again from the speaker in the corner: 44 points
    // of the phone's design, in whatever units this window's design has.
    const float speakerSide = 44.0f * std::max(1.0f, win.width / 320.0f);
    auto* speaker = ui::Button::create(kSpeakerPicture, kSpeakerPressedPicture);
    speaker->setName("messagebox_voice");
    // Without this the button would take its picture's size instead of the one set next.
    speaker->ignoreContentAdaptWithSize(false);
    speaker->setSize({speakerSide, speakerSide});
    // The centre lies 0.6 of a side in from the corner, leaving a margin of 0.1: a window 640 wide
    // gives a side of 88 and a margin of 8.8.
    speaker->setPosition(panelSize.width - speakerSide * 0.6f,
                         panelSize.height - speakerSide * 0.6f);
    panel->addChild(speaker);
    // Replays the text and leaves the box open. The raw this is usable because the button lives
    // inside this layer.
    speaker->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
        if (type == ui::TouchEventType::Ended) Voices::sayText(text_);
    });

    // The buttons share the width below the text, each on a coloured face.
    const float gap = panelSize.width * 0.08f;
    const float faceW = choices.size() > 1 ? panelSize.width * 0.34f : panelSize.width * 0.4f;
    // There must be at least one choice, since size() - 1 is unsigned. On a panel 420 wide, two
    // faces of 142.8 and a gap of 33.6 make a row of 319.2, starting at x = 50.4.
    const float rowW = faceW * choices.size() + gap * (choices.size() - 1);
    float x = (panelSize.width - rowW) / 2;
    for (Choice& choice : choices) {
        auto* face = ui::Layout::create();
        face->setSize({faceW, unit * 1.8f});
        face->setPosition(x, unit * 0.6f);
        panel->addChild(face);
        x += faceW + gap;

        const std::string picture = std::string(choice.face) + ".png";
        const bool drawn = havePicture(picture);
        // When the picture exists the button draws the face itself; otherwise a button without
        // pictures lies over this flat colour.
        if (!drawn) face->setBackGroundColor(choice.colour);
        auto* button = drawn ? ui::Button::create(picture, std::string(choice.face) + "_on.png")
                             : ui::Button::create();
        button->setName(choice.name);
        button->ignoreContentAdaptWithSize(false);
        button->setSize(face->getSize());
        button->setTitleColor({255, 255, 255});
        button->setTitleFontSize(unit);
        button->setTitleText(choice.label);
        // Anchored at its lower left corner, the button covers its face exactly from the face's
        // origin.
        button->setAnchorPoint({0, 0});
        face->addChild(button);
        // The listener needs its own copy of the callback, because choices is gone by the time a
        // button is pressed.
        std::function<void()> then = std::move(choice.then);
        button->addTouchEventListener([this, then](Ref*, ui::TouchEventType type) {
            if (type != ui::TouchEventType::Ended) return;
            // Closing can drop the last other reference to the layer, which owns the button and so
            // this listener; self keeps them alive until then returns. Because the box has already
            // left the scene, the callback can ask a new question without ask finding the old one.
            RefPtr<MessageBoxLayer> self(this);
            close();
            if (then) then();
        });
    }
    return true;
}

void MessageBoxLayer::close() {
    // Makes a second close harmless once the box has left its parent.
    if (parent_) removeFromParent();
}

bool MessageBoxLayer::touchBegan(Touch* touch) {
    // The widgets' answer is ignored: touches beside the buttons or outside the panel are claimed
    // too, which keeps swallowed touches from reaching handlers after this one.
    widgets_->touchBegan(touch);
    return true;
}

void MessageBoxLayer::touchMoved(Touch* touch) {
    widgets_->touchMoved(touch);
}

void MessageBoxLayer::touchEnded(Touch* touch) {
    // A button's listener may remove the box during this call, so the layer and widgets_ are held
    // until the group has finished with the touch.
    RefPtr<MessageBoxLayer> self(this);
    widgets_->touchEnded(touch);
}

void MessageBoxLayer::touchCancelled(Touch* touch) {
    widgets_->touchCancelled(touch);
}

}  // namespace engine
