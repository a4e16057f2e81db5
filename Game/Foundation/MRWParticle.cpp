/*
 * Creates particle systems from a property list or from an existing system, and ties emission to
 * visibility. Both factories return an autoreleased object, so a caller that wants to keep it must
 * retain it or add it to a parent. Once a system exists, updateDisplayedOpacity stops or restarts
 * it by comparing the new displayed opacity with the last one.
 */
#include "Foundation/MRWParticle.h"

MRWParticle* MRWParticle::create(const std::string& path)
{
    auto* system = new MRWParticle();
    if (!system->initWithFile(path))
    {
        // Not yet autoreleased, so a failed system has to be deleted by hand.
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

MRWParticle* MRWParticle::createCopy(const MRWParticle* source)
{
    if (source == nullptr)
        return nullptr;
    auto* system = new MRWParticle();
    // The copy gets the same particle capacity, then its settings one by one. A setting missing
    // from this list would keep whatever value the initialisation gave it. The remembered opacity
    // is not copied and starts at 255.
    if (!system->initWithTotalParticles(source->getTotalParticles()))
    {
        delete system;
        return nullptr;
    }
    system->setTexture(source->getTexture());
    system->setBlendFunc(source->getBlendFunc());
    system->setPosition(source->getPosition());
    system->setPosVar(source->getPosVar());
    system->setDuration(source->getDuration());
    system->setLife(source->getLife());
    system->setLifeVar(source->getLifeVar());
    system->setAngle(source->getAngle());
    system->setAngleVar(source->getAngleVar());
    system->setStartSize(source->getStartSize());
    system->setStartSizeVar(source->getStartSizeVar());
    system->setEndSize(source->getEndSize());
    system->setEndSizeVar(source->getEndSizeVar());
    system->setStartColor(source->getStartColor());
    system->setStartColorVar(source->getStartColorVar());
    system->setEndColor(source->getEndColor());
    system->setEndColorVar(source->getEndColorVar());
    system->setStartSpin(source->getStartSpin());
    system->setStartSpinVar(source->getStartSpinVar());
    system->setEndSpin(source->getEndSpin());
    system->setEndSpinVar(source->getEndSpinVar());
    system->setEmissionRate(source->getEmissionRate());
    system->setPositionType(source->getPositionType());
    system->setEmitterMode(source->getEmitterMode());
    // The mode decides which group of parameters applies, so only the group of the source's mode
    // is read and written, after the copy has been switched to that mode.
    if (source->getEmitterMode() == Mode::GRAVITY)
    {
        system->setGravity(source->getGravity());
        system->setSpeed(source->getSpeed());
        system->setSpeedVar(source->getSpeedVar());
        system->setTangentialAccel(source->getTangentialAccel());
        system->setTangentialAccelVar(source->getTangentialAccelVar());
        system->setRadialAccel(source->getRadialAccel());
        system->setRadialAccelVar(source->getRadialAccelVar());
        system->setRotationIsDir(source->getRotationIsDir());
    }
    else
    {
        system->setStartRadius(source->getStartRadius());
        system->setStartRadiusVar(source->getStartRadiusVar());
        system->setEndRadius(source->getEndRadius());
        system->setEndRadiusVar(source->getEndRadiusVar());
        system->setRotatePerSecond(source->getRotatePerSecond());
        system->setRotatePerSecondVar(source->getRotatePerSecondVar());
    }
    system->autorelease();
    return system;
}

void MRWParticle::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    ParticleSystemQuad::updateDisplayedOpacity(parentOpacity);
    const std::uint8_t now = getDisplayedOpacity();
    // Going 255, 0, 128, 64 stops at 0, restarts at 128 and does nothing at 64. Partial fades
    // therefore never restart a system that other code has stopped, while one started during full
    // transparency is stopped again at the next update.
    if (now == 0)
        stopSystem();
    else if (mLastDisplayedOpacity == 0)
        resetSystem();
    // Stored last, since the test above needs the previous value.
    mLastDisplayedOpacity = now;
}
