/*
 * Builds one barrier node from its land file element: the id and picture name are read first, then
 * the transformation, then the picture and its sparkle are added as children. The barrier takes
 * its size from the picture, so everything after the picture depends on it.
 */
#include "Kingdom/LandBarrier.h"

#include "Foundation/MRWParticle.h"
#include "Foundation/SamAnimNode.h"
#include "Kingdom/LandJson.h"
#include "UI/ParticleTemplateCache.h"

#include "base/Macros.h"
#include "data/FileUtils.h"
#include "scene/Sprite.h"

LandBarrier* LandBarrier::create(const rapidjson::Value& element)
{
    auto* barrier = new LandBarrier();
    if (!barrier->init())
    {
        // Not yet autoreleased, so a failed init is undone by a direct delete.
        delete barrier;
        return nullptr;
    }
    barrier->loadFromJson(element);
    barrier->autorelease();
    return barrier;
}

void LandBarrier::loadFromJson(const rapidjson::Value& element)
{
    const rapidjson::Value& id = LandJsonMember(element, "id");
    const rapidjson::Value& imageName = LandJsonMember(element, "imageName");
    if (!id.IsInt() || !imageName.IsString())
        ENGINE_ASSERT(false);
    miId = id.GetInt();
    msImageName = imageName.GetString();
    ApplyLandTransformation(this, element);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Lets a fade of the barrier reach the picture and the sparkle, which are its children.
    setCascadeOpacityEnabled(true);
    if (msImageName.find(".sam") != std::string::npos)
    {
        SamAnim::SamAnimNode* animation = SamAnim::SamAnimNode::Create(
            engine::FileUtils::getInstance()->fullPathForFilename("Animations/" + msImageName));
        if (animation != nullptr)
            animation->PlaySection("01", true);
        mpGraphic = animation;
    }
    else
        mpGraphic = engine::Sprite::createWithSpriteFrameName(msImageName);
    // Without a picture the barrier keeps its id and transformation but gets no sparkle and no
    // size from here.
    if (mpGraphic == nullptr)
        return;
    mpGraphic->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    mpGraphic->setPosition(engine::Vec2(0.0f, 0.0f));
    addChild(mpGraphic);
    const engine::Size size = mpGraphic->getContentSize();
    // A barrier without its particle file still stands, only without the sparkle.
    mpParticle = CreateCachedParticle(GetParticleTemplateCache(), "Particles/land_barrier_01.plist");
    if (mpParticle != nullptr)
    {
        // Half the picture's size: 80 x 60 puts the sparkle at (40, 30).
        mpParticle->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        addChild(mpParticle, 1);
    }
    setContentSize(size);
}
