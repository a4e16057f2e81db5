/*
 * Builds a road node from a JSON element, filling its id, image name and picture after init; a
 * failed init gives null.
 */
#include "Kingdom/LandRoad.h"

#include "Kingdom/LandJson.h"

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
    mpSprite = LoadLandPicture(this, element, "obstacleId", miId, msImageName);
}
