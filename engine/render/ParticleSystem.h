/*
 * Declares an emitter node that holds its live particles by value in one vector, next to the
 * settings that describe how particles start and change. Most setters only store a number, so they
 * do not touch the copies that live particles already carry; gravity, blending and the texture are
 * instead kept once for the whole emitter. Random values come from a single engine owned by the
 * emitter, so the order of draws is part of its state. The subclasses add no data, only their own
 * creators, type names and setup.
 */
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A particle emitter simulated on the scheduler's clock (its update runs while it is in the
// running scene). Angles in degrees, counter-clockwise from +x; sizes in points; colours 0..1.
class ParticleSystem : public Node {
  public:
    // Decides which group of fields in Particle and in the settings counts: velocity and
    // accelerations, or angle and radius. Both groups are present at once, so changing the mode
    // needs no new storage, but setEmitterMode() does not convert live particles either.
    enum class Mode { Gravity, Radius };
    // Free: particles live in world space and stay where they were born when the emitter
    // moves. Relative and Grouped: they move with the emitter.
    enum class PositionType { Free, Relative, Grouped };
    // A marker rather than a number of seconds. -1 is exact in a float, so comparing with == is
    // reliable.
    static constexpr float kDurationInfinity = -1;
    // A marker, not a size in points. getEndSize() returns it raw, so check for it before doing
    // arithmetic with the result.
    static constexpr float kStartSizeEqualToEndSize = -1;
    // The same kind of marker for the radius; getEndRadius() also returns it unchanged.
    static constexpr float kStartRadiusEqualToEndRadius = -1;

    // Reads a particle plist (resolved through FileUtils); nullptr and one log line when it
    // is missing or malformed.
    static ParticleSystem* create(const std::string& plistFile);
    // An empty emitter with room for `count` particles; configure it with the setters.
    static ParticleSystem* createWithTotalParticles(unsigned count);

    std::string typeName() const override { return "ParticleSystem"; }
    std::string describePicture() const override { return plist_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;

    // Starts emitting again from nothing.
    void resetSystem();
    // Stops emitting; live particles run out their lives.
    void stopSystem();
    // False does not mean empty, since live particles may outlast emission. Check
    // getParticleCount() as well to know that nothing is left.
    bool isActive() const { return active_; }
    // The >= also covers a count above the limit: 250 live particles with a total of 200 is full.
    // With the default total of 0, an emitter without particles is already full.
    bool isFull() const { return particles_.size() >= total_; }
    size_t getParticleCount() const { return particles_.size(); }
    void setAutoRemoveOnFinish(bool r) { autoRemove_ = r; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    // Fixes the random sequence (tests and replays).
    void setRandomSeed(uint32_t seed) { rng_.seed(seed); }

    unsigned getTotalParticles() const { return total_; }
    void setTotalParticles(unsigned n);
    float getDuration() const { return duration_; }
    // Leaves elapsed_ as it is, so a change in mid-run does not restart the time already counted.
    void setDuration(float d) { duration_ = d; }
    Mode getEmitterMode() const { return mode_; }
    void setEmitterMode(Mode m) { mode_ = m; }
    PositionType getPositionType() const { return positionType_; }
    // Stores the type without converting live positions, so change it while there are no
    // particles. For a node merely shifted to (100, 50), world point (110, 50) is node point (10,
    // 0); the same numbers read in the other space land elsewhere.
    void setPositionType(PositionType p) { positionType_ = p; }
    const Vec2& getPosVar() const { return posVar_; }
    void setPosVar(const Vec2& v) { posVar_ = v; }
    float getLife() const { return life_; }
    void setLife(float v) { life_ = v; }
    float getLifeVar() const { return lifeVar_; }
    void setLifeVar(float v) { lifeVar_ = v; }
    float getAngle() const { return angle_; }
    void setAngle(float v) { angle_ = v; }
    float getAngleVar() const { return angleVar_; }
    void setAngleVar(float v) { angleVar_ = v; }
    float getEmissionRate() const { return emissionRate_; }
    void setEmissionRate(float v) { emissionRate_ = v; }

    float getStartSize() const { return startSize_; }
    void setStartSize(float v) { startSize_ = v; }
    float getStartSizeVar() const { return startSizeVar_; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    float getEndSize() const { return endSize_; }
    void setEndSize(float v) { endSize_ = v; }
    float getEndSizeVar() const { return endSizeVar_; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    const Color4F& getStartColorVar() const { return startColorVar_; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    const Color4F& getEndColorVar() const { return endColorVar_; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
    float getStartSpin() const { return startSpin_; }
    void setStartSpin(float v) { startSpin_ = v; }
    float getStartSpinVar() const { return startSpinVar_; }
    void setStartSpinVar(float v) { startSpinVar_ = v; }
    float getEndSpin() const { return endSpin_; }
    void setEndSpin(float v) { endSpin_ = v; }
    float getEndSpinVar() const { return endSpinVar_; }
    void setEndSpinVar(float v) { endSpinVar_ = v; }

    // Gravity mode
    const Vec2& getGravity() const { return gravity_; }
    void setGravity(const Vec2& g) { gravity_ = g; }
    float getSpeed() const { return speed_; }
    void setSpeed(float v) { speed_ = v; }
    float getSpeedVar() const { return speedVar_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    float getRadialAccel() const { return radialAccel_; }
    void setRadialAccel(float v) { radialAccel_ = v; }
    float getRadialAccelVar() const { return radialAccelVar_; }
    void setRadialAccelVar(float v) { radialAccelVar_ = v; }
    float getTangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccel(float v) { tangentialAccel_ = v; }
    float getTangentialAccelVar() const { return tangentialAccelVar_; }
    void setTangentialAccelVar(float v) { tangentialAccelVar_ = v; }

    // Radius mode
    float getStartRadius() const { return startRadius_; }
    void setStartRadius(float v) { startRadius_ = v; }
    float getStartRadiusVar() const { return startRadiusVar_; }
    void setStartRadiusVar(float v) { startRadiusVar_ = v; }
    float getEndRadius() const { return endRadius_; }
    void setEndRadius(float v) { endRadius_ = v; }
    float getEndRadiusVar() const { return endRadiusVar_; }
    void setEndRadiusVar(float v) { endRadiusVar_ = v; }
    float getRotatePerSecond() const { return rotatePerSecond_; }
    void setRotatePerSecond(float v) { rotatePerSecond_ = v; }
    float getRotatePerSecondVar() const { return rotatePerSecondVar_; }
    void setRotatePerSecondVar(float v) { rotatePerSecondVar_ = v; }

    // A borrowed pointer: the emitter keeps its own reference in texture_, and a caller that wants
    // to hold the texture longer needs one too.
    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* t) { texture_ = t; }
    bool isBlendAdditive() const { return additive_; }
    void setBlendAdditive(bool a) { additive_ = a; }

    // Self-contained values with no pointer back to the emitter, so the vector can copy and move
    // them freely. Changing quantities sit beside their rate of change, which lets each particle
    // follow its own course after the settings have changed.
    struct Particle {
        Vec2 pos;       // world (Free) or node space
        Vec2 startPos;  // where it was born, same space
        Color4F color;
        Color4F deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        // Starts at 0, so a default-built Particle has no life left until this is filled in.
        float timeToLive = 0;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    // A view of the live vector, not a snapshot. Adding or removing particles can invalidate
    // references and iterators into it, so copy whatever must outlast an update.
    const std::vector<Particle>& particles() const { return particles_; }

  protected:
    // Protected so that outside code goes through the static creators while subclasses can still
    // be built on top.
    ParticleSystem() = default;
    bool initWithDictionaryFile(const std::string& plistFile);
    // Takes the node-to-world transform because a Free particle's position is stored in world
    // space from birth, while the other types stay in node space.
    void addParticle(const AffineTransform& toWorld);
    // Uniform in [-1, 1). A setting computed as base + variance * random11() therefore spreads
    // evenly to both sides: life 2 with variance 0.5 gives 1.5 up to 2.5. Each call advances rng_,
    // so adding, dropping or reordering calls changes everything a given seed produces afterwards.
    float random11() { return dist_(rng_); }

    std::string plist_;
    std::vector<Particle> particles_;
    unsigned total_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    // The fixed seed gives every new emitter the same sequence, so two with equal settings draw
    // equal numbers unless one is reseeded.
    std::mt19937 rng_{12345};
    // The standard fixes the output of mt19937 but not how this distribution maps it to floats, so
    // a seed's sequence may differ between standard libraries.
    std::uniform_real_distribution<float> dist_{-1.0f, 1.0f};

    float duration_ = kDurationInfinity;
    Mode mode_ = Mode::Gravity;
    PositionType positionType_ = PositionType::Free;
    Vec2 posVar_;
    float life_ = 1, lifeVar_ = 0;
    float angle_ = 0, angleVar_ = 0;
    float emissionRate_ = 0;
    float startSize_ = 1, startSizeVar_ = 0, endSize_ = kStartSizeEqualToEndSize, endSizeVar_ = 0;
    // The variances are spelled out as zero in all four channels, alpha included, so a new emitter
    // has no colour spread whatever Color4F's own default is.
    Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = kStartRadiusEqualToEndRadius,
          endRadiusVar_ = 0, rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;
    RefPtr<Texture2D> texture_;
    bool additive_ = false;
};

// The quad-drawing particle system; the only kind there is, named for callers that ask for it.
class ParticleSystemQuad : public ParticleSystem {
  public:
    // Static functions are not virtual, so each class declares its own creator to return its own
    // type; this one hides the base's.
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* createWithTotalParticles(unsigned count);
    std::string typeName() const override { return "ParticleSystemQuad"; }

  protected:
    ParticleSystemQuad() = default;
};

// Snow: a wide emitter along the top of the window, flakes falling slowly, for ever.
class ParticleSnow : public ParticleSystemQuad {
  public:
    // Hides the inherited create(plistFile) as well: name lookup stops at this class, so
    // ParticleSnow::create with a file name does not compile.
    static ParticleSnow* create();
    static ParticleSnow* createWithTotalParticles(unsigned count);
    std::string typeName() const override { return "ParticleSnow"; }

  private:
    // Private where the parents' constructors are protected, so only this class's own functions
    // can build one.
    ParticleSnow() = default;
    void setUpSnow(unsigned count);
};

}  // namespace engine
