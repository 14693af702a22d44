/*
 * Supplies the screen pieces and the navigation that the drills share, as free functions working
 * on the layer they are given. buildArenaHud() places the display and returns pointers to the
 * parts that change in play, which showIndicator() and showScore() then update. showInstructions()
 * and playCountdown() fill the time before play and go on through a callback, while
 * offerExtraTime() takes over when the time is up. The nodes belong to the layer as its children,
 * so the returned pointers are good only as long as they stay there.
 */
#include "arena/ArenaPlay.h"

#include <cstdio>
#include <vector>

#include "GameMenu.h"
#include "GameScene/GameData.h"
#include "SceneManager.h"
#include "adventure/AddBuff.h"
#include "arena/DrillConfig.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/platform/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/Label.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/MessageBox.h"
#include "kit/Speech.h"

using namespace engine;

namespace {
const Color3B kComboColour{181, 58, 0};
const Color3B kScoreColour{106, 67, 38};
const Color3B kPopupColour{40, 110, 230};
constexpr float kIndicatorScale = 1.6f;

// Turns design units into device units. The window's width and height are device units already, so
// only the offsets from its edges go through dev(), as in H - dev(40).
Vec2 dev(float x, float y) {
    return GameData::CountDevicePos(Vec2(x, y));
}
float dev(float v) {
    return GameData::CountDevicePos(v);
}

// A label that starts hidden also starts empty; its text is set when it is first shown.
Label* hudLabel(Layer* screen, float size, const Vec2& at, bool shown) {
    // Text grows with the places on the large tablet, so it stays as legible.
    Label* label = Label::create(shown ? "0" : "", "Helvetica", dev(size));
    label->setPosition(at);
    label->setVisible(shown);
    screen->addChild(label, 7);
    return label;
}
}  // namespace

ArenaHud buildArenaHud(Layer* screen, const ArenaHudPlaces& places,
                       std::function<void(Ref*)> onPause) {
    ArenaHud hud;
    Size win = Director::getInstance()->getWinSize();
    float W = win.width, H = win.height;
    if (Sprite* bg = arenaSprite(places.background)) {
        bg->setPosition(Vec2(W / 2, H / 2));
        screen->addChild(bg, 0);
    }
    // The bar exists only if its picture is found, so users of hud.bar have to allow for null, as
    // ArenaDrill does.
    if (Sprite* fill = arenaSprite("g_jindu.png")) {
        hud.bar = ProgressTimer::create(fill);
        hud.bar->setType(ProgressTimer::Type::Bar);
        // The midpoint at the left edge and a change rate along x alone make the bar shrink toward
        // the left: at 25 percent, the leftmost quarter remains.
        hud.bar->setMidpoint(Vec2(0, 0.5f));
        hud.bar->setBarChangeRate(Vec2(1, 0));
        hud.bar->setPercentage(100);
        hud.bar->setScale(1.2f);
        hud.bar->setPosition(dev(185, 20));
        hud.bar->setName("g_jindu");
        screen->addChild(hud.bar, 5, places.barTag);
    }
    if (Sprite* frame = arenaSprite("game_shijiantiao.png")) {
        // Same scale and place as the bar, one level below it, so the fill is drawn over its
        // frame. A change to one has to be made to the other.
        frame->setScale(1.2f);
        frame->setPosition(dev(185, 20));
        screen->addChild(frame, 4);
    }
    if (Sprite* clock = arenaSprite("xiaoshizhong.png")) {
        clock->setAnchorPoint(Vec2(0, 0));
        clock->setPosition(dev(30, 3));
        screen->addChild(clock, 6);
    }
    bool boy = GameData::SharedGameData()->role->sex == 1;
    if (Sprite* avatar = arenaSprite(boy ? "nan.png" : "nv.png")) {
        avatar->setScale(0.4f);
        avatar->setAnchorPoint(Vec2(0, 0));
        avatar->setPosition(Vec2(dev(10), H - dev(40)));
        screen->addChild(avatar, 6);
    }
    GameMenu* menu = GameMenu::node();
    menu->setPosition(Vec2(0, 0));
    screen->addChild(menu, 30);
    Sprite* pause = arenaSprite("pause.png");
    Sprite* pausePressed = arenaSprite("pause.png");
    if (pause && pausePressed) {
        MenuItem* item = menu->SetMenuItemSprite(pause, pausePressed, std::move(onPause),
                                                 Vec2(dev(287), H - dev(22)), Vec2(0.5f, 0.5f), -1);
        if (item) item->setScale(0.9f);
    }
    hud.score = hudLabel(screen, 30, Vec2(W / 2, H - dev(20)), true);
    hud.score->setColor(kScoreColour);
    hud.score->setName("score");
    // Starts as an empty, hidden sprite; showIndicator() gives it a picture.
    hud.indicator = Sprite::create();
    hud.indicator->setPosition(Vec2(W - dev(60), H - dev(places.indicatorFromTop)));
    hud.indicator->setVisible(false);
    hud.indicator->setName("indicator");
    screen->addChild(hud.indicator, 7);
    hud.combo = hudLabel(screen, 30, Vec2(W - dev(70), H - dev(places.comboFromTop)), false);
    hud.combo->setColor(kComboColour);
    hud.combo->setName("combo");
    hud.popup = hudLabel(screen, 40, Vec2(dev(70), H / 2 + dev(places.popupAboveMiddle)), false);
    hud.popup->setColor(kPopupColour);
    hud.popup->setName("popup");
    return hud;
}

// If the frame is not in the cache, the sprite keeps the picture it had. Hiding it again is left
// to the caller.
void showIndicator(Sprite* indicator, const char* frame) {
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->spriteFrameByName(frame))
        indicator->setSpriteFrame(f);
    indicator->setScale(kIndicatorScale);
    indicator->setVisible(true);
}

void showScore(Label* score, Label* popup, int total, int points) {
    char text[16];
    snprintf(text, sizeof text, "%d", total);
    score->setString(text);
    // With a total of 120 and 15 points, the label reads "120" and the popup "+15". Without points
    // the popup is left as it is, neither changed nor hidden.
    if (points > 0) {
        // The longest text is "+2147483647", 11 characters and the terminator, which fits the 16
        // bytes.
        snprintf(text, sizeof text, "+%d", points);
        popup->setString(text);
        popup->setVisible(true);
    }
}

bool goArenaGame(int gameId) {
    return SceneManager::SharedSceneManager()->GoDrill(gameId);
}

void goArenaList(int gameId) {
    SceneManager* router = SceneManager::SharedSceneManager();
    // These two ids have their own list; any other id goes to the general one.
    if (gameId == 2001 || gameId == 2002)
        router->Go(Screen::KuangChangListjy);
    else
        router->Go(Screen::KuangChangList);
}

// The references keep the frames alive even if the cache drops them. A name that isn't found is
// skipped, so indexes can shift: if the second of three names is missing, the third is at index 1.
std::vector<RefPtr<SpriteFrame>> holdFrames(const std::vector<std::string>& names) {
    std::vector<RefPtr<SpriteFrame>> held;
    for (const std::string& name : names)
        if (SpriteFrame* f = SpriteFrameCache::getInstance()->spriteFrameByName(name))
            held.emplace_back(f);
    return held;
}

// A frame already in the cache is preferred; otherwise the name is taken as that of a picture
// file. Callers check the result for null.
Sprite* arenaSprite(const std::string& name) {
    if (SpriteFrameCache::getInstance()->spriteFrameByName(name))
        return Sprite::createWithSpriteFrameName(name);
    return Sprite::create(name);
}

// sendResult runs only when extra time was bought before, so there is no second offer. After an
// offer it is not used: the drill goes on through ArenaDrill::extraTime().
void offerExtraTime(Layer* screen, int z, const std::function<void()>& sendResult) {
    if (GameData::SharedGameData()->play->buffBought) {
        sendResult();
        return;
    }
    if (AddBuff* offer = AddBuff::create()) screen->addChild(offer, z);
    // Keeps the drill's scheduled callbacks and actions from running on under the offer.
    Director::getInstance()->pause();
}

void showBrokenGame(int gameId, const std::string& problem) {
    Log::line("arena: game %d cannot run: %s", gameId, problem.c_str());
    MessageBox::show(kBrokenDrillTitle, kBrokenDrillText);
}

Sprite* showInstructions(Layer* screen, const std::string& frame, std::function<void(Ref*)> onGo) {
    Size win = Director::getInstance()->getWinSize();
    Sprite* picture = arenaSprite(frame);
    if (!picture) {
        // Without the picture, an empty sprite with a size of its own stands in, so the GO button
        // still has a place and the drill can be started.
        picture = Sprite::create();
        picture->setContentSize(Size(dev(200), dev(200)));
    }
    picture->setPosition(Vec2(win.width / 2, win.height / 2));
    picture->setScale(0.6f);
    screen->addChild(picture, 20);
    GameMenu* go = GameMenu::node();
    go->setPosition(Vec2(0, 0));
    // As a child of the picture, the menu disappears with it when the picture is hidden.
    picture->addChild(go);
    Sprite* normal = arenaSprite("game_go01.png");
    Sprite* pressed = arenaSprite("game_go02.png");
    if (normal && pressed) {
        const Size& s = picture->getContentSize();
        MenuItem* item =
            go->SetMenuItemSprite(normal, pressed, std::move(onGo),
                                  Vec2(s.width / 2, s.height * 0.16f), Vec2(0.5f, 0.5f), -1);
        // The card is drawn at 0.6, so 1.5 inside it comes out as 0.9 on the screen.
        if (item) item->setScale(1.5f);
    }
    // The card's frame names its lines in the texts table.
    const std::string stem = frame.substr(0, frame.rfind('.'));
    const Size& s = picture->getContentSize();
    // The card is shown at 0.6: the speaker inside it is drawn at 1 / 0.6 to stay 44 points.
    if (MenuItem* speaker = kit::speech::sayWithMenuSpeaker(
            go, Vec2(s.width * 0.12f, s.height * 0.16f), {"arena.wanfa." + stem}))
        speaker->setScale(1.0f / 0.6f);
    return picture;
}

// Shows up to four pictures for 0.8 s each and then calls `done`. The sprite stays on the layer
// afterwards; `tag` is there for the caller to find and remove it.
void playCountdown(Layer* screen, int tag, std::function<void()> done) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("game1.plist");
    std::vector<SpriteFrame*> frames;
    for (int i = 1; i <= 4; ++i) {
        SpriteFrame* f = cache->spriteFrameByName(std::to_string(i) + ".png");
        // Stops at the first missing number, so the pictures shown have no gap: without "3.png"
        // only 1 and 2 appear, for 1.6 s.
        if (!f) break;
        frames.push_back(f);
    }
    constexpr float kFrame = 0.8f;
    Sprite* count = frames.empty() ? Sprite::create() : Sprite::createWithSpriteFrame(frames[0]);
    Size win = Director::getInstance()->getWinSize();
    count->setPosition(Vec2(win.width / 2, win.height / 2));
    screen->addChild(count, 21, tag);
    // With no pictures at all, a plain wait of 4 * 0.8 = 3.2 s takes their place, so `done` is
    // still called.
    FiniteTimeAction* play =
        frames.empty() ? static_cast<FiniteTimeAction*>(DelayTime::create(kFrame * 4))
                       : Animate::create(Animation::createWithSpriteFrames(frames, kFrame));
    // Each picture grows from 1.0 to 1.5, the step of zero length setting the size back at once.
    // Three rounds last 2.4 s, so a fourth picture stands still at 1.5.
    count->runAction(Repeat::create(
        Sequence::create(ScaleTo::create(0, 1.0f), ScaleTo::create(kFrame, 1.5f)), 3));
    count->runAction(Sequence::create(play, CallFunc::create(std::move(done))));
}
