#pragma once
#include <array>
#include <vector>

#include "arena/ArenaDrill.h"
#include "arena/DrillConfig.h"
#include "arena/DrillRules.h"
#include "protocol/Answers.h"

// The arena's swipe drills, one design for four members (DrillMember): four pictures stand at
// the left, bottom, right and top; a fifth comes up in the centre and the child swipes it
// towards its partner. Quick answers score more and build a combo. The life of the drill
// (instructions, countdown, time bar, extra time, result) is ArenaDrill's.
//
// Every time it reads is the game clock (GameData::NowMillis), so a script's swipe has an exact
// reaction time.
class KuangChangDrill : public ArenaDrill {
  public:
    static constexpr int kBarTag = 3;
    static constexpr int kPlaceTag = 10;    // + place: 11 left .. 14 top
    static constexpr int kCentreTag = 100;  // + place of the partner
    static constexpr int kInstructionZ = 20;
    static constexpr float kCountdownFrame = 0.8f;
    static constexpr float kWipeTime = 0.5f;
    static constexpr float kFlyDistance = 116;
    // A swipe that comes too soon is ignored, and the centre picture shakes so the child sees
    // it: a few points to the right, to the left and back, in kShakeTime.
    static constexpr int kShakeTag = 77;
    static constexpr float kShakeDistance = 6;
    static constexpr float kShakeTime = 0.2f;
    // The cover of each place, by place 1..4 (left, bottom, right, top).
    static int coverTag(SwipePlace place);

    bool init() override;
    std::string typeName() const override { return member_->screen; }

    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    // What the drill stands at, for whoever watches it.
    const DrillMember& member() const { return *member_; }
    const DrillConfig& config() const { return config_; }
    bool running() const { return running_; }
    bool swipeAllowed() const { return swipeAllowed_; }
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
    void beginPlay() override;
    void timeUp() override;
    void extraTimeStarted() override;
    std::vector<protocol::CharacterAnswer> resultAsked() override;

    // Reads the member's configuration from `key` of `file`.
    void readxml(const std::string& file, const std::string& key);
    // A new turn: four pictures at the places ("add clocks"), covered after a while in the
    // memory drills, then the centre picture.
    void addclocks();
    // A picture wiped in at `at`.
    void action1(const std::string& picture, const engine::Vec2& at, int tag);
    // The covers over the four places.
    void action2();
    // The centre picture ("add the other").
    void addother();
    // A swipe of (dx, dy) on the centre picture: it flies off to its partner or bounces back.
    void moveto(float dx, float dy, int tag, engine::Node* picture);
    // A right picture has flown off: scored, and the next turn.
    void callback(engine::Node* picture);
    // A bounced picture is back: it can be swiped again.
    void callnext(engine::Node* picture);
    // A swipe of `d` came while swiping is shut: the waiting centre picture shakes (unless it
    // is moving already, as in a bounce).
    void shakeTooSoon(const engine::Vec2& d);
    // "Combo": ends the combo once the centre picture has waited too long.
    void lianji(float dt);
    engine::Vec2 placePoint(SwipePlace place) const;
    engine::Vec2 centreOfPlay() const;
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
    bool comboShown_ = false;
    bool running_ = true;
    // A correct picture whose fly-off ended after the time ran out: not scored, and the turn
    // it belonged to is over.
    bool turnSpent_ = false;
    std::array<int, kDrillPictures> pairIds_ = {};
    std::array<bool, kDrillPictures> answeredRight_ = {};
    std::vector<protocol::CharacterAnswer> answers_;
    bool turnMissed_ = false;
};
