/*
 * Plays animations on a sprite by stepping the director's clock by hand, then checks which frame
 * shows. The fixture cuts four frames from a strip and gives the sprite a fifth, the whole strip,
 * as its original. Each test sends one or more Animate actions through the sprite and reads the
 * result with shown(), which turns the displayed frame back into an index.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

class AnimationTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The strip is plain white, so no pixel could tell the frames apart. They differ only in
        // their rectangles, and shown() asks the sprite instead of the screen.
        Texture2D* t = solidTexture("strip", 40, 10, {255, 255, 255, 255});
        for (int i = 0; i < 4; ++i)
            frames.push_back(SpriteFrame::create(t, Rect(i * 10.f, 0, 10, 10)));
        original = SpriteFrame::create(t, Rect(0, 0, 40, 10));
        sprite = Sprite::createWithSpriteFrame(original.get());
        show(sprite);
    }
    // The fixture's own frame references go first, before the base class empties the caches and
    // drains the pool.
    void TearDown() override {
        frames.clear();
        original.reset();
        RenderTest::TearDown();
    }
    // `count` must not exceed the four frames made in SetUp, since the list is filled by plain
    // indexing.
    Animation* animation(size_t count, float delay) {
        std::vector<SpriteFrame*> list;
        for (size_t i = 0; i < count; ++i) list.push_back(frames[i].get());
        return Animation::createWithSpriteFrames(list, delay);
    }
    // The index of the frame the sprite shows, -1 for the original.
    int shown() const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (sprite->isFrameDisplayed(frames[i].get())) return static_cast<int>(i);
        return -1;
    }
    std::vector<RefPtr<SpriteFrame>> frames;
    RefPtr<SpriteFrame> original;
    Sprite* sprite = nullptr;
};

TEST_F(AnimationTest, ShowsFrameIAtITimesTheDelay) {
    Animation* anim = animation(3, 0.1f);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.3f);
    Animate* animate = Animate::create(anim);
    sprite->runAction(animate);
    struct Step {
        float dt;
        int frame;
    };
    // The clock stands at 0.05, 0.15, 0.25 and 0.35 s. The last is past the 0.3 s duration, so the
    // action has ended and the last frame stays.
    const Step steps[] = {{0.05f, 0}, {0.1f, 1}, {0.1f, 2}, {0.1f, 2}};
    for (const Step& s : steps) {
        frame(s.dt);
        EXPECT_EQ(shown(), s.frame);
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimationTest, LoopsRepeatThePassAndRestoringGivesBackTheOriginalFrame) {
    Animation* anim = animation(3, 0.1f);
    anim->setLoops(2);
    anim->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(anim);
    EXPECT_FLOAT_EQ(animate->duration(), 0.6f);
    sprite->runAction(animate);
    // 0.35 s is 0.05 s into the second pass, so frame 0 is back. The next checks fall at 0.45 s,
    // and at 0.65 s, after the 0.6 s total.
    frame(0.35f);
    EXPECT_EQ(shown(), 0);
    frame(0.1f);
    EXPECT_EQ(shown(), 1);
    frame(0.2f);
    EXPECT_EQ(shown(), -1);
    EXPECT_TRUE(sprite->isFrameDisplayed(original.get()));
}

TEST_F(AnimationTest, NegativeLoopsPlayForEver) {
    Animation* anim = animation(4, 0.25f);
    anim->setLoops(-1);
    sprite->runAction(Animate::create(anim));
    // 600 steps of 1/60 s make ten seconds, or ten whole passes of 4 x 0.25 s. The further 0.3 s
    // then lands in frame 1.
    for (int i = 0; i < 600; ++i) frame(rendertest::kFrame);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    frame(0.3f);
    EXPECT_EQ(shown(), 1);
}

TEST_F(AnimationTest, ClonesPlayTheSameFramesIndependently) {
    // This action is never run, only cloned, so the RefPtr keeps it alive across the frame between
    // the two clones.
    RefPtr<Animate> animate(Animate::create(animation(2, 0.5f)));
    Sprite* other = Sprite::createWithSpriteFrame(original.get());
    Director::getInstance()->getRunningScene()->addChild(other);
    sprite->runAction(animate->clone());
    frame(0.6f);
    other->runAction(animate->clone());
    // The first clone is now at 0.7 s and the second at 0.1 s; with a 0.5 s delay they must show
    // different frames.
    frame(0.1f);
    EXPECT_EQ(shown(), 1);
    EXPECT_TRUE(other->isFrameDisplayed(frames[0].get()));
}

}  // namespace
