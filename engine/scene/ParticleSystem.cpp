/*
 * Simulates a pool of particles: update births records at a steady rate, then ages and moves the
 * live ones and passes each to updateQuadWithParticle. Live records fill the front of one array,
 * from 0 to _particleCount - 1, and a death fills its gap with the last of them, so array order is
 * not age order. initWithTotalParticles has to run first, since it makes the array and resets
 * settings that initWithDictionary then overwrites. With a batch node, each record also carries
 * the number of its quad in the shared atlas, and that number travels with the particle when
 * records move.
 */
#include "scene/ParticleSystem.h"

#include "data/Base64.h"
#include "data/FileUtils.h"
#include "data/ZipUtils.h"
#include "director/Director.h"
#include "scene/ParticleBatchNode.h"
#include "textures/Image.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

namespace engine {

// The pool comes from calloc and goes back through free, so no constructor or destructor of
// Particle runs; a member that needs either cannot be added.
static_assert(std::is_trivially_copyable<Particle>::value, "records are moved as plain bytes");

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.29578f;

// In [-1, 1), from the standard generator so that tests can seed it.
float randomMinus1To1()
{
    return static_cast<float>(std::rand()) * 2.0f / 2147483648.0f - 1.0f;
}

float clamp01(float value)
{
    return std::min(std::max(value, 0.0f), 1.0f);
}

// A missing key reads as 0, and as an empty string in the text reader below, so a property list
// may leave settings out.
float number(const VariantMap& dictionary, const char* key)
{
    const auto found = dictionary.find(key);
    return found == dictionary.end() ? 0.0f : found->second.asFloat();
}

int integer(const VariantMap& dictionary, const char* key)
{
    const auto found = dictionary.find(key);
    return found == dictionary.end() ? 0 : found->second.asInt();
}

std::string text(const VariantMap& dictionary, const char* key)
{
    const auto found = dictionary.find(key);
    return found == dictionary.end() ? std::string() : found->second.asString();
}

Color4F colour(const VariantMap& dictionary, const std::string& prefix)
{
    return Color4F(number(dictionary, (prefix + "Red").c_str()), number(dictionary, (prefix + "Green").c_str()),
                   number(dictionary, (prefix + "Blue").c_str()), number(dictionary, (prefix + "Alpha").c_str()));
}

// Change per second that reaches `end` at the end of a life; a particle without life has none.
float perSecond(float start, float end, float timeToLive)
{
    // Going from 1 to 0 over 2 seconds gives -0.5. The test also keeps a life of 0 from putting an
    // infinity or NaN into the record.
    return timeToLive > 0.0f ? (end - start) / timeToLive : 0.0f;
}

// A texture name relative to the property list's directory; names with a directory of their
// own keep only their last component unless that directory is the list's.
std::string textureNameInDirectory(const std::string& name, const std::string& directory)
{
    // With the directory "fx/", both "star.png" and "art/star.png" become "fx/star.png". An empty
    // directory changes nothing, and an empty name stays empty, which sends loadTexture on to the
    // embedded image.
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos)
    {
        if (!directory.empty() && name.substr(0, slash + 1) != directory)
            return directory + name.substr(slash + 1);
        return name;
    }
    if (!directory.empty() && !name.empty())
        return directory + name;
    return name;
}

TextureCache* textureCache()
{
    Director* director = Director::getInstance();
    return director != nullptr ? director->getTextureCache() : nullptr;
}

} // namespace

// The batch node is a plain pointer that setBatchNode does not retain, so it is not released here.
ParticleSystem::~ParticleSystem()
{
    std::free(_particles);
    safeRelease(_texture);
}

// Like the three overrides after it, raises _transformSystemDirty, which stays up until an update
// runs to its end.
void ParticleSystem::setScaleX(float scaleX)
{
    _transformSystemDirty = true;
    Node::setScaleX(scaleX);
}

void ParticleSystem::setScaleY(float scaleY)
{
    _transformSystemDirty = true;
    Node::setScaleY(scaleY);
}

void ParticleSystem::setScale(float scale)
{
    _transformSystemDirty = true;
    Node::setScale(scale);
}

void ParticleSystem::setRotation(float rotation)
{
    _transformSystemDirty = true;
    Node::setRotation(rotation);
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

// Only the updates end here: the records keep their remaining life and go on from there when the
// node enters again.
void ParticleSystem::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

bool ParticleSystem::init()
{
    return initWithTotalParticles(150);
}

bool ParticleSystem::initWithTotalParticles(std::int32_t count)
{
    if (count < 0)
        return false;
    // One record more than asked for, because calloc may return null for a size of zero, and a
    // count of 0 would then look like a failed allocation.
    auto* particles = static_cast<Particle*>(std::calloc(static_cast<std::size_t>(count) + 1, sizeof(Particle)));
    if (particles == nullptr)
        return false;
    // Freed only after the new pool exists, so a failed call leaves the former particles in place.
    std::free(_particles);
    _particles = particles;
    _totalParticles = count;
    _allocatedParticles = count;
    _particleCount = 0;
    // calloc left each atlasIndex at 0, which would point all particles at the same quad.
    if (_batchNode != nullptr)
    {
        for (std::int32_t i = 0; i < count; ++i)
            _particles[i].atlasIndex = static_cast<std::uint32_t>(i);
    }
    _active = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _positionType = PositionType::FREE;
    _emitterMode = Mode::GRAVITY;
    _autoRemoveOnFinish = false;
    _transformSystemDirty = false;
    return true;
}

bool ParticleSystem::initWithFile(const std::string& filename)
{
    _plistFile = FileUtils::getInstance()->fullPathForFilename(filename);
    const VariantMap dictionary = FileUtils::getInstance()->getVariantMapFromFile(_plistFile);
    if (dictionary.empty())
        return false;
    const std::size_t slash = filename.rfind('/');
    // Taken from the name as the caller gave it, not from the resolved path: "fx/fire.plist" gives
    // "fx/", a bare name gives an empty directory.
    const std::string directory = slash == std::string::npos ? std::string() : filename.substr(0, slash + 1);
    return initWithDictionary(dictionary, directory);
}

bool ParticleSystem::initWithDictionary(const VariantMap& dictionary, const std::string& directory)
{
    if (!initWithTotalParticles(integer(dictionary, "maxParticles")))
        return false;

    const auto& d = dictionary;
    _configName = text(d, "configName");
    const bool configured = !_configName.empty();
    _angle = number(d, "angle");
    _angleVar = number(d, "angleVariance");
    _duration = number(d, "duration");
    // The factors are stored directly here; they are matched to the texture's alpha later, when
    // loadTexture calls setTexture.
    _blendFunc.src = configured ? static_cast<GLenum>(static_cast<unsigned int>(number(d, "blendFuncSource")))
                                : static_cast<GLenum>(integer(d, "blendFuncSource"));
    _blendFunc.dst = static_cast<GLenum>(integer(d, "blendFuncDestination"));
    _startColor = colour(d, "startColor");
    _startColorVar = colour(d, "startColorVariance");
    _endColor = colour(d, "finishColor");
    _endColorVar = colour(d, "finishColorVariance");
    _startSize = number(d, "startParticleSize");
    _startSizeVar = number(d, "startParticleSizeVariance");
    _endSize = number(d, "finishParticleSize");
    _endSizeVar = number(d, "finishParticleSizeVariance");
    // This moves the node itself. _sourcePosition, the offset initParticle adds to each birth
    // point, is a separate value.
    setPosition(number(d, "sourcePositionx"), number(d, "sourcePositiony"));
    _posVar = Vec2(number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey"));
    _startSpin = number(d, "rotationStart");
    _startSpinVar = number(d, "rotationStartVariance");
    _endSpin = number(d, "rotationEnd");
    _endSpinVar = number(d, "rotationEndVariance");

    const int emitterType = integer(d, "emitterType");
    // Checked before the cast, so that no other number becomes a Mode.
    if (emitterType != 0 && emitterType != 1)
        return false;
    _emitterMode = static_cast<Mode>(emitterType);
    // Only the chosen mode's settings are read. The other mode's keep their old values, which
    // initParticle and update do not use in this mode.
    if (_emitterMode == Mode::GRAVITY)
    {
        _gravity = Vec2(number(d, "gravityx"), number(d, "gravityy"));
        _speed = number(d, "speed");
        _speedVar = number(d, "speedVariance");
        _radialAccel = number(d, "radialAcceleration");
        _radialAccelVar = number(d, "radialAccelVariance");
        _tangentialAccel = number(d, "tangentialAcceleration");
        _tangentialAccelVar = number(d, "tangentialAccelVariance");
        const auto found = d.find("rotationIsDir");
        _rotationIsDir = found != d.end() && found->second.asBool();
    }
    else
    {
        // Files with a configuration name store these as whole numbers.
        auto read = [&](const char* key) {
            return configured ? static_cast<float>(integer(d, key)) : number(d, key);
        };
        // A particle starts at maxRadius and ends at minRadius.
        _startRadius = read("maxRadius");
        _startRadiusVar = number(d, "maxRadiusVariance");
        _endRadius = read("minRadius");
        _endRadiusVar = number(d, "minRadiusVariance");
        _rotatePerSecond = read("rotatePerSecond");
        _rotatePerSecondVar = number(d, "rotatePerSecondVariance");
    }
    // The life also sets the emission rate below, one that just keeps the pool full: 150 particles
    // living 3 seconds are born at 50 per second.
    _life = number(d, "particleLifespan");
    _lifeVar = number(d, "particleLifespanVariance");
    _positionType = static_cast<PositionType>(integer(d, "positionType"));

    // Without a lifetime the rate is endless: the system fills to its total at once.
    _emissionRate = _life != 0.0f ? static_cast<float>(_totalParticles) / _life
                                  : std::numeric_limits<float>::infinity();

    // A batched system is drawn with the texture of the batch's atlas, so it loads none of its
    // own.
    if (_batchNode != nullptr)
        return true;
    if (!loadTexture(d, directory))
        return false;

    // A multiplier on motion, not a flag: a missing key has to give 1, since 0 would hold
    // gravity-mode particles in place.
    const auto flipped = d.find("yCoordFlipped");
    _yCoordFlipped = flipped != d.end() ? flipped->second.asInt() : 1;
    return true;
}

// Tries the named file first, then the image embedded as Base64 text over compressed data. Without
// embedded data the result is true even if no texture was found, so success does not promise one.
bool ParticleSystem::loadTexture(const VariantMap& dictionary, const std::string& directory)
{
    _opacityModifyRGB = false;
    const std::string name = textureNameInDirectory(text(dictionary, "textureFileName"), directory);
    TextureCache* cache = textureCache();

    if (!name.empty() && cache != nullptr)
    {
        FileUtils* files = FileUtils::getInstance();
        // The notice for a missing file is off during this attempt, because the embedded image may
        // still serve; the previous setting is put back afterwards.
        const bool notify = files->isPopupNotify();
        files->setPopupNotify(false);
        Texture2D* texture = cache->addImage(name);
        files->setPopupNotify(notify);
        if (texture != nullptr)
        {
            setTexture(texture);
            return true;
        }
    }

    const std::string embedded = text(dictionary, "textureImageData");
    if (embedded.empty())
        return true;

    unsigned char* decoded = nullptr;
    const unsigned int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(embedded.data()),
                                                    static_cast<unsigned int>(embedded.size()), &decoded);
    if (decoded == nullptr)
        return false;
    unsigned char* inflated = nullptr;
    const std::int64_t inflatedLength = ZipUtils::inflateMemory(decoded, decodedLength, &inflated);
    // Each buffer is freed as soon as the next stage has read it and before that stage's result is
    // tested, so the early returns need no free of their own.
    std::free(decoded);
    if (inflated == nullptr)
        return false;

    auto* image = new Image();
    const bool decodedImage = image->initWithImageData(inflated, inflatedLength);
    std::free(inflated);
    if (!decodedImage)
    {
        image->release();
        return false;
    }
    if (cache != nullptr)
    {
        Texture2D* texture = cache->addImage(image, name);
        if (texture != nullptr)
            setTexture(texture);
    }
    image->release();
    return true;
}

bool ParticleSystem::addParticle()
{
    if (isFull())
        return false;
    // The first record past the live ones. Its atlasIndex is left alone, since it already names a
    // quad that no live particle uses.
    initParticle(_particles[_particleCount]);
    ++_particleCount;
    return true;
}

// Each setting becomes its base plus or minus up to its variance: an angle of 90 with a variance
// of 10 falls between 80 and 100. The draws share one std::rand sequence, so adding, removing or
// swapping one changes what a given seed produces from there on.
void ParticleSystem::initParticle(Particle& particle)
{
    // A life of 0 is allowed: when update births such a particle, the same call removes it before
    // a quad is written.
    particle.timeToLive = std::max(_life + _lifeVar * randomMinus1To1(), 0.0f);
    const float life = particle.timeToLive;

    particle.pos.x = _sourcePosition.x + _posVar.x * randomMinus1To1();
    particle.pos.y = _sourcePosition.y + _posVar.y * randomMinus1To1();

    Color4F start;
    // Both ends are clamped before the rate is taken, which keeps the line between them within 0
    // to 1; update itself does not clamp colours.
    start.r = clamp01(_startColor.r + _startColorVar.r * randomMinus1To1());
    start.g = clamp01(_startColor.g + _startColorVar.g * randomMinus1To1());
    start.b = clamp01(_startColor.b + _startColorVar.b * randomMinus1To1());
    start.a = clamp01(_startColor.a + _startColorVar.a * randomMinus1To1());
    Color4F end;
    end.r = clamp01(_endColor.r + _endColorVar.r * randomMinus1To1());
    end.g = clamp01(_endColor.g + _endColorVar.g * randomMinus1To1());
    end.b = clamp01(_endColor.b + _endColorVar.b * randomMinus1To1());
    end.a = clamp01(_endColor.a + _endColorVar.a * randomMinus1To1());
    particle.color = start;
    particle.deltaColor = Color4F(perSecond(start.r, end.r, life), perSecond(start.g, end.g, life),
                                  perSecond(start.b, end.b, life), perSecond(start.a, end.a, life));

    const float startSize = std::max(_startSize + _startSizeVar * randomMinus1To1(), 0.0f);
    particle.size = startSize;
    // The marker value is compared with the setting itself, before any variance. On a match the
    // size stays constant and one random draw is skipped.
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE)
    {
        particle.deltaSize = 0.0f;
    }
    else
    {
        const float endSize = std::max(_endSize + _endSizeVar * randomMinus1To1(), 0.0f);
        particle.deltaSize = perSecond(startSize, endSize, life);
    }

    const float startSpin = _startSpin + _startSpinVar * randomMinus1To1();
    const float endSpin = _endSpin + _endSpinVar * randomMinus1To1();
    particle.rotation = startSpin;
    particle.deltaRotation = perSecond(startSpin, endSpin, life);

    // Remembers where the emitter was at birth, in world space or in the parent's, so that update
    // can take out its movement since. Grouped particles leave startPos alone, as update does not
    // read it for them.
    if (_positionType == PositionType::FREE)
        particle.startPos = convertToWorldSpace(Vec2::ZERO);
    else if (_positionType == PositionType::RELATIVE)
        particle.startPos = _position;

    const float angle = (_angle + _angleVar * randomMinus1To1()) * kRadiansPerDegree;

    if (_emitterMode == Mode::RADIUS)
    {
        const float startRadius = _startRadius + _startRadiusVar * randomMinus1To1();
        const float endRadius = _endRadius + _endRadiusVar * randomMinus1To1();
        particle.radius = startRadius;
        particle.deltaRadius = _endRadius == START_RADIUS_EQUAL_TO_END_RADIUS
                                   ? 0.0f
                                   : perSecond(startRadius, endRadius, life);
        particle.angle = angle;
        // Despite the field's name this holds radians per second: a setting of 90 becomes about
        // 1.571, ready for the sine and cosine in update.
        particle.degreesPerSecond = (_rotatePerSecond + _rotatePerSecondVar * randomMinus1To1()) * kRadiansPerDegree;
        return;
    }

    const float speed = _speed + _speedVar * randomMinus1To1();
    particle.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
    particle.radialAccel = _radialAccel + _radialAccelVar * randomMinus1To1();
    particle.tangentialAccel = _tangentialAccel + _tangentialAccelVar * randomMinus1To1();
    // The minus turns atan2's counter-clockwise angle into the clockwise sense that Node uses: a
    // particle heading straight up gets -90. This replaces the start spin, but deltaRotation still
    // applies on top.
    if (_rotationIsDir)
        particle.rotation = std::atan2(particle.dir.y, particle.dir.x) * -kDegreesPerRadian;
}

// Only births stop. Live particles run out their lives in update, and with _autoRemoveOnFinish the
// last death then removes the node.
void ParticleSystem::stopSystem()
{
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0.0f;
}

void ParticleSystem::resetSystem()
{
    _active = true;
    _elapsed = 0.0f;
    // Ends the lives but leaves the count, so the next update removes each record in the usual
    // way, which also blanks its quad in a batch.
    for (std::int32_t i = 0; i < _particleCount; ++i)
        _particles[i].timeToLive = 0.0f;
}

void ParticleSystem::update(float dt)
{
    // The test for 0 guards the division below; with a rate of 0 the duration does not run either.
    if (_active && _emissionRate != 0.0f)
    {
        // Seconds per birth. At 50 per second this is 0.02, so a step of 0.05 gives two births and
        // carries 0.01 over. An endless rate makes it 0, and the loop then ends when addParticle
        // finds the pool full.
        const float rate = 1.0f / _emissionRate;
        // A pool that is full at the start of a step banks no time, so it does not build up a
        // burst of overdue births.
        if (_particleCount < _totalParticles)
        {
            _emitCounter += dt;
            while (_emitCounter > rate && addParticle())
                _emitCounter -= rate;
        }
        _elapsed += dt;
        if (_duration != DURATION_INFINITY && _duration < _elapsed)
            stopSystem();
    }

    _particleIdx = 0;
    Vec2 currentPosition = Vec2::ZERO;
    if (_positionType == PositionType::FREE)
        currentPosition = convertToWorldSpace(Vec2::ZERO);
    else if (_positionType == PositionType::RELATIVE)
        currentPosition = _position;

    while (_particleIdx < _particleCount)
    {
        Particle& p = _particles[_particleIdx];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f)
        {
            removeParticleAtCurrentIndex();
            if (_particleCount == 0 && _autoRemoveOnFinish && !_active)
            {
                unscheduleUpdate();
                // The parent may hold the last reference: nothing of this object is touched after.
                removeFromParentAndCleanup(true);
                return;
            }
            // The index stays put, because the former last particle may now sit in this slot and
            // still needs its step.
            continue;
        }

        if (_emitterMode == Mode::GRAVITY)
        {
            // The direction away from the emitter's origin. A particle exactly there has none, so
            // only gravity acts on it.
            Vec2 radial = Vec2::ZERO;
            if (p.pos.x != 0.0f || p.pos.y != 0.0f)
                radial = p.pos.getNormalized();
            // A quarter turn: (1, 0) becomes (0, 1). It has to be taken before the next line
            // scales radial, or the radial acceleration would multiply into it.
            const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
            radial = radial * p.radialAccel;
            p.dir += (radial + tangential + _gravity) * dt;
            const float flip = static_cast<float>(_yCoordFlipped);
            p.pos += p.dir * dt * flip;
        }
        else
        {
            // The position is rebuilt from angle and radius on each step, replacing whatever pos
            // held before.
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos.x = -std::cos(p.angle) * p.radius;
            p.pos.y = -std::sin(p.angle) * p.radius * static_cast<float>(_yCoordFlipped);
        }

        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(p.size + p.deltaSize * dt, 0.0f);
        p.rotation += p.deltaRotation * dt;

        // Subtracting the emitter's movement leaves the particle where it was born. If an
        // unrotated, unscaled emitter went from world x 100 to 130, a free particle with pos.x 5
        // gets 5 - 30 = -25, which is still world x 105.
        Vec2 position = p.pos;
        if (_positionType != PositionType::GROUPED)
            position = p.pos - (currentPosition - p.startPos);
        // The batch draws with its own transform, not this node's, so the node's offset has to go
        // into the point.
        if (_batchNode != nullptr)
            position += _position;

        updateQuadWithParticle(p, position);
        ++_particleIdx;
    }

    // Lowered only after the loop, so the flag is still up while updateQuadWithParticle runs.
    _transformSystemDirty = false;
    if (_visible && _batchNode == nullptr)
        postStep();
}

void ParticleSystem::removeParticleAtCurrentIndex()
{
    const std::int32_t last = _particleCount - 1;
    // Read before the copy overwrites it. With four live particles numbered 0 to 3, a death at
    // index 1 moves the record of quad 3 there, blanks quad 1 and leaves number 1 in slot 3.
    const std::uint32_t deadAtlasIndex = _particles[_particleIdx].atlasIndex;
    if (_particleIdx != last)
        _particles[_particleIdx] = _particles[last];
    if (_batchNode != nullptr)
    {
        _batchNode->disableParticle(_atlasIndex + static_cast<std::int32_t>(deadAtlasIndex));
        // The freed number goes to the slot that the next birth takes, so no two records ever
        // share a quad.
        _particles[last].atlasIndex = deadAtlasIndex;
    }
    --_particleCount;
}

// Does nothing here, so this class alone moves particles without producing quads.
void ParticleSystem::updateQuadWithParticle(Particle&, const Vec2&)
{
}

bool ParticleSystem::isBlendAdditive() const
{
    return _blendFunc == BlendFunc::ADDITIVE;
}

void ParticleSystem::setBlendAdditive(bool additive)
{
    if (additive)
        _blendFunc = BlendFunc::ADDITIVE;
    else if (_texture == nullptr || _texture->hasPremultipliedAlpha())
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    else
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

// The pointer is not retained, so the batch node has to stay alive for as long as it is set here.
void ParticleSystem::setBatchNode(ParticleBatchNode* batchNode)
{
    _batchNode = batchNode;
    if (batchNode == nullptr)
        return;
    // Numbers the whole pool, not just the live records, so that later births have a quad too.
    // With _atlasIndex at 100, record 3 stands for quad 103.
    for (std::int32_t i = 0; i < _allocatedParticles; ++i)
        _particles[i].atlasIndex = static_cast<std::uint32_t>(i);
}

void ParticleSystem::setTexture(Texture2D* texture)
{
    if (texture != _texture)
    {
        safeRetain(texture);
        safeRelease(_texture);
        _texture = texture;
    }
    // Runs even for an unchanged texture, because initWithDictionary may have stored new factors
    // directly.
    updateBlendFunc();
}

void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc)
{
    if (_blendFunc == blendFunc)
        return;
    _blendFunc = blendFunc;
    updateBlendFunc();
}

// Fits the blending to the texture's alpha. Premultiplied blending over a texture with straight
// alpha is replaced by the non-premultiplied kind, so _blendFunc may differ from what was set.
// _opacityModifyRGB ends up true only when both blending and texture are premultiplied; without a
// texture nothing changes.
void ParticleSystem::updateBlendFunc()
{
    if (_texture == nullptr)
        return;
    _opacityModifyRGB = false;
    if (_blendFunc != BlendFunc::ALPHA_PREMULTIPLIED)
        return;
    if (_texture->hasPremultipliedAlpha())
        _opacityModifyRGB = true;
    else
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

} // namespace engine
