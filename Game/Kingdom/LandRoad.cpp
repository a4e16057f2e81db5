#include "Kingdom/LandRoad.h"

#include "Kingdom/LandJson.h"

#include "core/Macros.h"
#include "scene/Sprite.h"

LandRoad* LandRoad::create(const rapidjson::Value& element)
{
    auto* road = new LandRoad();
    if (!road->init())
    {
        delete road;
        return nullptr;
    }
    road->loadFromJson(element);
    road->autorelease();
    return road;
}

void LandRoad::loadFromJson(const rapidjson::Value& element)
{
    const rapidjson::Value& id = LandJsonMember(element, "obstacleId");
    const rapidjson::Value& imageName = LandJsonMember(element, "imageName");
    if (!id.IsInt() || !imageName.IsString())
        ENGINE_ASSERT(false);
    miId = id.GetInt();
    msImageName = imageName.GetString();
    ApplyLandTransformation(this, element);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    mpSprite = engine::Sprite::createWithSpriteFrameName(msImageName);
    if (mpSprite == nullptr)
        return;
    mpSprite->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    mpSprite->setPosition(engine::Vec2(0.0f, 0.0f));
    addChild(mpSprite);
}
