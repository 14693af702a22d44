// Test hooks for the JVM test: they open the real sign-in screen, press its button as a finger
// would, and show the Java side what the game received.
#include <jni.h>

#include <cstdlib>
#include <string>

#include "GameScene.h"
#include "GameScene/GameData.h"
#include "GameScene/JavaBridge.h"
#include "GameScene/JavaBridgeJni.h"
#include "SceneManager.h"
#include "account/GameLogins.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/UIHelper.h"

using namespace engine;

namespace {
// The function returns a reference to its static pointer, so showSignInScreen can assign through
// the call and the later hooks read the same slot. It is null until that assignment.
GameLogins*& probe() {
    static GameLogins* p = nullptr;
    return p;
}

// The step is a fixed sixtieth of a second, so game time here advances by calls to the hooks and
// does not depend on how fast the test runs.
void frame() {
    Director::getInstance()->mainLoop(1.0f / 60);
}

// Raw bytes cross to Java instead of a jstring: NewStringUTF expects modified UTF-8 and stops at a
// zero byte, while this copies exactly size() bytes. An empty string gives an array of length
// zero, not null.
jbyteArray bytes(JNIEnv* env, const std::string& s) {
    jbyteArray a = env->NewByteArray(static_cast<jsize>(s.size()));
    env->SetByteArrayRegion(a, 0, static_cast<jsize>(s.size()),
                            reinterpret_cast<const jbyte*>(s.data()));
    return a;
}
}  // namespace

extern "C" {
// The Java VM is tested first, so the platform side is asked for its kind only when there is one;
// otherwise Java gets an empty string.
JNIEXPORT jstring JNICALL Java_JavaBridgeJvmTest_sideKind(JNIEnv* env, jclass) {
    return env->NewStringUTF(JniPlatformSide::javaVM() ? PlatformSide::current()->kind() : "");
}

JNIEXPORT void JNICALL Java_JavaBridgeJvmTest_showSignInScreen(JNIEnv*, jclass) {
    Director* d = Director::getInstance();
    d->reset();
    // The frame is exactly twice the 320 by 480 design size in both directions, so ShowAll scales
    // by 2 without bars, in step with the content scale factor of 2.
    d->setFrameSize({640, 960});
    d->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    d->setContentScaleFactor(2);
    FileUtils::getInstance()->setResourceRoot(SPROUT_RESOURCES);
    FileUtils::getInstance()->setSearchPaths({"GameResHD"});
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal. If it fails, the writable path is not set here.
    char dir[] = "/tmp/sprout-jni-XXXXXX";
    if (mkdtemp(dir)) FileUtils::getInstance()->setWritablePath(dir);
    SceneManager::SharedSceneManager()->Go(Screen::Login360);
    frame();
    // The cast gives null when the first child is of another type. The slot then holds null, and
    // receivedText answers null.
    auto* screen = dynamic_cast<GameLogins*>(
        Director::getInstance()->getRunningScene()->getChildren().front());
    if (screen) screen->retain();  // the hooks look at it until the process ends
    probe() = screen;
}

JNIEXPORT void JNICALL Java_JavaBridgeJvmTest_pressGo(JNIEnv*, jclass) {
    Node* go = ui::helper::seekWidgetByName(probe(), "go");
    if (!go) return;
    // The middle of the button is taken in its own coordinates and converted to world coordinates
    // for the dispatcher. Began and ended carry the same touch id and the same point, which makes
    // a tap and not a drag.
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

// Null means that goGame is not scheduled yet, so Java can call step and ask again. It differs
// from an empty array, which would be a text that arrived empty.
JNIEXPORT jbyteArray JNICALL Java_JavaBridgeJvmTest_receivedText(JNIEnv* env, jclass) {
    // The sign-in screen keeps the platform's text from the moment it arrives.
    if (!probe() || !probe()->isScheduled("goGame")) return nullptr;
    return bytes(env, probe()->platformText());
}

JNIEXPORT jbyteArray JNICALL Java_JavaBridgeJvmTest_appVersion(JNIEnv* env, jclass) {
    return bytes(env, GameData::SharedGameData()->appVersion);
}

JNIEXPORT void JNICALL Java_JavaBridgeJvmTest_shareCheckPoint(JNIEnv*, jclass, jint checkPointId,
                                                              jint learned) {
    fenxiang();
    shiziliang(learned);
    // Java passes one checkpoint id; it is split here because guankashu takes the chapter and the
    // checkpoint separately.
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
