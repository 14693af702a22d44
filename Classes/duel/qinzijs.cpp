#include "duel/qinzijs.h"

#include <algorithm>

#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/PlayRequests.h"
#include "SceneManager.h"
#include "adventure/ShuXingUp.h"
#include "duel/qinzizb.h"
#include "engine/ui/ImageView.h"
#include "kit/Speech.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/qinzijs_1/qinzijs_1.json";
const char* const kCrownPicture = "qinzijs_1/crown.png";
}  // namespace

qinzijs* qinzijs::create() {
    return createAutoreleased<qinzijs>();
}

bool qinzijs::init() {
    if (!GameScene::init()) return false;
    if (!layout_.load(this, kLayout)) return false;
    kit::speech::sayInCorner(layout_.root(), {"duel.result_title"});
    layout_.onRelease("chongxin", [this](Ref* s) { chongxin(s); });
    layout_.onRelease("jixu", [this](Ref* s) { jixu(s); });
    const PlayState* play = GameData::SharedGameData()->play;
    layout_.setText("score1", std::to_string(play->duelScore1));
    layout_.setText("score2", std::to_string(play->duelScore2));
    layout_.setText("cishu", std::to_string(play->cishu));
    layout_.setText("chengji", std::to_string(play->chengji));
    // No best yet reads 0, never a negative number.
    layout_.setText("zuigao", std::to_string(std::max(0, play->zuigao)));
    crownWinners(play->duelScore1, play->duelScore2);
    return true;
}

bool qinzijs::growthFirst(std::function<void()> then) {
    // Who won is seen first; the growth comes on the way out, not over the crown.
    return ShuXingUp::openOnTheWayOut(this, kGrowthZ, growthShown_, std::move(then));
}

void qinzijs::crownWinners(int red, int blue) {
    ui::Widget* root = layout_.root();
    if (!root) return;
    // Each crown sits in its player's band, beside the score; the red player reads from the
    // top end, so theirs is turned round. A draw crowns both.
    const struct {
        const char* name;
        Vec2 at;
        float rotation;
        bool won;
    } crowns[] = {{kRedCrown, {160, 340}, 180, red >= blue},
                  {kBlueCrown, {160, 270}, 0, blue >= red}};
    for (const auto& c : crowns) {
        if (!c.won) continue;
        auto* crown = ui::ImageView::create();
        if (!crown) continue;
        crown->loadTexture(kCrownPicture);
        crown->setName(c.name);
        crown->setPosition(GameData::CountDevicePos(c.at));
        crown->setRotation(c.rotation);
        root->addChild(crown, 5);
    }
}

void qinzijs::jixu(Ref*) {
    if (growthFirst([this] { jixu(nullptr); })) return;
    SceneManager::SharedSceneManager()->Go(Screen::QinZiList);
}

void qinzijs::chongxin(Ref*) {
    if (growthFirst([this] { chongxin(nullptr); })) return;
    sendPlayStart(this, [this](const GameReply& r) { ResultMessage(r); });
}

void qinzijs::ResultMessage(const GameReply&) {
    if (qinzizb::opensDuel(GameData::SharedGameData()->play->gameId))
        SceneManager::SharedSceneManager()->Go(Screen::QinZi1);
}
