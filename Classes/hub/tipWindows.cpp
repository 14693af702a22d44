/*
 * Builds the tip box from its layout, then lets the opener choose what it explains. init has to
 * succeed before setWindowsTpe is called, because that call changes pictures and hangs the speaker
 * on widgets of the loaded layout. The type it stores in windowsType_ is read again only when a
 * button is pressed: okCallback picks the next screen by it, while closeCallback ignores it and
 * just removes the box.
 */
#include "hub/tipWindows.h"

#include "GameScene/GameData.h"
#include "SceneManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "kit/Speech.h"

using namespace engine;

namespace {
constexpr float kOpenScale = 0.3f;
constexpr float kOpenTime = 0.2f;
const char* const kLayout = "GameResHD/TipWindows_1/TipWindows_1.json";
// The picture widget of each type, by type number; 0 has none.
const char* const kTypePictures[] = {nullptr, "dengji", "jiyi", "fanying", "guanka", "shiziliang"};
// Follows the table, so types 1 to 5 pass the range checks below. A new type needs its picture in
// the table and a case in okCallback, or its confirm button does nothing.
constexpr int kTypeCount = sizeof kTypePictures / sizeof kTypePictures[0];
}  // namespace

bool tipWindows::init() {
    if (!GameScene::init()) return false;
    if (!layout_.load(this, kLayout)) return false;
    layout_.connect(this, {{"ok", &tipWindows::okCallback}, {"close", &tipWindows::closeCallback}});
    if (ui::Widget* bj = widget("bj")) {
        bj->setScale(kOpenScale);
        bj->runAction(ScaleTo::create(kOpenTime, 1.0f));
    }
    return true;
}

void tipWindows::setWindowsTpe(int type) {
    bool boy = GameData::SharedGameData()->role->sex == 1;
    if (auto* head = layout_.widgetAs<ui::ImageView>("touxiang"))
        head->loadTexture(boy ? "TipWindows_1/nan.png" : "TipWindows_1/nv.png");
    windowsType_ = type;
    if (type > 0 && type < kTypeCount) layout_.show({kTypePictures[type]}, true);
    // A second call would otherwise leave the earlier speaker beside the new one. The pointer is
    // cleared because type 0 creates no replacement.
    if (speaker_) speaker_->removeFromParent();
    speaker_ = nullptr;
    if (type > 0 && type < kTypeCount)
        speaker_ = kit::speech::sayWithSpeaker(widget("bj"), GameData::CountDevicePos(Vec2(34, 36)),
                                               {std::string("tip_window.") + kTypePictures[type]});
}

void tipWindows::okCallback(Ref*) {
    SceneManager* router = SceneManager::SharedSceneManager();
    switch (windowsType_) {
        case kPlain:
            removeFromParent();
            break;
        case kLevel:
            router->Go(Screen::BigCheckPoints);
            break;
        case kMemory:
            router->Go(Screen::KuangChangListjy);
            break;
        case kReaction:
            router->Go(Screen::KuangChangList);
            break;
        case kNewChapter:
        case kCharacters:
            router->Go(Screen::ShiJieEnter);
            break;
        default:
            break;
    }
}

void tipWindows::closeCallback(Ref*) {
    removeFromParent();
}
