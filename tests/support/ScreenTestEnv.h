#pragma once
#include <memory>
#include <string>

#include "GameMenu.h"
#include "GameScene.h"
#include "GameScene/FixedText.h"
#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/JavaBridge.h"
#include "SceneManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/net/Http.h"
#include "engine/ui/MessageBox.h"
#include "kit/ParentalGate.h"
#include "support/GameTestEnv.h"

// A screen for boxes to open over: one invisible button that covers the window and counts its
// presses, so a test can tell whether a touch got past the box.
class HostScreen : public GameScene {
  public:
    static HostScreen* create() { return engine::createAutoreleased<HostScreen>(); }
    bool init() override {
        if (!GameScene::init()) return false;
        GameMenu* menu = GameMenu::node();
        menu->setPosition(engine::Vec2(0, 0));
        addChild(menu);
        engine::MenuItem* item = engine::MenuItem::create([this](engine::Ref*) { ++presses; });
        item->setAnchorPoint({0, 0});
        item->setContentSize(winSize);
        item->setName("host");
        menu->addChild(item);
        return true;
    }
    std::string typeName() const override { return "HostScreen"; }
    int presses = 0;
};

// The game test environment with a fake network, a Java side that answers nothing, and a role
// signed in to a game server.
class ScreenTestEnv : public GameTestEnv {
  protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        auto fake = std::make_unique<engine::FakeTransport>();
        net = fake.get();
        engine::HttpClient::getInstance()->setTransport(std::move(fake));
        PlatformSide::install(std::make_unique<ManualPlatformSide>());
        GameData* data = GameData::SharedGameData();
        data->account->accountId = 57;
        data->role->roleId = 57;
        copyFixed(data->account->gameServerHost, "127.0.0.1");
        copyFixed(data->account->gameServerPort, "28005");
        copyFixed(data->account->serverKey, "SERVERKEY");
        copyFixed(data->role->sessionKey, "SESSIONKEY");
    }
    void TearDown() override {
        engine::HttpClient::getInstance()->setTransport(std::make_unique<engine::FakeTransport>());
        GameTestEnv::TearDown();
    }

    // Shows a host screen through the router, as any screen is shown.
    HostScreen* openHost() {
        HostScreen* host = HostScreen::create();
        SceneManager::SharedSceneManager()->GoLayer(host, 0);
        step();
        return host;
    }
    engine::Scene* scene() const { return engine::Director::getInstance()->getRunningScene(); }
    // A tap at the centre of a node, through the touch dispatcher.
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size& s = node->getContentSize();
        engine::Vec2 p = node->convertToWorldSpace({s.width / 2, s.height / 2});
        tap(p.x, p.y);
    }
    // The first visible node called `name` under `root` (the running scene by default), depth
    // first, or nothing.
    engine::Node* named(const std::string& name, engine::Node* root = nullptr) const {
        if (!root) root = scene();
        if (!root || !root->isVisible()) return nullptr;
        if (root->getName() == name) return root;
        for (engine::Node* c : root->getChildren())
            if (engine::Node* n = named(name, c)) return n;
        return nullptr;
    }
    // The text of the last message box shown, "" for none.
    static std::string lastMessage() {
        const auto& shown = engine::MessageBox::shown();
        return shown.empty() ? "" : shown.back().text;
    }
    bool overlayUp() const { return scene()->getChildByTag(GameHttp::kBusyOverlayTag) != nullptr; }
    // The body of request `i` with its time stamp replaced by T.
    std::string sentBody(size_t i) const {
        std::string b = net->sent().at(i).body;
        size_t at = b.find("\"tt\":\"");
        if (at != std::string::npos) b.replace(at + 6, b.find('"', at + 6) - at - 6, "T");
        return b;
    }
    // Answers the oldest request and lets the reply reach its screen.
    void answer(const std::string& body) {
        ASSERT_TRUE(net->replyOldest(body));
        step();
    }
    // Holds the open grown-ups' gate down for `seconds` (its full time by default) through the
    // touch dispatcher, as a parent would, then lets go.
    void holdParentalGate(double seconds = kit::ParentalGate::kHoldSeconds + 0.05) {
        kit::ParentalGate* gate = kit::ParentalGate::current();
        ASSERT_NE(gate, nullptr) << "no grown-ups' gate is open";
        engine::Node* hold = named(kit::ParentalGate::kHoldName, gate);
        ASSERT_NE(hold, nullptr);
        const engine::Size& s = hold->getContentSize();
        engine::Vec2 p = hold->convertToWorldSpace({s.width / 2, s.height / 2});
        auto* td = engine::Director::getInstance()->getTouchDispatcher();
        td->touchesBegan({{7, p}});
        advance(seconds);
        td->touchesEnded({{7, p}});
        step();
    }
    int calls(const std::string& method) const {
        int n = 0;
        for (const auto& c : PlatformSide::current()->calls()) n += c.method == method;
        return n;
    }

    engine::FakeTransport* net = nullptr;
};
