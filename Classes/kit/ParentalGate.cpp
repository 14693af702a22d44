/*
 * Holds back an action until a button has been pressed without a break for kHoldSeconds. The
 * button's touch listener only sets or clears held_ and heldFor_; the per-frame tick adds up the
 * time, fills the ring and calls pass when the time is reached. The cross calls cancel instead.
 * Both ways out meet in close, which lets just one of the two callbacks run, and only after the
 * gate has left its parent.
 */
#include "kit/ParentalGate.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "GameScene/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/render/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TouchGroup.h"
#include "kit/Speech.h"

using namespace engine;

namespace kit {

namespace {
const char* const kVoice = "parental_gate";
const char* const kTitleText = "请家长来";
const char* const kLineText = "家长请按住圆圈两秒钟";
// The card's layout in design points of the phone (doubled on the large tablet), from the
// card's lower left corner; the card itself is 280 x 300.
const Vec2 kTitleAt{140, 262};
const Vec2 kLineAt{140, 224};
const Vec2 kHoldAt{140, 118};
constexpr float kHoldSide = 120;
constexpr float kRingRadius = 70;
constexpr float kRingWidth = 9;
const Vec2 kCancelAt{252, 270};
constexpr float kCancelSide = 44;
const Vec2 kSpeakerAt{40, 40};
// For a full ring, so each segment spans 5 degrees; a partly filled ring uses proportionally
// fewer.
constexpr int kRingSegments = 72;

float dev(float v) {
    return GameData::CountDevicePos(v);
}
Vec2 dev(const Vec2& v) {
    return {dev(v.x), dev(v.y)};
}
}  // namespace

// The ring around the hold button: a pale track, and over it the part held so far, clockwise
// from the top.
class HoldRing : public Node {
  public:
    std::string typeName() const override { return "HoldRing"; }
    // The clamp matters at the end of a hold: the last frame adds its whole dt, so the share
    // passed in can exceed 1.
    void setProgress(float p) { progress_ = std::clamp(p, 0.0f, 1.0f); }
    float progress() const { return progress_; }
    void setRadii(float inner, float outer) {
        inner_ = inner;
        outer_ = outer;
    }
    void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override {
        auto alpha = [opacity](int a) { return static_cast<uint8_t>(a * opacity); };
        arc(renderer, toWorld, 1.0f, Color4B{255, 255, 255, alpha(230)});
        if (progress_ > 0) arc(renderer, toWorld, progress_, Color4B{255, 150, 30, alpha(255)});
    }

  private:
    // Draws `part` of the ring as n flat quads between the two radii. Half a ring takes 36 of
    // them; a share of 0.01 gives 0.72, rounded up to 1, so the first moment of a hold already
    // shows.
    void arc(Renderer& renderer, const AffineTransform& toWorld, float part, Color4B colour) {
        const int n = std::max(1, static_cast<int>(std::ceil(kRingSegments * part)));
        std::vector<Vertex> v;
        v.reserve(static_cast<size_t>(n) * 6);
        auto at = [&](float angle, float r) {
            // Sine for x and cosine for y put angle 0 at the top and make growing angles run
            // clockwise.
            return Vertex{
                toWorld.apply({r * std::sin(angle), r * std::cos(angle)}), {0, 0}, colour};
        };
        const float full = 2 * std::numbers::pi_v<float> * part;
        for (int i = 0; i < n; ++i) {
            // The end of one quad is computed by the same formula as the start of the next, so
            // neighbours share their edge without a gap.
            float a0 = full * i / n, a1 = full * (i + 1) / n;
            Vertex p0 = at(a0, inner_), p1 = at(a0, outer_), p2 = at(a1, inner_),
                   p3 = at(a1, outer_);
            // Two triangles for each quad, sharing the edge p1 to p2; hence the six vertices
            // reserved per segment.
            v.insert(v.end(), {p0, p1, p2, p2, p1, p3});
        }
        renderer.drawTriangles(nullptr, v.data(), v.size());
    }
    float progress_ = 0;
    float inner_ = 0, outer_ = 0;
};

// Only a fully built gate is autoreleased; one whose initWith failed is still owned here and is
// deleted at once.
ParentalGate* ParentalGate::create(std::function<void()> passed, std::function<void()> cancelled) {
    auto* gate = new ParentalGate();
    if (gate->initWith(std::move(passed), std::move(cancelled))) {
        gate->autorelease();
        return gate;
    }
    delete gate;
    return nullptr;
}

// Looks among the scene's children by name. The cast turns a missing child, or one of another type
// under that name, into nullptr.
ParentalGate* ParentalGate::current() {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<ParentalGate*>(scene->getChildByName(kName)) : nullptr;
}

ParentalGate* ParentalGate::open(std::function<void()> passed, std::function<void()> cancelled) {
    // The callbacks of this second call are dropped: neither will run, and the open gate keeps its
    // own.
    if (ParentalGate* shown = current()) return shown;
    Scene* scene = Director::getInstance()->getRunningScene();
    // `cancelled` is copied, not moved, because it is still needed below when the gate cannot be
    // built.
    ParentalGate* gate = scene ? create(std::move(passed), cancelled) : nullptr;
    if (!gate) {
        if (cancelled) cancelled();
        return nullptr;
    }
    scene->addChild(gate, kZOrder);
    return gate;
}

// The dim, the title and the line may fail to build and the gate still opens; without the touch
// group, card, ring or either button it returns false and create gives nothing.
bool ParentalGate::initWith(std::function<void()> passed, std::function<void()> cancelled) {
    if (!Layer::init()) return false;
    passed_ = std::move(passed);
    cancelled_ = std::move(cancelled);
    setName(kName);
    const Size win = Director::getInstance()->getWinSize();
    // The dim is a child of its own so that it does not fade the card drawn over it.
    if (LayerColor* dim = LayerColor::create({0, 0, 0, 150}, win.width, win.height))
        addChild(dim, -1);

    widgets_ = ui::TouchGroup::create();
    if (!widgets_) return false;
    widgets_->setTouchPriority(kTouchPriority);
    widgets_->setClaimsEveryTouch(true);
    addChild(widgets_);

    auto* card = ui::ImageView::create("gate/bj.png");
    if (!card) return false;
    card->setName("gate_card");
    card->setPosition({win.width / 2, win.height / 2});
    widgets_->addWidget(card);

    if (Label* title = Label::create(kTitleText, "", dev(22))) {
        title->setColor(Color3B{150, 80, 20});
        title->setPosition(dev(kTitleAt));
        card->addChild(title, 1);
    }
    if (Label* line = Label::create(kLineText, "", dev(15))) {
        line->setColor(Color3B{60, 40, 20});
        line->setPosition(dev(kLineAt));
        card->addChild(line, 1);
    }

    ring_ = createAutoreleased<HoldRing>();
    if (!ring_) return false;
    ring_->setName("gate_ring");
    // The width is split evenly about the radius: 70 - 4.5 to 70 + 4.5 gives 65.5 to 74.5 design
    // points. The button reaches 60 from the same centre, so the ring stays clear of its sides.
    ring_->setRadii(dev(kRingRadius - kRingWidth / 2), dev(kRingRadius + kRingWidth / 2));
    ring_->setPosition(dev(kHoldAt));
    card->addChild(ring_, 1);

    hold_ = ui::Button::create("gate/hold.png", "gate/hold_on.png");
    if (!hold_) return false;
    hold_->setName(kHoldName);
    hold_->ignoreContentAdaptWithSize(false);
    hold_->setSize({dev(kHoldSide), dev(kHoldSide)});
    hold_->setPosition(dev(kHoldAt));
    // Only a press, a release and a cancelled touch change the hold; any other event leaves the
    // count running.
    hold_->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
        if (type == ui::TouchEventType::Began) {
            held_ = true;
            heldFor_ = 0;
        } else if (type == ui::TouchEventType::Ended || type == ui::TouchEventType::Canceled) {
            // Let go too soon: the ring empties and the hold starts again next time.
            held_ = false;
            heldFor_ = 0;
            ring_->setProgress(0);
        }
    });
    card->addChild(hold_, 2);

    auto* cross = ui::Button::create("gate/guanbi.png", "gate/guanbi_on.png");
    if (!cross) return false;
    cross->setName(kCancelName);
    cross->ignoreContentAdaptWithSize(false);
    cross->setSize({dev(kCancelSide), dev(kCancelSide)});
    cross->setPosition(dev(kCancelAt));
    cross->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
        if (type == ui::TouchEventType::Ended) cancel();
    });
    card->addChild(cross, 2);

    speech::sayWithSpeaker(card, dev(kSpeakerAt), {kVoice});
    return true;
}

void ParentalGate::onEnter() {
    Layer::onEnter();
    // On the game clock but not held by a pause: the gate often opens over a box that holds
    // the game.
    Director::getInstance()->addUnpausedTick(this, [this](float dt) { tick(dt); });
}

// The registered tick captures `this`, so it has to go whenever the gate leaves the scene, however
// that happens.
void ParentalGate::onExit() {
    Director::getInstance()->removeUnpausedTick(this);
    Layer::onExit();
}

float ParentalGate::progress() const {
    return ring_ ? ring_->progress() : 0;
}

void ParentalGate::tick(float dt) {
    if (!held_ || done_) return;
    heldFor_ += dt;
    // Half a second held gives 0.5 / 2 = 0.25, a quarter of the ring.
    ring_->setProgress(heldFor_ / kHoldSeconds);
    // A frame's rounding short of the full time still counts.
    if (heldFor_ >= kHoldSeconds - 1e-4f) pass();
}

void ParentalGate::pass() {
    close(passed_);
}

void ParentalGate::cancel() {
    close(cancelled_);
}

// `then` refers to passed_ or cancelled_. done_ is set first, so a later press of the cross or
// another tick cannot run a second callback.
void ParentalGate::close(std::function<void()>& then) {
    if (done_) return;
    done_ = true;
    // Removal may drop the last other reference; this one keeps the gate alive until the function
    // ends.
    RefPtr<ParentalGate> self(this);
    std::function<void()> next = std::move(then);
    // Leaves before the callback runs, so a callback that opens a gate gets a new one and not this
    // one back from current().
    if (parent_) removeFromParent();
    if (next) next();
}

}  // namespace kit
