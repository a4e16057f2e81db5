#include "Shop/InAppTableXPCell.h"

#include "Config/InAppDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "UI/KVCounter.h"
#include "UI/MathHelper.h"

#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>

namespace {

constexpr unsigned int kRimMargin = 8;

} // namespace

bool InAppTableXPCell::FillContents()
{
    if (!InAppTableCell::FillContents())
        return false;
    if (mpTitle != nullptr)
    {
        mpTitle->setString(FormatTimeLeft(GetOffer()->GetContents().front().miAmount, false, true, false));
        mpTitle->setScale(0.9f);
        mpTitle->setPositionY(mpTitle->getPositionY() + 5);
    }
    if (mpDescription != nullptr)
    {
        if (const LocalisationManager* texts = LocalisationManager::GetInstance())
            texts->ApplyFontStyle(mpDescription, 6);
        // The room ends at the card's edge, where the frame's rim is drawn: the lines wrap a rim's
        // width short of it on either side, about the same centre.
        const unsigned int width = mpDescription->getMaxLineWidth();
        if (width > 2 * kRimMargin)
            mpDescription->setMaxLineWidth(width - 2 * kRimMargin);
    }
    return true;
}
