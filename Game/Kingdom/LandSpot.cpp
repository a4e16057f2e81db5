/*
 * Builds a map node from a land file element: create initialises it, reads the element, then hands
 * it to the autorelease pool.
 */
#include "Kingdom/LandSpot.h"

#include "Kingdom/LandJson.h"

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
    mpSprite = LoadLandPicture(this, element, "id", miId, msImageName);
}
