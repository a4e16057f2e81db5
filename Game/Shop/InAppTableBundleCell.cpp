/*
 * Fills a shop card with a row of picture icons, each with the amount of the content at the same
 * index, and places the description beside them. The InAppTableCell layouts call FillContents
 * first, once the labels and the contents node exist, then PlaceDescription, which measures the
 * text set by the first.
 */
#include "Shop/InAppTableBundleCell.h"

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

bool InAppTableBundleCell::FillContents()
{
    const InAppDefinition* offer = GetOffer();
    // False makes InitLayout, and so init, fail; the preview layout ignores it.
    if (offer->GetPictureNames().empty())
        return false;
    if (mpDescription != nullptr)
    {
        mpDescription->setMaxLineWidth(305);
        mpDescription->setString(localisedText(offer->GetTextKey()));
    }
    const float backgroundWidth = FrameSize("store_ico_bg.png").width;
    float width = 0, height = 0;
    const auto& pictures = offer->GetPictureNames();
    for (std::size_t i = 0; i < pictures.size(); ++i)
    {
        engine::Node* icon = CreateContentIcon(pictures[i]);
        icon->setAnchorPoint(engine::Vec2(0, 0));
        // On a 100 wide background three icons stand at x 0, 106 and 212, and the summed width
        // comes to 312.
        icon->setPosition(engine::Vec2((backgroundWidth + 6) * static_cast<float>(i), 0));
        // A picture beyond the contents has no amount to show.
        if (i < offer->GetContents().size())
            if (KVCounter* counter = KVCounter::create(offer->GetContents()[i].miAmount, 0, 2))
            {
                // Held by its lower right corner, so a longer amount grows to the left.
                counter->setAnchorPoint(engine::Vec2(1, 0));
                counter->setPosition(engine::Vec2(backgroundWidth, 8));
                icon->addChild(counter, 2);
            }
        // The tags must run without a gap: onTouchEnded stops at the first one missing.
        mpContents->addChild(icon, 0, kFirstContentTag + static_cast<int>(i));
        width += icon->getContentSize().width + (i > 0 ? 6 : 0);
        height = std::max(height, icon->getContentSize().height);
    }
    mpContents->setContentSize(engine::Size(width, height));
    mpContents->setPosition(engine::Vec2(17, (getContentSize().height - height) / 2));
    return true;
}

void InAppTableBundleCell::PlaceDescription()
{
    if (mpDescription == nullptr)
        return;
    const engine::Size size = getContentSize();
    const engine::Size text = mpDescription->getContentSize();
    if (mbPreview)
    {
        mpDescription->setAnchorPoint(engine::Vec2(1, 0));
        mpDescription->setPosition(engine::Vec2(size.width - 8, (size.height - text.height) / 2));
        if (mpGlow != nullptr)
            mpGlow->setPosition(engine::Vec2(size.width - 8 - text.width / 2, size.height / 2));
        return;
    }
    mpDescription->setAnchorPoint(engine::Vec2(1, 0.5f));
    // The middle of the space above the lowest 70 units: a height of 190 gives 70 + 60 = 130.
    mpDescription->setPosition(engine::Vec2(size.width - 8, 70 + (size.height - 70) / 2));
    if (mpGlow != nullptr && mpGlow->getContentSize().width > 0)
    {
        // Stretched to the text's width; the check above avoids dividing by zero.
        mpGlow->setScaleX(text.width / mpGlow->getContentSize().width);
        mpGlow->setPosition(engine::Vec2(size.width - 8 - text.width / 2, mpDescription->getPositionY()));
    }
}
