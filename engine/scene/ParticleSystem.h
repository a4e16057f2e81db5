#pragma once

#include "data/Variant.h"
#include "math/Vec2.h"
#include "renderer/BlendFunc.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"
#include "text/Color4F.h"

#include <cstdint>
#include <string>

namespace engine {

class ParticleBatchNode;
class Texture2D;

// One particle slot. Records are plain bytes: they are allocated zeroed and copied over each
// other when a particle dies.
struct Particle
{
    Vec2 pos;      // relative to the emission origin
    Vec2 startPos;
    Color4F color;
    Color4F deltaColor; // per second
    float size;
    float deltaSize;
    float rotation;
    float deltaRotation;
    float timeToLive;
    std::uint32_t atlasIndex;

    // Gravity mode.
    Vec2 dir; // velocity
    float radialAccel;
    float tangentialAccel;

    // Radius mode.
    float angle;            // radians
    float degreesPerSecond; // radians per second, despite the name
    float radius;
    float deltaRadius;
};

// An emitter of short-lived textured squares, simulated every frame while the node runs. Its
// settings usually come from a particle property list. Angles are in degrees, lengths in
// points, times in seconds, colours 0..1. This class simulates; ParticleSystemQuad draws.
class ParticleSystem : public Node, public TextureProtocol
{
public:
    enum class Mode : std::int32_t
    {
        GRAVITY = 0,
        RADIUS = 1,
    };

    enum class PositionType : std::int32_t
    {
        FREE = 0,     // particles stay where they were emitted in the world
        RELATIVE = 1, // particles stay where they were emitted in the parent
        GROUPED = 2,  // particles move with the node
    };

    // `duration`, `startSize`, `endRadius`... value meaning "for ever" or "unchanged".
    static constexpr float DURATION_INFINITY = -1.0f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;

    ~ParticleSystem() override;

    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    using Node::setScale;
    void setScale(float scale) override;
    void setRotation(float rotation) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void setOpacityModifyRGB(bool opacityModifyRGB) override { _opacityModifyRGB = opacityModifyRGB; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    // 150 particles.
    bool init() override;

    // Writes the particle's quad at `_particleIdx`; `position` is in node space.
    virtual void updateQuadWithParticle(Particle& particle, const Vec2& position);
    // Runs after each update that moved particles; the quad system uploads its quads here.
    virtual void postStep() {}
    virtual void updateWithNoTime() { update(0.0f); }
    virtual bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    virtual void setAutoRemoveOnFinish(bool autoRemoveOnFinish) { _autoRemoveOnFinish = autoRemoveOnFinish; }

    // Gravity mode.
    virtual const Vec2& getGravity() const { return _gravity; }
    virtual void setGravity(const Vec2& gravity) { _gravity = gravity; }
    virtual float getSpeed() const { return _speed; }
    virtual void setSpeed(float speed) { _speed = speed; }
    virtual float getSpeedVar() const { return _speedVar; }
    virtual void setSpeedVar(float speedVar) { _speedVar = speedVar; }
    virtual float getTangentialAccel() const { return _tangentialAccel; }
    virtual void setTangentialAccel(float accel) { _tangentialAccel = accel; }
    virtual float getTangentialAccelVar() const { return _tangentialAccelVar; }
    virtual void setTangentialAccelVar(float accelVar) { _tangentialAccelVar = accelVar; }
    virtual float getRadialAccel() const { return _radialAccel; }
    virtual void setRadialAccel(float accel) { _radialAccel = accel; }
    virtual float getRadialAccelVar() const { return _radialAccelVar; }
    virtual void setRadialAccelVar(float accelVar) { _radialAccelVar = accelVar; }
    virtual bool getRotationIsDir() const { return _rotationIsDir; }
    virtual void setRotationIsDir(bool rotationIsDir) { _rotationIsDir = rotationIsDir; }

    // Radius mode.
    virtual float getStartRadius() const { return _startRadius; }
    virtual void setStartRadius(float radius) { _startRadius = radius; }
    virtual float getStartRadiusVar() const { return _startRadiusVar; }
    virtual void setStartRadiusVar(float radiusVar) { _startRadiusVar = radiusVar; }
    virtual float getEndRadius() const { return _endRadius; }
    virtual void setEndRadius(float radius) { _endRadius = radius; }
    virtual float getEndRadiusVar() const { return _endRadiusVar; }
    virtual void setEndRadiusVar(float radiusVar) { _endRadiusVar = radiusVar; }
    virtual float getRotatePerSecond() const { return _rotatePerSecond; }
    virtual void setRotatePerSecond(float degrees) { _rotatePerSecond = degrees; }
    virtual float getRotatePerSecondVar() const { return _rotatePerSecondVar; }
    virtual void setRotatePerSecondVar(float degrees) { _rotatePerSecondVar = degrees; }

    virtual bool isActive() const { return _active; }
    virtual bool isBlendAdditive() const;
    virtual void setBlendAdditive(bool additive);
    // Not retained.
    virtual ParticleBatchNode* getBatchNode() const { return _batchNode; }
    virtual void setBatchNode(ParticleBatchNode* batchNode);
    virtual std::int32_t getTotalParticles() const { return _totalParticles; }
    virtual void setTotalParticles(std::int32_t totalParticles) { _totalParticles = totalParticles; }
    Texture2D* getTexture() const override { return _texture; }
    // Retained; the blend function follows the texture's premultiplied state.
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    // Frees the old records and allocates `count` zeroed ones; false when memory runs out.
    virtual bool initWithTotalParticles(std::int32_t count);
    virtual void updateBlendFunc();

    // The property list found through the file utilities; false when it is missing or empty,
    // names an unknown emitter type or embeds a texture that does not decode.
    bool initWithFile(const std::string& filename);
    // `directory` ("" or ending in "/") is where the texture file name is looked up.
    bool initWithDictionary(const VariantMap& dictionary, const std::string& directory);

    // False when the system is full.
    bool addParticle();
    void initParticle(Particle& particle);
    // The emitter stops; live particles finish their lives.
    void stopSystem();
    // The emitter starts again; live particles die in the next update.
    void resetSystem();
    bool isFull() const { return _particleCount >= _totalParticles; }

    const std::string& getPlistFile() const { return _plistFile; }
    const std::string& getConfigName() const { return _configName; }
    float getElapsed() const { return _elapsed; }
    std::int32_t getParticleCount() const { return _particleCount; }
    // The live records; the first getParticleCount() are in use.
    const Particle* getParticles() const { return _particles; }
    std::int32_t getAllocatedParticles() const { return _allocatedParticles; }
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& position) { _sourcePosition = position; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& posVar) { _posVar = posVar; }
    float getLife() const { return _life; }
    void setLife(float life) { _life = life; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float lifeVar) { _lifeVar = lifeVar; }
    float getAngle() const { return _angle; }
    void setAngle(float angle) { _angle = angle; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float angleVar) { _angleVar = angleVar; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(Mode mode) { _emitterMode = mode; }
    float getStartSize() const { return _startSize; }
    void setStartSize(float size) { _startSize = size; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float sizeVar) { _startSizeVar = sizeVar; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float size) { _endSize = size; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float sizeVar) { _endSizeVar = sizeVar; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& color) { _startColorVar = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& color) { _endColorVar = color; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float spin) { _startSpin = spin; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float spinVar) { _startSpinVar = spinVar; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float spin) { _endSpin = spin; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float spinVar) { _endSpinVar = spinVar; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }
    std::int32_t getYCoordFlipped() const { return _yCoordFlipped; }
    void setYCoordFlipped(std::int32_t flipped) { _yCoordFlipped = flipped; }
    std::int32_t getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(std::int32_t index) { _atlasIndex = index; }
    bool isTransformSystemDirty() const { return _transformSystemDirty; }

protected:
    ParticleSystem() = default;

    // The particle at `_particleIdx` died: the last live one takes its slot.
    void removeParticleAtCurrentIndex();
    // Without a director there is no texture cache: the system then stays untextured.
    bool loadTexture(const VariantMap& dictionary, const std::string& directory);

    bool _blendAdditive = false;
    bool _autoRemoveOnFinish = false;
    std::string _plistFile;
    float _elapsed = 0.0f;
    Vec2 _gravity;
    float _speed = 0.0f;
    float _speedVar = 0.0f;
    float _tangentialAccel = 0.0f;
    float _tangentialAccelVar = 0.0f;
    float _radialAccel = 0.0f;
    float _radialAccelVar = 0.0f;
    bool _rotationIsDir = false;
    float _startRadius = 0.0f;
    float _startRadiusVar = 0.0f;
    float _endRadius = 0.0f;
    float _endRadiusVar = 0.0f;
    float _rotatePerSecond = 0.0f;
    float _rotatePerSecondVar = 0.0f;
    Particle* _particles = nullptr; // malloc-ed, `_allocatedParticles` long
    std::string _configName;
    float _emitCounter = 0.0f;
    std::int32_t _particleIdx = 0;
    ParticleBatchNode* _batchNode = nullptr; // not retained
    std::int32_t _atlasIndex = 0;
    bool _transformSystemDirty = false;
    std::int32_t _allocatedParticles = 0;
    bool _active = true;
    std::int32_t _particleCount = 0;
    float _duration = 0.0f;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life = 0.0f;
    float _lifeVar = 0.0f;
    float _angle = 0.0f;
    float _angleVar = 0.0f;
    Mode _emitterMode = Mode::GRAVITY;
    float _startSize = 0.0f;
    float _startSizeVar = 0.0f;
    float _endSize = 0.0f;
    float _endSizeVar = 0.0f;
    Color4F _startColor;
    Color4F _startColorVar;
    Color4F _endColor;
    Color4F _endColorVar;
    float _startSpin = 0.0f;
    float _startSpinVar = 0.0f;
    float _endSpin = 0.0f;
    float _endSpinVar = 0.0f;
    float _emissionRate = 0.0f;
    std::int32_t _totalParticles = 0;
    Texture2D* _texture = nullptr; // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = false;
    std::int32_t _yCoordFlipped = 1;
    PositionType _positionType = PositionType::FREE;
};

} // namespace engine
