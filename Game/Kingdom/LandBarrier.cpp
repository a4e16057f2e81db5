#include "Kingdom/LandBarrier.h"

#include "Foundation/SamAnimNode.h"
#include "Kingdom/LandJson.h"

#include "base/Macros.h"
#include "data/FileUtils.h"
#include "scene/Sprite.h"

LandBarrier* LandBarrier::create(const rapidjson::Value& element)
{
    auto* barrier = new LandBarrier();
    if (!barrier->init())
    {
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
    setCascadeOpacityEnabled(true);
    if (msImageName.find(".sam") != std::string::npos)
    {
        SamAnim::SamAnimNode* animation = SamAnim::SamAnimNode::Create(
            engine::FileUtils::getInstance()->fullPathForFilename("Animations/" + msImageName));
        if (animation != nullptr)
        {
            animation->PlaySection("01", true);
            animation->setPosition(engine::Vec2(getContentSize().width / 2, getContentSize().height / 2));
        }
        mpGraphic = animation;
    }
    else
    {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(msImageName);
        if (sprite != nullptr)
        {
            sprite->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
            sprite->setPosition(engine::Vec2(0.0f, 0.0f));
        }
        mpGraphic = sprite;
    }
    if (mpGraphic != nullptr)
        addChild(mpGraphic);
}
