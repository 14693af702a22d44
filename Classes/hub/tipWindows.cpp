#include "hub/tipWindows.h"

#include "GameScene/GameData.h"
#include "ModalLayout.h"
#include "SceneManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/UIHelper.h"

using namespace engine;
using engine::ui::helper::onRelease;

namespace {
constexpr float kOpenScale = 0.3f;
constexpr float kOpenTime = 0.2f;
const char* const kLayout = "GameResHD/TipWindows_1/TipWindows_1.json";
// The picture widget of each type, by type number; 0 has none.
const char* const kTypePictures[] = {nullptr, "dengji", "jiyi", "fanying", "guanka", "shiziliang"};
constexpr int kTypeCount = sizeof kTypePictures / sizeof kTypePictures[0];

}  // namespace

tipWindows* tipWindows::create() {
    return createAutoreleased<tipWindows>();
}

bool tipWindows::init() {
    if (!GameScene::init()) return false;
    root_ = addModalLayout(this, kLayout);
    if (!root_) return false;
    onRelease(widget("ok"), [this](Ref* s) { okCallback(s); });
    onRelease(widget("close"), [this](Ref* s) { closeCallback(s); });
    if (ui::Widget* bj = widget("bj")) {
        bj->setScale(kOpenScale);
        bj->runAction(ScaleTo::create(kOpenTime, 1.0f));
    }
    return true;
}

ui::Widget* tipWindows::widget(const std::string& name) const {
    return root_ ? ui::helper::seekWidgetByName(root_, name) : nullptr;
}

void tipWindows::setWindowsTpe(int type) {
    bool boy = GameData::SharedGameData()->role->sex == 1;
    if (auto* head = dynamic_cast<ui::ImageView*>(widget("touxiang")))
        head->loadTexture(boy ? "TipWindows_1/nan.png" : "TipWindows_1/nv.png");
    windowsType_ = type;
    if (type > 0 && type < kTypeCount) {
        if (ui::Widget* picture = widget(kTypePictures[type])) picture->setVisible(true);
    }
    if (type == kNewChapter) {
        if (ui::Widget* close = widget("close")) close->setVisible(false);
    }
}

void tipWindows::okCallback(Ref*) {
    SceneManager* router = SceneManager::SharedSceneManager();
    switch (windowsType_) {
        case kPlain:
            removeFromParent();
            break;
        case kLevel:
            router->GoBigCheckPoints();
            break;
        case kMemory:
            router->GoKuangChanglistjy();
            break;
        case kReaction:
            router->GoKuangChanglist();
            break;
        case kNewChapter:
        case kCharacters:
            router->GoShiJieEnter();
            break;
        default:
            break;
    }
}

void tipWindows::closeCallback(Ref*) {
    removeFromParent();
}
