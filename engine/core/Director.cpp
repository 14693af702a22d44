#include "engine/core/Director.h"

#include <algorithm>
#include <climits>
#include <ctime>
#ifdef __GLIBC__
#include <malloc.h>  // malloc_trim, mallopt
#endif

#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"

namespace engine {

const char* resolutionPolicyName(ResolutionPolicy p) {
    switch (p) {
        case ResolutionPolicy::ExactFit:
            return "exact-fit";
        case ResolutionPolicy::NoBorder:
            return "no-border";
        case ResolutionPolicy::ShowAll:
            return "show-all";
    }
    return "?";
}

namespace {
// Pictures are large blocks that live as long as a screen (a full-screen one is 2.3 MiB).
// glibc raises its mmap threshold to the largest block freed so far, after which pictures come
// from the heap, and the holes they leave there raise the process's peak from visit to visit.
// At a fixed threshold every block above it is mapped on its own and handed back when freed.
void mapLargeBlocksApart() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
}  // namespace

Director* Director::getInstance() {
    static Director* director = [] {
        mapLargeBlocksApart();
        return new Director();  // lives until the process ends
    }();
    return director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      clockOrigin_(static_cast<int64_t>(time(nullptr))) {
    // The action manager is driven as a scheduler update keyed by its own address, so whoever
    // replaces the manager has to register it again, as reset() does.
    scheduler_->scheduleUpdate([this](float dt) { actionManager_->update(dt); },
                               actionManager_.get(), INT_MIN, false);
    updateViewport();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        Log::line("Director: runWithScene with no scene ignored");
        return;
    }
    if (running_ || next_) {
        // With a scene running or waiting, the switch is put off to the frame's usual point.
        replaceScene(scene);
        return;
    }
    scene->retain();
    next_ = scene;
    // The first scene shows at once, not at the end of a frame.
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        Log::line("Director: replaceScene with no scene ignored");
        return;
    }
    // Retained before the release, so queueing the scene that is already waiting does not free it.
    // Of two calls in one frame, the later scene wins.
    scene->retain();
    if (next_) next_->release();
    next_ = scene;
}

void Director::setNextScene() {
    Scene* incoming = next_;
    // Cleared before any scene callback runs: a replaceScene() from onExit() or onEnter() then
    // queues for the next switch and is not lost.
    next_ = nullptr;
    auto* runningTransition = dynamic_cast<TransitionScene*>(running_);
    bool newIsTransition = dynamic_cast<TransitionScene*>(incoming) != nullptr;
    // A transition replaced by anything but the scene it brings in was cut short: its old scene
    // leaves, and so does the scene it was bringing in, unless the new transition takes that one
    // as its own old scene.
    bool cutShort = runningTransition && incoming != runningTransition->inScene();
    if (running_) {
        if (cutShort) {
            Scene* stranded = runningTransition->abandon();
            if (!newIsTransition) {
                stranded->onExitTransitionDidStart();
                stranded->onExit();
                stranded->cleanup();
            }
        }
        // A plain scene giving way to a transition is not told to exit here; the director just
        // drops its own reference.
        if (!newIsTransition || cutShort) {
            running_->onExitTransitionDidStart();
            running_->onExit();
            // A transition hands its old scene over already told; the leaving scene's own
            // timers and actions end with it.
            running_->cleanup();
        }
        running_->release();
    }
    // running_ may already be freed here and is merely tested for null: the first scene replaces
    // nothing, so it does not count as settled.
    if (running_ && !newIsTransition) settled_ = true;
    running_ = incoming;
    // When a transition from A to B ends in B, this is skipped, as B was entered during the
    // transition; a cut to some C enters C.
    if (!runningTransition || newIsTransition || cutShort) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
}

void Director::pause() {
    paused_ = true;
}

void Director::addUnpausedTick(const void* key, std::function<void(float)> tick) {
    removeUnpausedTick(key);
    unpausedTicks_.emplace_back(key, std::move(tick));
}

void Director::removeUnpausedTick(const void* key) {
    std::erase_if(unpausedTicks_, [key](const auto& t) { return t.first == key; });
}

void Director::resume() {
    paused_ = false;
}

void Director::end() {
    ended_ = true;
}

void Director::setFrameSize(const Size& pixels) {
    frameSize_ = pixels;
    updateViewport();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Both sizes must stay positive because updateViewport() divides by them.
    if (width <= 0 || height <= 0) {
        Log::line("Director: design resolution %gx%g ignored", width, height);
        return;
    }
    designSize_ = {width, height};
    policy_ = policy;
    updateViewport();
}

// A 1280x960 frame with a 640x960 design gives scales 2 and 1. ShowAll takes 1, for a 640 wide
// viewport at x = 320; NoBorder takes 2, for a 1920 high viewport at y = -480.
void Director::updateViewport() {
    float sx = frameSize_.width / designSize_.width;
    float sy = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::ShowAll:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::NoBorder:
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::ExactFit:
            break;
    }
    scaleX_ = sx;
    scaleY_ = sy;
    float vw = designSize_.width * sx, vh = designSize_.height * sy;
    viewport_ = {(frameSize_.width - vw) / 2, (frameSize_.height - vh) / 2, vw, vh};
}

Size Director::getWinSizeInPixels() const {
    return {designSize_.width * contentScale_, designSize_.height * contentScale_};
}

Size Director::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NoBorder)
        return {frameSize_.width / scaleX_, frameSize_.height / scaleY_};
    return designSize_;
}

Vec2 Director::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NoBorder) {
        // For a 1280x960 frame and a 640x960 design at scale 2, 640x480 is visible and the origin
        // is (0, 240).
        Size v = getVisibleSize();
        return {(designSize_.width - v.width) / 2, (designSize_.height - v.height) / 2};
    }
    return {};
}

// Flips y, then takes off the viewport offset and the scale; convertToUI() undoes these steps in
// reverse order.
Vec2 Director::convertToGL(const Vec2& pixel) const {
    float yUp = frameSize_.height - pixel.y;
    return {(pixel.x - viewport_.origin.x) / scaleX_, (yUp - viewport_.origin.y) / scaleY_};
}

Vec2 Director::convertToUI(const Vec2& point) const {
    float x = viewport_.origin.x + point.x * scaleX_;
    float yUp = viewport_.origin.y + point.y * scaleY_;
    return {x, frameSize_.height - yUp};
}

void Director::purgeCachedData() {
    for (auto& hook : purgeHooks_) hook();
}

namespace {
// Gives the heap's free pages back to the system instead of holding them for a peak that may
// not come again.
void returnFreePages() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
}  // namespace

void Director::mainLoop(float dt) {
    if (ended_ || !animating_) return;
    scheduler_->runMainThreadQueue();
    if (!paused_) scheduler_->update(dt);
    if (!unpausedTicks_.empty()) {
        // A copy: a tick may add or remove ticks; one removed by an earlier one is not called.
        auto ticks = unpausedTicks_;
        for (auto& [key, tick] : ticks) {
            const void* k = key;
            if (std::any_of(unpausedTicks_.begin(), unpausedTicks_.end(),
                            [k](const auto& t) { return t.first == k; }))
                tick(dt);
        }
    }
    // Speech goes on under a pause box: it may be what the box says.
    AudioEngine::getInstance()->update(dt);
    if (next_) setNextScene();
    totalTime_ += dt;
    ++frames_;
    if (renderer_) drawScene();
    AutoreleasePool::instance().drain();
    if (settled_) {
        settled_ = false;
        for (auto& hook : settledHooks_) hook();
        // The screen that left has freed its pictures by now.
        returnFreePages();
    }
}

namespace {

// The first picture drawn that covers the whole design area: the screen's backdrop.
Node* backdropUnder(Node* node, const Rect& design) {
    if (!node->isVisible()) return nullptr;
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        if (Node* found = backdropUnder(children[i], design)) return found;
    if (!node->describePicture().empty() && node->getOpacity() == 255) {
        const Size& s = node->getContentSize();
        Rect r = node->nodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
        const float slack = 1;
        if (r.minX() <= design.minX() + slack && r.minY() <= design.minY() + slack &&
            r.maxX() >= design.maxX() - slack && r.maxY() >= design.maxY() - slack)
            return node;
    }
    for (; i < children.size(); ++i)
        if (Node* found = backdropUnder(children[i], design)) return found;
    return nullptr;
}

}  // namespace

void Director::drawBackdropInBars() {
    // The bars beside the design area, in design points (a frame wider than the design).
    float visibleW = frameSize_.width / scaleX_;
    float bar = (visibleW - designSize_.width) / 2;
    if (bar < 0.5f) return;
    Rect design(0, 0, designSize_.width, designSize_.height);
    Node* backdrop = backdropUnder(running_, design);
    if (!backdrop) return;
    // Each bar continues the backdrop's own edge: a thin strip at the design area's side,
    // stretched across the bar, so sky meets sky and grass meets grass with no object copied.
    // The backdrop alone is drawn, not what stands on it.
    const float strip = std::max(1.0f, designSize_.width * 0.02f);
    const float k = bar / strip;
    AffineTransform toWorld = backdrop->nodeToWorldTransform();
    float w = designSize_.width, h = designSize_.height;
    struct Side {
        Rect clip;
        AffineTransform stretch;
    };
    AffineTransform left, right;
    left.a = right.a = k;
    left.tx = -bar;              // the strip [0, strip] onto [-bar, 0]
    right.tx = w + bar - k * w;  // the strip [w - strip, w] onto [w, w + bar]
    // Stretched sideways, a tree or a ray at the edge would stand out as a sharp stripe: the
    // strip is drawn a few times a little higher and lower and averaged (each copy at 1/(n+1)
    // over the n before), which softens the stripes into the backdrop's colours.
    // The unshifted copy first, so that no row of the bar starts empty.
    constexpr int kCopies = 9;
    const float spread = h * 0.008f;
    for (const Side& side : {Side{Rect(-bar, 0, bar, h), left}, Side{Rect(w, 0, bar, h), right}}) {
        renderer_->pushClip(side.clip);
        for (int i = 0; i < kCopies; ++i) {
            AffineTransform shift = side.stretch;
            const int step = (i + 1) / 2;  // 0, 1, 1, 2, 2, ...
            shift.ty = spread * static_cast<float>(i % 2 ? step : -step);
            backdrop->draw(*renderer_, shift.concat(toWorld), 1.0f / static_cast<float>(i + 1));
        }
        // Shaded, so that the bars read as beyond the screen, where nothing is pressed.
        renderer_->fillRect(side.clip, Color4B{0, 0, 0, 72});
        renderer_->popClip();
    }
}

void Director::drawScene() {
    if (!renderer_) return;
    renderer_->beginFrame(clearColor_);
    if (running_) {
        drawBackdropInBars();
        // What lies beyond the design area (a wide map, a box flying in) stays off the bars.
        renderer_->pushClip(Rect(0, 0, designSize_.width, designSize_.height));
        running_->visit(*renderer_, AffineTransform::identity(), 1.0f);
        renderer_->popClip();
    }
    renderer_->endFrame();
}

void Director::reset() {
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    if (running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        running_->cleanup();
        running_->release();
        running_ = nullptr;
    }
    AutoreleasePool::instance().drain();
    touchDispatcher_.removeAll();
    keyDispatcher_.removeAll();
    accelDispatcher_.removeAll();
    scheduler_->unscheduleAll();
    scheduler_->clearMainThreadQueue();
    unpausedTicks_.clear();
    actionManager_ = std::make_unique<ActionManager>();
    scheduler_->scheduleUpdate([this](float dt) { actionManager_->update(dt); },
                               actionManager_.get(), INT_MIN, false);
    paused_ = false;
    settled_ = false;
    ended_ = false;
    animating_ = true;
    totalTime_ = 0;
    clockOrigin_ = static_cast<int64_t>(time(nullptr));
    frames_ = 0;
    AutoreleasePool::instance().drain();
}

}  // namespace engine
