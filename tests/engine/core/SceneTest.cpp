/*
 * Checks timed transitions between two scenes: when the swap happens, in which order the scenes
 * enter and leave, and when clocks and touches reach the new one. A replacement takes effect at
 * the end of a frame, so one frame brings the transition in and its duration is counted from the
 * next. The shared journal records the lifecycle order, and the touch-counting layers show what
 * the dispatcher delivers.
 */
#include <algorithm>

#include "engine/core/ActionsInterval.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace {
using namespace engine;
using coretest::director;
using coretest::Journal;
using coretest::JournaledScene;
using coretest::runFrames;

// A layer that counts the touches that reach it.
class TouchCounter : public Layer {
  public:
    static TouchCounter* create() { return createAutoreleased<TouchCounter>(); }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchMode(TouchMode::OneByOne);
        setTouchEnabled(true);
        return true;
    }
    // Returning true claims the touch for this layer.
    bool touchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// Holds both scenes and the transition as plain pointers without owning them, so they are usable
// just while the director or a scene still holds the object.
class TransitionTest : public coretest::CoreTest {
  protected:
    // Runs scene A, starts a 1.2 s transition to B and runs the frame that switches to it.
    void startTransition() {
        a = JournaledScene::create("A", journal);
        director()->runWithScene(a);
        runFrames(1);
        b = JournaledScene::create("B", journal);
        transition = TransitionScene::create(1.2f, b);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(transition, nullptr);
        director()->replaceScene(transition);
        runFrames(1);
        ASSERT_EQ(director()->getRunningScene(), transition);
    }
    // Sends a full press and release with the same id, so no touch stays down between calls.
    void touch(int id) {
        director()->getTouchDispatcher()->touchesBegan({{id, {10, 10}}});
        director()->getTouchDispatcher()->touchesEnded({{id, {10, 10}}});
    }
    JournaledScene* a = nullptr;
    JournaledScene* b = nullptr;
    TransitionScene* transition = nullptr;
};

TEST_F(TransitionTest, SwapsAfterItsDurationAndNotBefore) {
    startTransition();
    // 1.2 s is 72 frames. After 71 the transition is still running, and one more completes it.
    runFrames(71);
    EXPECT_EQ(director()->getRunningScene(), transition);
    EXPECT_LT(transition->progress(), 1.0f);
    runFrames(1);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_TRUE(b->isRunning());
}

TEST_F(TransitionTest, OldSceneLeavesAndNewSceneEntersInOrder) {
    startTransition();
    // At the start the old scene is only told that it is leaving, while the new one already
    // enters. The old scene's exit and the new one's ready wait for the end.
    EXPECT_EQ(journal, (Journal{"A.enter", "A.ready", "A.leaving", "B.enter"}));
    runFrames(72);
    EXPECT_EQ(journal,
              (Journal{"A.enter", "A.ready", "A.leaving", "B.enter", "A.exit", "B.ready"}));
    runFrames(1);
    EXPECT_EQ(JournaledScene::alive, 1);  // A is gone, B entered only once
    EXPECT_EQ(journal.size(), 6u);
}

// A screen switch while a transition is still running: the scene it was bringing in leaves
// properly (its touch delegates with it), whether the next scene comes plainly or by a
// transition of its own, and the old scene leaves once.
TEST_F(TransitionTest, ReplacedMidwayTheIncomingSceneLeavesProperly) {
    // Both rounds share one fixture, so the director and the journal are cleared by hand at the
    // start of each.
    for (bool byTransition : {false, true}) {
        SCOPED_TRACE(byTransition ? "by a transition" : "plainly");
        director()->reset();
        journal.clear();
        startTransition();
        // Held here so that the layer outlives B and its registration can still be asked about
        // afterwards.
        RefPtr<TouchCounter> counter(TouchCounter::create());
        b->addChild(counter.get());
        ASSERT_TRUE(director()->getTouchDispatcher()->isRegistered(
            static_cast<TargetedTouchDelegate*>(counter.get())));
        // Stops at frame 30 of 72, well before B could become ready.
        runFrames(30);
        JournaledScene* c = JournaledScene::create("C", journal);
        Scene* next = byTransition ? static_cast<Scene*>(TransitionScene::create(0.5f, c)) : c;
        director()->replaceScene(next);
        runFrames(1);
        // The first frame switches to the second transition. Its 0.5 s take 30 frames, and the
        // 31st is a margin.
        if (byTransition) runFrames(31);
        ASSERT_EQ(director()->getRunningScene(), c);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.exit"), 1);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "B.exit"), 1);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "B.ready"), 0);
        EXPECT_EQ(journal.back(), "C.ready");
        runFrames(1);
        EXPECT_EQ(JournaledScene::alive, 1);  // A and B are gone
        // B's layer left the dispatcher with it.
        EXPECT_FALSE(director()->getTouchDispatcher()->isRegistered(
            static_cast<TargetedTouchDelegate*>(counter.get())));
        touch(1);
        EXPECT_EQ(counter->began, 0);
    }
}

TEST_F(TransitionTest, NewSceneClockStartsOnlyAtTheEnd) {
    a = JournaledScene::create("A", journal);
    director()->runWithScene(a);
    runFrames(1);
    b = JournaledScene::create("B", journal);
    Node* mover = Node::create();
    b->addChild(mover);
    int ticks = 0;
    mover->schedule("t", [&](float) { ++ticks; });
    mover->runAction(MoveBy::create(0.5f, {30, 0}));
    director()->replaceScene(TransitionScene::create(1.2f, b));
    // One frame to switch plus 72 for the transition. B has entered long before, yet its timer and
    // action haven't advanced.
    runFrames(73);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(mover->getPositionX(), 0);
    // The 0.5 s move needs the full 30 frames from here, which shows that none of its time was
    // used up during the transition.
    runFrames(30);
    EXPECT_EQ(ticks, 30);
    EXPECT_NEAR(mover->getPositionX(), 30, 0.01f);
}

TEST_F(TransitionTest, TouchesWaitForTheEnd) {
    a = JournaledScene::create("A", journal);
    director()->runWithScene(a);
    RefPtr<TouchCounter> oldLayer = TouchCounter::create();  // outlives its scene
    a->addChild(oldLayer.get());
    runFrames(1);
    touch(1);
    EXPECT_EQ(oldLayer->began, 1);
    b = JournaledScene::create("B", journal);
    auto* newLayer = TouchCounter::create();
    b->addChild(newLayer);
    director()->replaceScene(TransitionScene::create(1.2f, b));
    runFrames(1);
    // Touch 2 falls at the start of the transition and touch 3 after 71 of its 72 frames; neither
    // layer gets them. Touch 4 comes after the swap and reaches the new layer alone.
    touch(2);
    runFrames(71);
    touch(3);
    EXPECT_EQ(oldLayer->began, 1);
    EXPECT_EQ(newLayer->began, 0);
    runFrames(1);
    touch(4);
    EXPECT_EQ(oldLayer->began, 1);
    EXPECT_EQ(newLayer->began, 1);
}

TEST_F(TransitionTest, RefusesBadScenesWithOneLine) {
    Scene* running = runScene();
    // The scene already running can't be its own successor. This call and the null one each return
    // null and log one line.
    EXPECT_EQ(TransitionScene::create(1, running), nullptr);
    EXPECT_EQ(TransitionScene::create(1, nullptr), nullptr);
    EXPECT_EQ(Log::recent().size(), 2u);
}

TEST_F(TransitionTest, FirstSceneCanArriveByTransition) {
    b = JournaledScene::create("B", journal);
    director()->runWithScene(TransitionScene::create(0.5f, b));
    // Running the first scene takes effect at once, so no switching frame is needed and 0.5 s is
    // exactly 30 frames.
    runFrames(30);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(journal, (Journal{"B.enter", "B.ready"}));
}

}  // namespace
