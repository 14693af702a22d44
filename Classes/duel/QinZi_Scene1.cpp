/*
 * Runs a two-player flicking game from its first wave to its result. init loads frames and tables,
 * builds the screen and schedules GameTime, which launches each wave through AddColorTo and
 * reschedules itself until the table has no further wave; jiesuan then closes the game. A finger's
 * start point and picture are kept by touch id from touchesBegan to touchesEnded, where a valid
 * flick goes to send, and award scores the picture on arrival. pictures_ decides what is still in
 * play, and ended_ stops touches and scoring once the totals are final.
 */
#include "duel/QinZi_Scene1.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GameMenu.h"
#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/PlayRequests.h"
#include "SceneManager.h"
#include "duel/QinZiTables.h"
#include "duel/qinzijs.h"
#include "duel/qinzizt.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

using namespace engine;

namespace {
const char* const kSheets[] = {"qinzi_Game.plist", "chebiao.plist"};
const char* const kBackground = "qinzi_bj_pao.png";
const char* const kPauseButton = "game_zanting.png";
const char* const kMusic = "xiaoyouxi_bj.mp3";
const char* const kFont = "Helvetica";
constexpr float kFontSize = 20;
constexpr float kPictureScale = 0.7f;
// 1080 degrees is three turns. The spin lasts as long as the longest path AddColorTo can draw, 5
// seconds, so a picture turns for its whole flight.
constexpr float kSpinTime = 5;
constexpr float kSpinDegrees = 1080;

std::string monkeyFrame(bool red, int face) {
    char name[32];
    std::snprintf(name, sizeof name, "pao_houzi_%s_%02d.png", red ? "hong" : "lan", face);
    return name;
}

Label* hudLabel(const std::string& text) {
    Label* l = Label::create(text, kFont, GameData::CountDevicePos(kFontSize));
    if (l) l->setColor({255, 255, 255});
    return l;
}

// Only scores from 1 up get a plus sign: 5 gives "+5", 0 gives "0" and -3 gives "-3".
std::string signedScore(int score) {
    char text[16];
    std::snprintf(text, sizeof text, score >= 1 ? "+%d" : "%d", score);
    return text;
}
}  // namespace

// Both differences are start minus end, so a positive dy is a downward move, toward blue. From
// (100, 200) to (110, 170) dx is -10 and dy is 30, which gives kToBlue. Exactly 20 down is enough,
// while up needs more than 20.
QinZi_Scene1::Flick QinZi_Scene1::judgeFlick(const Vec2& start, const Vec2& end) {
    float dx = start.x - end.x;
    float dy = start.y - end.y;
    // Sideways and exactly diagonal moves are refused, and so is a plain tap, where both
    // differences are 0.
    if (std::fabs(dy) <= std::fabs(dx)) return kNoFlick;
    if (dy >= kFlickLeast) return kToBlue;
    if (dy < -kFlickLeast) return kToRed;
    return kNoFlick;
}

QinZi_Scene1* QinZi_Scene1::create() {
    return createAutoreleased<QinZi_Scene1>();
}

bool QinZi_Scene1::init() {
    if (!GameScene::init()) return false;
    for (const char* sheet : kSheets)
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    // Both tables must be read before the loops below count pictures and before the first GameTime
    // asks for a wave.
    QinZiTables* tables = QinZiTables::shared();
    tables->readSprites();
    tables->readWaves();
    // A box coming in lets the frame cache drop every frame nothing shows: the screen holds
    // those it shows later, the pictures of every wave and the monkeys' faces.
    auto hold = [this](const std::string& name) {
        if (SpriteFrame* f = SpriteFrameCache::getInstance()->spriteFrameByName(name))
            heldFrames_.emplace_back(f);
    };
    // Picture ids are type * 1000 plus a number counted from 1, so the third picture of type 2 is
    // 2003. AddColorTo builds its ids the same way.
    for (int type = 1; type <= QinZiTables::kTypeCount; ++type)
        for (int k = 1; k <= tables->spriteCount(type); ++k)
            if (const QZ_SpriteStruct* entry = tables->sprite(type * 1000 + k)) hold(entry->frame);
    for (bool red : {true, false})
        for (int face = 1; face <= 3; ++face) hold(monkeyFrame(red, face));
    buildScreen();
    GameData* data = GameData::SharedGameData();
    data->GameStopMusic();
    data->GamePlayMusic(kMusic, true);
    // Every finger of both players comes here together; the pause buttons' menu takes its own.
    setTouchEnabled(true);
    scheduleOnce(
        "GameTime", [this](float dt) { GameTime(dt); }, kFirstWaveDelay);
    return true;
}

// Red's parts mirror blue's through the middle of the screen and are turned by 180 degrees, so
// each player reads their own upright. A part that could not be created is left out, which is why
// later uses of these members test for null.
void QinZi_Scene1::buildScreen() {
    const float W = winSize.width, H = winSize.height;
    auto at = [](float x, float y) { return Vec2(x, y); };
    auto d = [](float v) { return GameData::CountDevicePos(v); };

    AddSprite(kBackground, this, 0, -1, at(W / 2, H / 2));

    redLabel_ = hudLabel("0");
    blueLabel_ = hudLabel("0");
    redPopup_ = hudLabel("");
    bluePopup_ = hudLabel("");
    if (redLabel_) {
        redLabel_->setName("score_hong");
        redLabel_->setPosition(at(W - d(70), H - d(22)));
        redLabel_->setRotation(180);
        addChild(redLabel_, kHudZ);
    }
    if (blueLabel_) {
        blueLabel_->setName("score_lan");
        blueLabel_->setPosition(at(d(70), d(22)));
        addChild(blueLabel_, kHudZ);
    }
    if (redPopup_) {
        redPopup_->setName("popup_hong");
        redPopup_->setPosition(at(W - d(20), H - d(65)));
        redPopup_->setRotation(180);
        redPopup_->setVisible(false);
        addChild(redPopup_, kHudZ);
    }
    if (bluePopup_) {
        bluePopup_->setName("popup_lan");
        bluePopup_->setPosition(at(d(20), d(65)));
        bluePopup_->setVisible(false);
        addChild(bluePopup_, kHudZ);
    }
    redMonkey_ = Sprite::createWithSpriteFrameName(monkeyFrame(true, 1));
    if (redMonkey_) {
        redMonkey_->setName("houzi_hong");
        redMonkey_->setPosition(at(W / 2, H - d(25)));
        redMonkey_->setRotation(180);
        addChild(redMonkey_, kHudZ);
    }
    blueMonkey_ = Sprite::createWithSpriteFrameName(monkeyFrame(false, 1));
    if (blueMonkey_) {
        blueMonkey_->setName("houzi_lan");
        blueMonkey_->setPosition(at(W / 2, d(25)));
        addChild(blueMonkey_, kHudZ);
    }

    GameMenu* menu = GameMenu::node();
    if (!menu) return;
    menu->setPosition(Vec2(0, 0));
    addChild(menu, kHudZ);
    auto pause = [this](Ref* s) { Button_Break(s); };
    if (MenuItem* bottom = menu->SetMenuItemImage(kPauseButton, kPauseButton, pause,
                                                  at(W - d(50), d(4)), Vec2(0, 0), -1))
        bottom->setName("zanting_x");
    if (MenuItem* top = menu->SetMenuItemImage(kPauseButton, kPauseButton, pause,
                                               at(d(16), H - d(4)), Vec2(0, 1), -1))
        top->setName("zanting_s");
}

void QinZi_Scene1::GameTime(float) {
    // wave_ starts at 0 and is raised first, so the first call asks for wave 1.
    ++wave_;
    unschedule("GameTime");
    const QZ_GuanKaStruct* w = QinZiTables::shared()->wave(wave_);
    // No timer is set on this path, so the chain of waves stops here and jiesuan runs once.
    if (!w) {
        jiesuan();
        return;
    }
    // The next wave is timed from the launch of this one, whether or not its pictures have been
    // claimed, so pictures of several waves can be in flight together.
    scheduleOnce(
        "GameTime", [this](float dt) { GameTime(dt); }, static_cast<float>(w->seconds()));
    int ones = GameRandom(w->type1Least, w->type1Most);
    for (int i = 0; i < ones; ++i) AddColorTo(1);
    int twos = GameRandom(w->type2Least, w->type2Most);
    for (int i = 0; i < twos; ++i) AddColorTo(2);
    int threes = GameRandom(w->type3Least, w->type3Most);
    for (int i = 0; i < threes; ++i) AddColorTo(3);
}

void QinZi_Scene1::AddColorTo(int type) {
    const QinZiTables* tables = QinZiTables::shared();
    int count = tables->spriteCount(type);
    if (count <= 0) {
        Log::line("QinZi_Scene1: wave %d asks for a picture of type %d, which has none", wave_,
                  type);
        return;
    }
    int id = type * 1000 + GameRandom(1, count);
    const QZ_SpriteStruct* entry = tables->sprite(id);
    if (!entry) {
        Log::line("QinZi_Scene1: no picture %d in qinziID.xml", id);
        return;
    }
    Sprite* picture = Sprite::createWithSpriteFrameName(entry->frame);
    if (!picture) {
        Log::line("QinZi_Scene1: picture %d has no frame %s", id, entry->frame);
        return;
    }
    // The tag is how award finds the score and kind of this picture again.
    picture->setTag(id);
    picture->setName(kPictureName);
    // Each new picture is drawn beneath the earlier ones: 10000, then 9999 and so on, all under
    // the score display at 10001.
    addChild(picture, depth_--);

    // The path is drawn in design units, doubled on the large tablet with the screen, so the
    // pictures spend about as long in each player's half on every device.
    const float W = winSize.width, H = winSize.height;
    auto d = [](int v) { return GameData::CountDevicePos(static_cast<float>(v)); };
    bool right = GameRandom(0, 1) == 1;
    picture->setPosition(right ? Vec2(W + d(600), H / 2) : Vec2(-d(300), H / 2));
    picture->setScale(kPictureScale);
    pictures_.emplace_back(picture);

    Vec2 c1, c2, end;
    // Either path starts off one side, is pulled across the screen by c2 and ends off the side it
    // came from. From the right, a roll of 150 puts c2 at x = -450 in design units, beyond the
    // left edge, while the end lies 300 past the right edge at a height of 100 to 400.
    if (right) {
        c1 = Vec2(W, H / 2 + d(GameRandom(-200, 200)));
        c2 = Vec2(d(GameRandom(0, 300) - 600), H / 2);
        end = Vec2(W + d(300), d(GameRandom(0, 300) + 100));
    } else {
        c1 = Vec2(0, H / 2 + d(GameRandom(-200, 200)));
        c2 = Vec2(d(GameRandom(0, 600) + 300), H / 2);
        end = Vec2(-d(300), d(GameRandom(0, 300) + 100));
    }
    // A flight takes 3, 4 or 5 seconds.
    float duration = static_cast<float>(GameRandom(0, 2) + 3);
    if (type == 3) {
        picture->setScale(1.0f);
    } else {
        picture->setRotation(90);
    }
    // At the end of its path the picture rests off the screen, out of reach, and stays in the
    // list; hidden there, it costs the renderer nothing.
    picture->runAction(Sequence::create(SetBezier(duration, c1, c2, end), Hide::create()));
    // This runs beside the path, not after it, so the picture spins while it flies.
    picture->runAction(RotateBy::create(kSpinTime, kSpinDegrees));
}

std::vector<Node*> QinZi_Scene1::pressTargets() const {
    std::vector<Node*> parts;
    parts.reserve(pictures_.size());
    for (auto it = pictures_.rbegin(); it != pictures_.rend(); ++it)
        if ((*it)->isVisible()) parts.push_back(it->get());
    return parts;
}

void QinZi_Scene1::touchesBegan(const std::vector<Touch*>& touches) {
    if (ended_) return;
    for (Touch* t : touches) {
        Vec2 p = t->getLocation();
        // Each picture is taken anywhere in the minimum touch area around it.
        Node* under = pressTargetAt(p);
        if (under) {
            touchPicture_[t->getID()] = static_cast<Sprite*>(under);
        } else {
            // Touch ids can be reused, so an old entry must go, or a finger landing on empty
            // ground would flick the picture of an earlier touch.
            touchPicture_.erase(t->getID());
        }
        touchStart_[t->getID()] = p;
    }
}

// Compares addresses only, so it merely tells whether this very picture is still listed.
bool QinZi_Scene1::inPlay(const Node* picture) const {
    return std::any_of(pictures_.begin(), pictures_.end(),
                       [picture](const RefPtr<Sprite>& p) { return p.get() == picture; });
}

void QinZi_Scene1::forget(int touchId) {
    touchPicture_.erase(touchId);
    touchStart_.erase(touchId);
}

void QinZi_Scene1::touchesEnded(const std::vector<Touch*>& touches) {
    // Each finger is judged on its own, even when two lift in one event.
    for (Touch* t : touches) {
        auto start = touchStart_.find(t->getID());
        // A touch without a recorded start, such as one that began after the end of the duel, is
        // ignored.
        if (start == touchStart_.end()) continue;
        Flick flick = judgeFlick(start->second, t->getLocation());
        // Takes its own reference, because forget below erases the map's entry.
        RefPtr<Sprite> picture;
        auto held = touchPicture_.find(t->getID());
        if (held != touchPicture_.end()) picture = held->second;
        // Done before any of the checks below can skip the touch, so no lifted finger leaves an
        // entry behind.
        forget(t->getID());
        if (flick == kNoFlick || ended_) continue;
        // A picture another finger already brought home is gone from play.
        if (!picture || !inPlay(picture.get())) continue;
        const float W = winSize.width, H = winSize.height;
        float inset = GameData::CountDevicePos(100.0f);
        if (flick == kToBlue) {
            send(picture.get(), Vec2(W / 2, inset), false);
        } else {
            send(picture.get(), Vec2(W / 2, H - inset), true);
        }
    }
}

// A cancelled touch is not judged; its picture was never halted and simply flies on.
void QinZi_Scene1::touchesCancelled(const std::vector<Touch*>& touches) {
    for (Touch* t : touches) forget(t->getID());
}

void QinZi_Scene1::send(Sprite* picture, const Vec2& to, bool red) {
    // Ends the path, its final Hide and the spin. It also drops an arrival still under way, so
    // when two fingers flick one picture within kArriveTime, only the later flick scores.
    picture->stopAllActions();
    RefPtr<Sprite> held(picture);
    auto* arrive = CallFunc::create([this, held, red] { award(held.get(), red); });
    picture->runAction(Sequence::create(MoveTo::create(kArriveTime, to), arrive));
}

void QinZi_Scene1::award(Node* node, bool red) {
    // Keeps the node alive to the end of the method, since leaving the parent and the list may
    // release the other references to it.
    RefPtr<Node> keep(node);
    auto it = std::find_if(pictures_.begin(), pictures_.end(),
                           [node](const RefPtr<Sprite>& p) { return p.get() == node; });
    // A picture no longer listed earns nothing, so none can score twice.
    if (it == pictures_.end()) return;
    if (ended_) {
        // The total has gone to the server; a picture arriving later only leaves the field.
        node->removeFromParent();
        pictures_.erase(it);
        return;
    }
    const QZ_SpriteStruct* entry = QinZiTables::shared()->sprite(node->getTag());
    // An id missing from the table counts 0 points and kind 0, but the picture is still taken off
    // the field.
    int score = entry ? entry->score : 0;
    int kind = entry ? entry->kind : 0;
    int& total = red ? redScore_ : blueScore_;
    // Scores may be negative, so a total can fall below zero: 3 with a picture of -5 becomes -2.
    total += score;
    if (Label* label = red ? redLabel_ : blueLabel_) label->setString(std::to_string(total));

    node->removeFromParent();
    pictures_.erase(it);
    // Other fingers may still hold this picture; their entries go too, so lifting them later moves
    // nothing.
    for (auto t = touchPicture_.begin(); t != touchPicture_.end();)
        t = t->second.get() == node ? touchPicture_.erase(t) : std::next(t);

    if (Label* popup = red ? redPopup_ : bluePopup_) {
        popup->setString(signedScore(score));
        popup->setVisible(true);
    }
    Sprite* monkey = red ? redMonkey_ : blueMonkey_;
    // Kinds 1 and 3 show face 2, kind 2 shows face 3, and any other kind leaves the monkey as it
    // is.
    int face = kind == 1 || kind == 3 ? 2 : kind == 2 ? 3 : 0;
    if (monkey && face) monkey->setDisplayFrameWithName(monkeyFrame(red, face));
    const char* key = red ? "play1scorevisbale" : "play2scorevisbale";
    // A running timer is not extended. A picture arriving 0.2 seconds after the previous one
    // changes the popup, which then hides about 0.1 seconds later.
    if (!isScheduled(key)) {
        if (red) {
            scheduleOnce(
                key, [this](float dt) { play1scorevisbale(dt); }, kPopupTime);
        } else {
            scheduleOnce(
                key, [this](float dt) { play2scorevisbale(dt); }, kPopupTime);
        }
    }
}

void QinZi_Scene1::play1scorevisbale(float) {
    if (redPopup_) redPopup_->setVisible(false);
    if (redMonkey_) redMonkey_->setDisplayFrameWithName(monkeyFrame(true, 1));
}

void QinZi_Scene1::play2scorevisbale(float) {
    if (bluePopup_) bluePopup_->setVisible(false);
    if (blueMonkey_) blueMonkey_->setDisplayFrameWithName(monkeyFrame(false, 1));
}

void QinZi_Scene1::jiesuan() {
    // Set first, so that touches and award already see the duel as over.
    ended_ = true;
    // The score is final: every picture still on its path stops and goes.
    for (const auto& picture : pictures_) {
        // This also cancels an arrival under way, so a picture still moving home adds nothing to
        // the totals saved below.
        picture->stopAllActions();
        picture->setVisible(false);
    }
    GameData* data = GameData::SharedGameData();
    // The result box reads the two scores from here, red as the first and blue as the second,
    // while the server is sent only their sum.
    data->play->duelScore1 = redScore_;
    data->play->duelScore2 = blueScore_;
    sendPlayResult(
        this, redScore_ + blueScore_, [this](const GameReply& r) { ResultMessage(r); },
        [] { SceneManager::SharedSceneManager()->Go(Screen::QinZiList); });
}

void QinZi_Scene1::ResultMessage(const GameReply& reply) {
    // Must come before the box is created, because its init fills the texts from the shared play
    // state.
    readPlayResult(reply);
    if (qinzijs* box = qinzijs::create()) addChild(box, kResultZ);
}

void QinZi_Scene1::Button_Break(Ref*) {
    qinzizt* box = qinzizt::create();
    // Without a box the game is not paused, as nothing would be on screen to resume it.
    if (!box) return;
    addChild(box, kPauseZ);
    Director::getInstance()->pause();
}
