#pragma once
#include <array>
#include <vector>

#include "GameScene.h"
#include "arena/DrillConfig.h"
#include "arena/DrillRules.h"
#include "protocol/Answers.h"

class GameReply;
namespace engine {
class Label;
class ProgressTimer;
class Sprite;
class SpriteFrame;
struct HttpResponse;
}  // namespace engine

// The arena's swipe drills, one design for four members (DrillMember): four pictures stand at
// the left, bottom, right and top; a fifth comes up in the centre and the child swipes it
// towards its partner. Quick answers score more and build a combo; a time bar runs the drill
// down; the score goes to the server, whose rewards the result box shows.
//
// Every time it reads is the game clock (GameData::NowMillis), so a script's swipe has an exact
// reaction time.
class KuangChangDrill : public GameScene {
  public:
    static constexpr int kBarTag = 3;
    static constexpr int kCountdownTag = 3000;
    static constexpr int kPlaceTag = 10;    // + place: 11 left .. 14 top
    static constexpr int kCentreTag = 100;  // + place of the partner
    static constexpr int kBuffZ = 100;
    static constexpr int kOverlayZ = 1000;
    static constexpr int kInstructionZ = 20;
    static constexpr float kCountdownFrame = 0.8f;
    static constexpr float kWipeTime = 0.5f;
    static constexpr float kFlyDistance = 116;
    static constexpr float kShowTime = 1.0f;  // the indicator, the popup and the combo label
    // The cover of each place, by place 1..4 (left, bottom, right, top).
    static int coverTag(SwipePlace place);

    bool init() override;
    std::string typeName() const override { return member_->screen; }

    void readxml(const std::string& file, const std::string& key);
    void Gamestart();
    void shuoming();
    void shuomingclick(engine::Ref* sender);
    void Gametime();
    void callback1();
    void addclocks();
    void action1(const std::string& picture, const engine::Vec2& at, int tag);
    void action2();
    void addother();
    void moveto(float dx, float dy, int tag, engine::Node* picture);
    void callback(engine::Node* picture);
    void callnext(engine::Node* picture);
    void lianji(float dt);
    void perfect(Answer::Grade grade);
    void addfen();
    void nowtime(float dt);
    void jiesuan();
    void ResultMessage(const GameReply& reply);
    void Buttonbreak(engine::Ref* sender);
    int random(int a, int b);
    int64_t currentTimeNow() const;
    // The body of the member's continuation after the extra-time offer.
    void extraTime();

    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    // What the drill stands at, for whoever watches it.
    const DrillMember& member() const { return *member_; }
    const DrillConfig& config() const { return config_; }
    int score() const { return score_; }
    int combo() const { return combo_; }
    int best() const { return best_; }
    bool running() const { return running_; }
    bool swipeAllowed() const { return swipeAllowed_; }
    float barPercent() const;
    // The set A index shown at place 1..4.
    int shownAt(SwipePlace place) const { return shown_[static_cast<int>(place) - 1]; }
    engine::Node* centrePicture() const { return waiting_.empty() ? nullptr : waiting_.front(); }
    // The picture and character drills' answers so far, one per turn: right at the first
    // swipe, right after a wrong one, or wrong when the time ran out after a wrong one.
    const std::vector<protocol::CharacterAnswer>& answers() const { return answers_; }
    // The character id of pair `index` (kuangchang.xml "PairIds"); 0 unknown.
    int pairId(int index) const { return pairIds_[static_cast<size_t>(index)]; }

  protected:
    explicit KuangChangDrill(int gameId);

  private:
    void buildHud();
    engine::Vec2 placePoint(SwipePlace place) const;
    engine::Vec2 centreOfPlay() const;
    void hidePopupLater();
    void clearTurn();
    // Pair `index` is due for review and not yet answered right in this drill.
    bool stillDue(int index) const;
    void bringInDuePairs(std::vector<int>& picked);

    const DrillMember* member_;
    DrillConfig config_;
    bool configUsable_ = false;
    std::string problem_;
    int shown_[4] = {0, 1, 2, 3};
    std::vector<engine::Node*> waiting_;  // children of this screen
    engine::Vec2 touchStart_;
    bool swipeAllowed_ = false;
    int64_t appearTime_ = 0;
    int64_t lastTouchEnd_ = 0;
    int score_ = 0;
    int lastPoints_ = 0;
    int combo_ = 0;
    bool comboShown_ = false;
    int best_ = 0;
    bool running_ = true;
    // A correct picture whose fly-off ended after the time ran out: not scored, and the turn
    // it belonged to is over.
    bool turnSpent_ = false;
    std::array<int, kDrillPictures> pairIds_ = {};
    std::array<bool, kDrillPictures> answeredRight_ = {};
    std::vector<protocol::CharacterAnswer> answers_;
    bool turnMissed_ = false;
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames_;
    engine::Sprite* instruction_ = nullptr;
    engine::ProgressTimer* bar_ = nullptr;
    engine::Label* scoreLabel_ = nullptr;
    engine::Sprite* indicator_ = nullptr;
    engine::Label* comboLabel_ = nullptr;
    engine::Label* popup_ = nullptr;
};
