/*
 * Carries calls and answers between the game and the installed platform side. A call out passes a
 * signature check, is recorded and then goes to the side's own invoke(). Answers return separately
 * through the entry points, which hand them to the shown screen, GameData or the director.
 */
#include "GameScene/JavaBridge.h"

#include "GameScene/GameData.h"
#include "GameScene/PlatformLoginReceiver.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "kit/ShownScreen.h"

using namespace engine;

namespace {
std::unique_ptr<PlatformSide>& installedSide() {
    static std::unique_ptr<PlatformSide> side = std::make_unique<ManualPlatformSide>();
    return side;
}

// Only "(" int... ")V" can be called: no call out passes text or wants an answer back.
bool signatureFits(const std::string& signature, size_t intArgs) {
    // The size test also keeps the indexing below in range: two arguments need 2 + 3 = 5
    // characters, as in "(II)V".
    if (signature.size() != intArgs + 3 || signature[0] != '(') return false;
    for (size_t i = 0; i < intArgs; ++i)
        if (signature[1 + i] != 'I') return false;
    return signature.compare(intArgs + 1, 2, ")V") == 0;
}

}  // namespace

bool PlatformSide::callStaticArgs(const std::string& method, const std::string& signature,
                                  const std::vector<int>& args) {
    if (!signatureFits(signature, args.size())) {
        Log::line("Java call %s%s: signature does not fit %zu int argument(s)", method.c_str(),
                  signature.c_str(), args.size());
        return false;
    }
    // Recorded before invoke(), so a call that the other side fails to take still appears in
    // calls().
    calls_.push_back({method, args});
    return invoke(method, signature, args);
}

PlatformSide* PlatformSide::current() {
    return installedSide().get();
}

void PlatformSide::install(std::unique_ptr<PlatformSide> side) {
    // A null side becomes a manual one, so the functions below can use current() without a null
    // check.
    if (!side) side = std::make_unique<ManualPlatformSide>();
    // The replaced side is destroyed together with its recorded calls; pointers from current() do
    // not survive this.
    installedSide() = std::move(side);
}

void go360Login() {
    PlatformSide::current()->callStatic("go360login", "()V");
}
void quitgame() {
    PlatformSide::current()->callStatic("quitGame", "()V");
}
void fenxiang() {
    PlatformSide::current()->callStatic("fenxiang", "()V");
}
void shiziliang(int n) {
    PlatformSide::current()->callStatic("shiziliang", "(I)V", n);
}
void guankashu(int chapter, int checkpoint) {
    PlatformSide::current()->callStatic("guankashu", "(II)V", chapter, checkpoint);
}
void getVersion() {
    PlatformSide::current()->callStatic("getVersion", "()V");
}

GuankaShare guankashuFromCheckPoint(int c) {
    // Ten checkpoints make a chapter, so the tenth has remainder 0. Id 1010 gives chapter 9 / 10 +
    // 1 = 1 and checkpoint 10; id 1011 gives chapter 2 and checkpoint 1.
    int checkpoint = (c - 1000) % 10;
    return {(c - 1001) / 10 + 1, checkpoint == 0 ? 10 : checkpoint};
}

bool Setlogin(const std::string& text) {
    Layer* screen = kit::shownScreen();
    // The cast yields null both for no screen and for a screen without the interface, so one test
    // covers both.
    auto* receiver = dynamic_cast<PlatformLoginReceiver*>(screen);
    if (!receiver) {
        Log::line("platform sign-in result ignored: %s is not waiting for one",
                  screen ? screen->typeName().c_str() : "no screen");
        return false;
    }
    screen->setVisible(false);
    screen->setVisible(true);
    receiver->gologin(text);
    return true;
}

void getandroidVersion(const std::string& text) {
    GameData::SharedGameData()->appVersion = text;
}

void exitApp() {
    Director::getInstance()->end();
}
