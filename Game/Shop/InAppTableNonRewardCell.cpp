/*
 * Fills a tile with a single icon, the offer's first picture, and with the offer's own text in the
 * description label. The title is hidden. The tile must have its size first, because the icon and
 * the preview's text are centred on its height.
 */
#include "Shop/InAppTableNonRewardCell.h"

#include "Config/InAppDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "UI/KVCounter.h"
#include "UI/MathHelper.h"

#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>

namespace {

std::string localisedText(const std::string& key)
{
    const LocalisationManager* texts = LocalisationManager::GetInstance();
    return texts != nullptr ? texts->GetString(key) : key;
}

} // namespace

bool InAppTableNonRewardCell::FillContents()
{
    const InAppDefinition* offer = GetOffer();
    // An offer without pictures fails here, before the labels or the contents are touched.
    if (offer->GetPictureNames().empty())
        return false;
    if (mpTitle != nullptr)
        mpTitle->setVisible(false);
    if (mpDescription != nullptr)
        mpDescription->setString(localisedText(offer->GetTextKey()));
    engine::Node* icon = CreateContentIcon(offer->GetPictureNames().front());
    icon->setAnchorPoint(engine::Vec2(0, 0));
    mpContents->addChild(icon, 0, kFirstContentTag);
    mpContents->setContentSize(icon->getContentSize());
    mpContents->setPosition(engine::Vec2(17, (getContentSize().height - icon->getContentSize().height) / 2));
    return true;
}

void InAppTableNonRewardCell::PlaceDescription()
{
    if (mpDescription == nullptr || !mbPreview)
        return;
    const engine::Size size = getContentSize();
    // With the anchor at the right edge, x marks where the text ends, so it stops 8 short of the
    // tile's right side whatever its width.
    mpDescription->setAnchorPoint(engine::Vec2(1, 0));
    mpDescription->setPosition(engine::Vec2(size.width - 8, (size.height - mpDescription->getContentSize().height) / 2));
}
