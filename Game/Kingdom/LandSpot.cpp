#include "Kingdom/LandSpot.h"

#include "Kingdom/LandJson.h"

#include "core/Macros.h"
#include "scene/Sprite.h"

LandSpot* LandSpot::create(const rapidjson::Value& element)
{
    auto* spot = new LandSpot();
    if (!spot->init())
    {
        delete spot;
        return nullptr;
    }
    spot->loadFromJson(element);
    spot->autorelease();
    return spot;
}

void LandSpot::loadFromJson(const rapidjson::Value& element)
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
    mpSprite = engine::Sprite::createWithSpriteFrameName(msImageName);
    if (mpSprite == nullptr)
        return;
    mpSprite->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    mpSprite->setPosition(engine::Vec2(0.0f, 0.0f));
    addChild(mpSprite);
}
