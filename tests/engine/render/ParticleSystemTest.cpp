/*
 * Checks particle systems from plist loading through emission to drawing and removal. Most counts
 * follow from rate times elapsed time, limited by the maximum, and the clock is advanced either by
 * update() directly or by whole director frames. Particle values may vary at random, so the tests
 * check bounds and single particles rather than exact pictures.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

class ParticleSystemTest : public RenderTest {};

TEST_F(ParticleSystemTest, ReadsTheParticlePlist) {
    ParticleSystem* snow = ParticleSystemQuad::create("snow.plist");
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(snow->getTotalParticles(), 50u);
    EXPECT_EQ(snow->getDuration(), ParticleSystem::kDurationInfinity);
    EXPECT_EQ(snow->getEmitterMode(), ParticleSystem::Mode::Gravity);
    EXPECT_EQ(snow->getGravity(), Vec2(0, -10));
    EXPECT_FLOAT_EQ(snow->getLife(), 2);
    EXPECT_FLOAT_EQ(snow->getLifeVar(), 0.5f);
    // This rate is read from the file: 50 particles over a life of 2 would give 25, the way burst
    // gets its rate below.
    EXPECT_FLOAT_EQ(snow->getEmissionRate(), 40);
    EXPECT_FLOAT_EQ(snow->getStartColorVar().a, 0.1f);
    EXPECT_FLOAT_EQ(snow->getEndColor().a, 0);
    EXPECT_EQ(snow->getPosition(), Vec2(160, 470));
    EXPECT_EQ(snow->getPosVar(), Vec2(160, 0));
    ASSERT_NE(snow->getTexture(), nullptr);
    EXPECT_EQ(snow->getTexture()->getPixelsWide(), 2);
    EXPECT_FALSE(snow->isBlendAdditive());

    ParticleSystem* burst = ParticleSystem::create("burst.plist");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getEmitterMode(), ParticleSystem::Mode::Radius);
    EXPECT_FLOAT_EQ(burst->getEmissionRate(), 10);  // maxParticles / life
    EXPECT_TRUE(burst->isBlendAdditive());
    EXPECT_EQ(burst->getTexture(), nullptr);
}

TEST_F(ParticleSystemTest, MissingOrMalformedPlistGivesNothingAndOneLogLine) {
    for (const char* file : {"nowhere.plist", "broken.plist", "sheet.plist"}) {
        Log::clearRecent();
        EXPECT_EQ(ParticleSystem::create(file), nullptr) << file;
        EXPECT_EQ(Log::recent().size(), 1u) << file;
    }
}

TEST_F(ParticleSystemTest, CountGrowsWhileRunningAndNeverPassesTheMaximum) {
    RefPtr<ParticleSystem> snow(ParticleSystem::create("snow.plist"));
    // Half a second at 40 a second gives 20 particles. Calling update() directly works without a
    // scene.
    snow->update(0.5f);
    EXPECT_EQ(snow->getParticleCount(), 20u);
    snow->resetSystem();
    EXPECT_EQ(snow->getParticleCount(), 0u);
    frame();
    EXPECT_EQ(snow->getParticleCount(), 0u);  // not in the running scene: no clock

    show(snow.get());
    size_t previous = 0, most = 0;
    for (int i = 0; i < 300; ++i) {
        frame();
        size_t n = snow->getParticleCount();
        // The shortest life is 2 - 0.5 = 1.5 s, so during the first second no particle can die and
        // the count may not fall.
        if (i < 60) {
            EXPECT_GE(n, previous) << i;
        }
        previous = n;
        most = std::max(most, n);
    }
    // 40 a second with lives around 2 s would keep about 80 alive, so the run must reach the
    // maximum of 50 and stop there.
    EXPECT_EQ(most, 50u);
    EXPECT_TRUE(snow->isActive());
    EXPECT_GT(renderer.trianglesDrawn(), 0u);
}

TEST_F(ParticleSystemTest, FiniteDurationStopsAndLiveParticlesRunOut) {
    ParticleSystem* burst = ParticleSystem::create("burst.plist");
    burst->setAutoRemoveOnFinish(true);
    Scene* scene = show(burst);
    // After 0.6 s emission is over but particles are still alive. 70 more frames let them die, and
    // the system then leaves the scene. `burst` may be gone by then, so only the scene is asked.
    for (int i = 0; i < 36; ++i) frame();
    EXPECT_FALSE(burst->isActive());
    EXPECT_GT(burst->getParticleCount(), 0u);
    for (int i = 0; i < 70; ++i) frame();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, FreeParticlesStayInTheWorldRelativeOnesFollowTheEmitter) {
    for (auto type : {ParticleSystem::PositionType::Free, ParticleSystem::PositionType::Relative}) {
        // Each round starts from a reset director, so the first emitter is no longer on screen.
        Director::getInstance()->reset();
        ParticleSystem* ps = ParticleSystem::createWithTotalParticles(5);
        ps->setPositionType(type);
        ps->setLife(10);
        // 60 a second is one particle per 1/60 s frame. Stopping after the first frame leaves
        // exactly one, and its life of 10 s carries it through the second.
        ps->setEmissionRate(60);
        ps->setStartSize(4);
        ps->setStartColor({1, 0, 0, 1});
        ps->setEndColor({1, 0, 0, 1});
        ps->setPosition(50, 50);
        show(ps);
        frame();
        ASSERT_EQ(ps->getParticleCount(), 1u);
        ps->stopSystem();
        ps->setPosition(150, 50);
        frame();
        bool free = type == ParticleSystem::PositionType::Free;
        // After the emitter moves, the particle must be at just one of the two places: the old one
        // if free, the new one if relative.
        EXPECT_EQ(at(50, 50).r == 255, free);
        EXPECT_EQ(at(150, 50).r == 255, !free);
    }
}

TEST_F(ParticleSystemTest, SnowFallsSlowlyFromAWideEmitterAtTheTopForEver) {
    ParticleSnow* snow = ParticleSnow::createWithTotalParticles(100);
    EXPECT_EQ(snow->getDuration(), ParticleSystem::kDurationInfinity);
    EXPECT_GE(snow->getPosition().y, 480);
    // A spread of 160 to either side covers the 320-point design width.
    EXPECT_FLOAT_EQ(snow->getPosVar().x, 160);
    show(snow);
    for (int i = 0; i < 600; ++i) frame();
    EXPECT_TRUE(snow->isActive());
    ASSERT_GT(snow->getParticleCount(), 0u);
    // After ten seconds each live particle must head down at less than 30 points a second and be
    // below where it started.
    for (const auto& p : snow->particles()) {
        EXPECT_LT(p.dir.y, 0);
        EXPECT_GT(p.dir.y, -30);
        EXPECT_LT(p.pos.y, p.startPos.y);
    }
}

}  // namespace
