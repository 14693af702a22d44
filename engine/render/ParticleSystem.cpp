/*
 * Emits, moves and draws short-lived textured squares, set up from a plist, by a caller, or by the
 * snow preset. While the node is entered, update() gives birth to particles at the emission rate,
 * ages and moves them, and drops the dead ones; draw() turns the rest into one batch of triangles.
 * Gravity mode integrates a velocity, radius mode turns each particle around its birth point. Free
 * particles live in scene coordinates and stay behind when the node moves, the others live in the
 * node's space.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Plist.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {
// Angles are configured in degrees, while the maths functions take radians.
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The keys are "startColorRed" ... and "startColorVarianceRed" ...
Color4F readColor(const PlistValue& d, const std::string& prefix, const Color4F& fallback) {
    // Each channel falls back on its own, so a plist may name just one of the four.
    auto n = [&](const char* channel, float f) {
        return static_cast<float>(plistNumber(d, prefix + channel, f));
    };
    return {n("Red", fallback.r), n("Green", fallback.g), n("Blue", fallback.b),
            n("Alpha", fallback.a)};
}
}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* s = new ParticleSystem;
    if (!s->initWithDictionaryFile(plistFile)) {
        // Not autoreleased yet, so a failed system is deleted directly.
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(unsigned count) {
    auto* s = new ParticleSystem;
    s->setTotalParticles(count);
    s->autorelease();
    return s;
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* s = new ParticleSystemQuad;
    if (!s->initWithDictionaryFile(plistFile)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(unsigned count) {
    auto* s = new ParticleSystemQuad;
    s->setTotalParticles(count);
    s->autorelease();
    return s;
}

// The failures that return false come before any member is changed. A missing texture is only
// logged, and the system still loads.
bool ParticleSystem::initWithDictionaryFile(const std::string& plistFile) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (full.empty()) {
        Log::line("ParticleSystem: \"%s\" not found", plistFile.c_str());
        return false;
    }
    std::string xml;
    PlistValue d;
    std::string error;
    if (!FileUtils::readWholeFile(full, xml) || !parsePlist(xml, d, error) || !d.isDict()) {
        Log::line("ParticleSystem: \"%s\" is malformed: %s", plistFile.c_str(),
                  error.empty() ? "not a dict" : error.c_str());
        return false;
    }
    auto num = [&](const char* key, float fallback = 0) {
        return static_cast<float>(plistNumber(d, key, fallback));
    };
    // The negative default makes a missing key fail the same test as a zero.
    float maxParticles = num("maxParticles", -1);
    if (maxParticles <= 0) {
        Log::line("ParticleSystem: \"%s\" has no maxParticles", plistFile.c_str());
        return false;
    }
    plist_ = plistFile;
    setTotalParticles(static_cast<unsigned>(maxParticles));
    duration_ = num("duration", kDurationInfinity);
    mode_ = num("emitterType") == 1 ? Mode::Radius : Mode::Gravity;
    int posType = static_cast<int>(num("positionType"));
    // Any other value means Free. The birth, movement and drawing code tests for Free alone, so
    // Relative and Grouped behave alike there.
    positionType_ = posType == 1 ? PositionType::Relative
                                 : (posType == 2 ? PositionType::Grouped : PositionType::Free);
    angle_ = num("angle");
    angleVar_ = num("angleVariance");
    life_ = num("particleLifespan", 1);
    lifeVar_ = num("particleLifespanVariance");
    startSize_ = num("startParticleSize", 1);
    startSizeVar_ = num("startParticleSizeVariance");
    // Without the key the marker value stays, and addParticle() then computes no change of size.
    endSize_ = num("finishParticleSize", kStartSizeEqualToEndSize);
    endSizeVar_ = num("finishParticleSizeVariance");
    startColor_ = readColor(d, "startColor", {1, 1, 1, 1});
    startColorVar_ = readColor(d, "startColorVariance", {0, 0, 0, 0});
    // Start values serve as defaults for the end, so a plist without finish colours or an end
    // rotation changes them only by the variances.
    endColor_ = readColor(d, "finishColor", startColor_);
    endColorVar_ = readColor(d, "finishColorVariance", {0, 0, 0, 0});
    startSpin_ = num("rotationStart");
    startSpinVar_ = num("rotationStartVariance");
    endSpin_ = num("rotationEnd", startSpin_);
    endSpinVar_ = num("rotationEndVariance");
    // One key is enough to place the node, the missing one counting as 0; with neither, the
    // position is left alone.
    if (d.find("sourcePositionx") || d.find("sourcePositiony"))
        setPosition(num("sourcePositionx"), num("sourcePositiony"));
    posVar_ = {num("sourcePositionVariancex"), num("sourcePositionVariancey")};
    gravity_ = {num("gravityx"), num("gravityy")};
    speed_ = num("speed");
    speedVar_ = num("speedVariance");
    radialAccel_ = num("radialAcceleration");
    radialAccelVar_ = num("radialAccelVariance");
    tangentialAccel_ = num("tangentialAcceleration");
    tangentialAccelVar_ = num("tangentialAccelVariance");
    startRadius_ = num("maxRadius");
    startRadiusVar_ = num("maxRadiusVariance");
    endRadius_ = num("minRadius", kStartRadiusEqualToEndRadius);
    endRadiusVar_ = num("minRadiusVariance");
    rotatePerSecond_ = num("rotatePerSecond");
    rotatePerSecondVar_ = num("rotatePerSecondVariance");
    emissionRate_ = num("emissionRate", -1);
    // The default rate replaces particles as fast as they die: 100 particles living 4 seconds give
    // 25 births a second. A lifespan of 0 would divide by zero, so the count itself is used.
    if (emissionRate_ < 0) emissionRate_ = life_ > 0 ? maxParticles / life_ : maxParticles;
    const PlistValue* additive = d.find("blendAdditive");
    additive_ = (additive && additive->asBool()) || num("blendFuncDestination") == 1;

    if (const PlistValue* tex = d.find("textureFileName"); tex && !tex->asString().empty()) {
        const std::string& name = tex->asString();
        // A picture next to the plist wins over one found through the search paths. If the path
        // has no slash, rfind gives npos, adding 1 wraps to 0, and the directory part is empty.
        std::string beside = full.substr(0, full.rfind('/') + 1) + name;
        TextureCache* cache = TextureCache::getInstance();
        if (FileUtils::fileExists(beside))
            texture_ = cache->addImage(beside);
        else if (FileUtils::getInstance()->isFileExist(name))
            texture_ = cache->addImage(name);
        else
            Log::line("ParticleSystem: texture \"%s\" of \"%s\" not found; drawing plain squares",
                      name.c_str(), plistFile.c_str());
    }
    return true;
}

void ParticleSystem::setTotalParticles(unsigned n) {
    total_ = n;
    // Lowering the limit drops living particles at once, from the end of the list.
    if (particles_.size() > n) particles_.resize(n);
    particles_.reserve(n);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Updates run only between onEnter() and onExit(), so a system outside the running scene
    // stands still.
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Starts over with no particles, also after a stop; those still alive vanish at once.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// Only ends the births. Living particles go on in update() until their time is up.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

// Draws the random values of one particle and turns start and end pairs into rates per second, so
// update() needs only additions. toWorld is used for Free particles alone; the caller passes the
// identity for the others.
void ParticleSystem::addParticle(const AffineTransform& toWorld) {
    float life = life_ + lifeVar_ * random11();
    // The rates below divide by life. The caller still counts this birth as spent.
    if (life <= 0) return;
    Particle p;
    p.timeToLive = life;
    Vec2 spread{posVar_.x * random11(), posVar_.y * random11()};
    if (positionType_ == PositionType::Free) {
        // startPos is the emitter's origin, from which gravity mode measures its radial direction,
        // while pos already includes the spread.
        p.startPos = toWorld.apply({0, 0});
        p.pos = toWorld.apply(spread);
    } else {
        p.pos = spread;
    }
    Color4F start{clamp01(startColor_.r + startColorVar_.r * random11()),
                  clamp01(startColor_.g + startColorVar_.g * random11()),
                  clamp01(startColor_.b + startColorVar_.b * random11()),
                  clamp01(startColor_.a + startColorVar_.a * random11())};
    Color4F end{clamp01(endColor_.r + endColorVar_.r * random11()),
                clamp01(endColor_.g + endColorVar_.g * random11()),
                clamp01(endColor_.b + endColorVar_.b * random11()),
                clamp01(endColor_.a + endColorVar_.a * random11())};
    p.color = start;
    // Alpha going from 1 to 0 over 4 seconds gives -0.25 a second.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};
    p.size = std::max(0.0f, startSize_ + startSizeVar_ * random11());
    if (endSize_ != kStartSizeEqualToEndSize) {
        float endSize = std::max(0.0f, endSize_ + endSizeVar_ * random11());
        p.deltaSize = (endSize - p.size) / life;
    }
    float spinStart = startSpin_ + startSpinVar_ * random11();
    float spinEnd = endSpin_ + endSpinVar_ * random11();
    p.rotation = spinStart;
    p.deltaRotation = (spinEnd - spinStart) / life;
    float a = (angle_ + angleVar_ * random11()) * kDegToRad;
    if (mode_ == Mode::Gravity) {
        float speed = speed_ + speedVar_ * random11();
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = radialAccel_ + radialAccelVar_ * random11();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * random11();
    } else {
        float r0 = startRadius_ + startRadiusVar_ * random11();
        // The marker value keeps the radius constant, and the end variance is then ignored.
        float r1 = endRadius_ == kStartRadiusEqualToEndRadius
                       ? r0
                       : endRadius_ + endRadiusVar_ * random11();
        p.radius = r0;
        p.deltaRadius = (r1 - r0) / life;
        p.angle = a;
        // Despite its name the field holds radians per second, as update() adds it straight to the
        // angle in radians.
        p.degreesPerSecond = (rotatePerSecond_ + rotatePerSecondVar_ * random11()) * kDegToRad;
        // Circles around the spread-out birth point.
        p.startPos = p.pos;
        p.pos = p.startPos + Vec2(std::cos(a), std::sin(a)) * r0;
    }
    particles_.push_back(p);
}

// Births come before movement, so a new particle is already moved by the full dt in the tick it is
// born.
void ParticleSystem::update(float dt) {
    if (active_) {
        if (emissionRate_ > 0 && particles_.size() < total_) {
            AffineTransform toWorld = positionType_ == PositionType::Free
                                          ? nodeToWorldTransform()
                                          : AffineTransform::identity();
            // Fractions carry over: 0.1 seconds at 25 a second adds 2.5, which makes two births
            // and leaves 0.5.
            emitCounter_ += dt * emissionRate_;
            while (particles_.size() < total_ && emitCounter_ >= 1) {
                addParticle(toWorld);
                // Subtracted even when addParticle() made nothing, which guarantees that the loop
                // ends.
                emitCounter_ -= 1;
            }
            // A full system does not save up births for later.
            if (particles_.size() >= total_) emitCounter_ = std::min(emitCounter_, 1.0f);
        }
        elapsed_ += dt;
        // Checked after the births, so the tick that passes the duration still emits.
        if (duration_ != kDurationInfinity && elapsed_ > duration_) stopSystem();
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, which avoids shifting the rest but does not keep
            // their order. The index stays put so that the moved particle is handled next, and p
            // must not be used after pop_back().
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (mode_ == Mode::Gravity) {
            Vec2 offset = p.pos - p.startPos;
            float len = offset.length();
            // A particle right at its origin has no direction, so both accelerations drop out
            // instead of dividing by zero.
            Vec2 radial = len > 1e-6f ? offset / len : Vec2();
            // The radial direction turned a quarter anticlockwise: (1, 0) becomes (0, 1).
            Vec2 tangential{-radial.y, radial.x};
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
            // The velocity changes first and the new one moves the particle; swapping the two
            // lines would alter the paths.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = p.startPos + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // A size that reaches 0 stays in the list until its time is up; draw() skips it.
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // Must stay last: leaving the parent may release the final reference to this node, and no
    // member may be touched after that.
    if (!active_ && particles_.empty() && autoRemove_ && parent_) removeFromParent();
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
    if (particles_.empty() || opacity <= 0) return;
    std::vector<Vertex> v;
    v.reserve(particles_.size() * 6);
    float tw = texture_ ? static_cast<float>(texture_->getPixelsWide()) : 0;
    float th = texture_ ? static_cast<float>(texture_->getPixelsHigh()) : 0;
    // Pixel coordinates for the corners lower left, lower right, upper left, upper right. Picture
    // rows run downwards, hence th for the lower pair.
    const Vec2 uv[4] = {{0, th}, {tw, th}, {0, 0}, {tw, 0}};
    // Free particles are kept in scene coordinates; they are taken back into the node's space
    // so that whatever the drawing adds on top (a transition moving the scene) applies too.
    AffineTransform place = toWorld;
    // When toWorld equals the node's own transform the two cancel out, and the stored scene
    // position is used as it is.
    if (positionType_ == PositionType::Free)
        place = toWorld.concat(nodeToWorldTransform().inverse());
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        Vec2 centre = place.apply(p.pos);
        float h = p.size / 2;
        float rad = -p.rotation * kDegToRad;  // rotation is clockwise
        float cs = std::cos(rad), sn = std::sin(rad);
        Vec2 corner[4] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
        // The added-up rates can overshoot slightly at the end of a life, and converting a float
        // outside the byte's range is undefined, so each channel is clamped first. Opacity scales
        // alpha only.
        Color4B c{static_cast<uint8_t>(clamp01(p.color.r) * 255),
                  static_cast<uint8_t>(clamp01(p.color.g) * 255),
                  static_cast<uint8_t>(clamp01(p.color.b) * 255),
                  static_cast<uint8_t>(clamp01(p.color.a) * opacity * 255)};
        Vertex q[4];
        for (int k = 0; k < 4; ++k) {
            Vec2 r{corner[k].x * cs - corner[k].y * sn, corner[k].x * sn + corner[k].y * cs};
            // Through the node's scale and rotation, without its translation.
            Vec2 w{toWorld.a * r.x + toWorld.c * r.y, toWorld.b * r.x + toWorld.d * r.y};
            q[k] = {centre + w, uv[k], c};
        }
        // Two triangles that share the diagonal from lower right to upper left.
        v.insert(v.end(), {q[0], q[1], q[2], q[2], q[1], q[3]});
    }
    if (!v.empty())
        renderer.drawTriangles(texture_.get(), v.data(), v.size(),
                               additive_ ? BlendMode::Additive : BlendMode::Alpha);
}

ParticleSnow* ParticleSnow::create() {
    return createWithTotalParticles(700);
}

ParticleSnow* ParticleSnow::createWithTotalParticles(unsigned count) {
    auto* s = new ParticleSnow;
    s->setUpSnow(count);
    s->autorelease();
    return s;
}

// Writes the settings straight into the members and leaves the rest as the class initialises them.
// The window size is read once, so a later change of it does not move the emitter.
void ParticleSnow::setUpSnow(unsigned count) {
    setTotalParticles(count);
    Size win = Director::getInstance()->getWinSize();
    duration_ = kDurationInfinity;
    mode_ = Mode::Gravity;
    // A slow fall: with speed 5 and pull 1, an average flake drops about 5 * 45 + 45 * 45 / 2 =
    // 1237 points in its 45 seconds, leaving the small sideways accelerations aside.
    gravity_ = {0, -1};
    speed_ = 5;
    speedVar_ = 1;
    radialAccelVar_ = 1;
    tangentialAccelVar_ = 1;
    angle_ = -90;
    angleVar_ = 5;
    // Born 10 points above the upper edge, so that flakes do not pop up in view; the spread below
    // is horizontal only.
    setPosition(win.width / 2, win.height + 10);
    posVar_ = {win.width / 2, 0};
    life_ = 45;
    lifeVar_ = 15;
    startSize_ = 10;
    startSizeVar_ = 5;
    endSize_ = kStartSizeEqualToEndSize;
    startColor_ = {1, 1, 1, 1};
    startColorVar_ = {0, 0, 0, 0};
    // White with alpha 0, so a flake fades evenly over its life while the marker above keeps its
    // size.
    endColor_ = {1, 1, 1, 0};
    endColorVar_ = {0, 0, 0, 0};
    // Births balance deaths at about the full count: 700 flakes over 45 seconds make roughly 15.6
    // a second. life_ must be set before this line.
    emissionRate_ = static_cast<float>(count) / life_;
}

}  // namespace engine
