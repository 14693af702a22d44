#include "BoxCommands.h"

#include "GameScene/GameData.h"
#include "ScriptDriver.h"
#include "account/yanbaoScene.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "hub/tipWindows.h"
#include "purchase/GouMai.h"

using namespace engine;

namespace {
constexpr int kBoxZ = 3000;

// The running screen layer, or nothing while there is none or a transition runs.
Node* runningScreen() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || dynamic_cast<TransitionScene*>(scene)) return nullptr;
    for (Node* c : scene->getChildren())
        if (dynamic_cast<Layer*>(c)) return c;
    return nullptr;
}
}  // namespace

void addBoxCommands(ScriptDriver& driver) {
    driver.addCommand("open", [&driver](const ScriptDriver::Args& a) {
        if (!driver.wantArgs(a, 2, 2)) return false;
        double value;
        if (!driver.number(a[1], value)) return false;
        int kind = static_cast<int>(value);
        Node* screen = runningScreen();
        if (!screen) return driver.fail("no screen is running");
        Node* box = nullptr;
        if (a[0] == "GouMai") {
            GameData::SharedGameData()->role->purchaseKind = kind;
            box = GouMai::create();
        } else if (a[0] == "tipWindows") {
            tipWindows* tip = tipWindows::create();
            if (tip) tip->setWindowsTpe(kind);
            box = tip;
        } else if (a[0] == "yanbaoScene") {
            yanbaoScene* reminder = yanbaoScene::create();
            if (reminder) reminder->settype(kind);
            box = reminder;
        } else {
            return driver.fail("no box called \"" + a[0] + "\" (GouMai, tipWindows, yanbaoScene)");
        }
        if (!box) return driver.fail("the " + a[0] + " box could not be built");
        screen->addChild(box, kBoxZ);
        Json::Value v;
        v["box"] = a[0];
        driver.reply(v);
        return true;
    });
}
