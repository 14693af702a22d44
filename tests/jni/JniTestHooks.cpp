// Test hooks for the JVM test: they stand where the sign-in screen and the driver would, and
// show the Java side what the game received.
#include <jni.h>

#include <string>

#include "GameScene.h"
#include "GameScene/GameData.h"
#include "GameScene/JavaBridge.h"
#include "GameScene/JavaBridgeJni.h"
#include "GameScene/PlatformLoginReceiver.h"
#include "SceneManager.h"
#include "engine/core/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {
// A sign-in screen reduced to what the bridge needs: a "go" button that asks for the platform's
// sign-in once, and the text handed back.
class SignInProbe : public GameScene, public PlatformLoginReceiver {
  public:
    static SignInProbe* create() { return createAutoreleased<SignInProbe>(); }
    std::string typeName() const override { return "SignInProbe"; }
    bool init() override {
        if (!GameScene::init()) return false;
        go_ = MenuItem::create([this](Ref*) {
            if (pressed_) return;
            pressed_ = true;
            go360Login();
        });
        go_->setName("go");
        go_->setContentSize({120, 40});
        go_->setAnchorPoint({0.5f, 0.5f});
        addChild(Menu::create(go_));
        return true;
    }
    void gologin(const std::string& text) override {
        received_ = text;
        hasText_ = true;
    }
    MenuItem* go() const { return go_; }
    const std::string* received() const { return hasText_ ? &received_ : nullptr; }

  private:
    MenuItem* go_ = nullptr;
    bool pressed_ = false;
    bool hasText_ = false;
    std::string received_;
};

SignInProbe*& probe() {
    static SignInProbe* p = nullptr;
    return p;
}

void frame() {
    Director::getInstance()->mainLoop(1.0f / 60);
}

jbyteArray bytes(JNIEnv* env, const std::string& s) {
    jbyteArray a = env->NewByteArray(static_cast<jsize>(s.size()));
    env->SetByteArrayRegion(a, 0, static_cast<jsize>(s.size()),
                            reinterpret_cast<const jbyte*>(s.data()));
    return a;
}
}  // namespace

extern "C" {
JNIEXPORT jstring JNICALL Java_JavaBridgeJvmTest_sideKind(JNIEnv* env, jclass) {
    return env->NewStringUTF(JniPlatformSide::javaVM() ? PlatformSide::current()->kind() : "");
}

JNIEXPORT void JNICALL Java_JavaBridgeJvmTest_showSignInScreen(JNIEnv*, jclass) {
    Director* d = Director::getInstance();
    d->reset();
    d->setFrameSize({640, 960});
    d->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    SignInProbe* screen = SignInProbe::create();
    screen->retain();  // the hooks look at it until the process ends
    probe() = screen;
    SceneManager::SharedSceneManager()->GoLayer(screen, 0);
    frame();
}

JNIEXPORT void JNICALL Java_JavaBridgeJvmTest_pressGo(JNIEnv*, jclass) {
    MenuItem* go = probe()->go();
    Vec2 centre =
        go->convertToWorldSpace({go->getContentSize().width / 2, go->getContentSize().height / 2});
    auto* touches = Director::getInstance()->getTouchDispatcher();
    touches->touchesBegan({{0, centre}});
    touches->touchesEnded({{0, centre}});
    frame();
}

JNIEXPORT void JNICALL Java_JavaBridgeJvmTest_step(JNIEnv*, jclass) {
    frame();
}

JNIEXPORT jbyteArray JNICALL Java_JavaBridgeJvmTest_receivedText(JNIEnv* env, jclass) {
    const std::string* text = probe()->received();
    return text ? bytes(env, *text) : nullptr;
}

JNIEXPORT jbyteArray JNICALL Java_JavaBridgeJvmTest_appVersion(JNIEnv* env, jclass) {
    return bytes(env, GameData::SharedGameData()->appVersion);
}

JNIEXPORT void JNICALL Java_JavaBridgeJvmTest_shareCheckPoint(JNIEnv*, jclass, jint checkPointId,
                                                              jint learned) {
    fenxiang();
    shiziliang(learned);
    GuankaShare share = guankashuFromCheckPoint(checkPointId);
    guankashu(share.chapter, share.checkpoint);
}

JNIEXPORT jboolean JNICALL Java_JavaBridgeJvmTest_callMissingMethod(JNIEnv*, jclass) {
    return PlatformSide::current()->callStatic("noSuchMethod", "()V") ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_JavaBridgeJvmTest_quit(JNIEnv*, jclass) {
    quitgame();
}

JNIEXPORT jboolean JNICALL Java_JavaBridgeJvmTest_ended(JNIEnv*, jclass) {
    return Director::getInstance()->hasEnded() ? JNI_TRUE : JNI_FALSE;
}
}
