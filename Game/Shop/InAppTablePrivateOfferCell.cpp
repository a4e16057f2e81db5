#include "Shop/InAppTablePrivateOfferCell.h"

#include "Config/InAppDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "UI/KVCounter.h"
#include "UI/KVScaleBar.h"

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

InAppTablePrivateOfferCell* InAppTablePrivateOfferCell::create(InAppDefinition* offer, int storeState,
                                                               int descriptionStyle,
                                                               ITableCellDestructionListener* owner, float priceScale)
{
    if (offer == nullptr)
        return nullptr;
    auto* cell = new InAppTablePrivateOfferCell(owner);
    return Created(cell, cell->init(offer, SizeFor(offer), storeState, descriptionStyle, priceScale));
}

engine::Size InAppTablePrivateOfferCell::SizeFor(const InAppDefinition* offer)
{
    const bool narrow = offer->GetPictureNames().size() < 2 && offer->GetSecondPictureNames().size() < 3;
    return engine::Size(narrow ? 376 : 475, 350);
}

bool InAppTablePrivateOfferCell::FillContents()
{
    const InAppDefinition* offer = GetOffer();
    const auto& pictures = offer->GetPictureNames();
    const auto& extras = offer->GetSecondPictureNames();
    if (pictures.empty())
        return false;
    if (mpDescription != nullptr)
    {
        mpDescription->setMaxLineWidth(static_cast<unsigned>(kPriceButtonWidth));
        mpDescription->setString(localisedText(offer->GetTextKey()));
    }
    const auto& contents = offer->GetContents();
    const float W = getContentSize().width;
    const float backgroundWidth = FrameSize("store_ico_bg.png").width;
    const auto counterOn = [&contents, backgroundWidth](engine::Node* icon, std::size_t content) {
        if (content >= contents.size())
            return;
        if (KVCounter* counter = KVCounter::create(contents[content].miAmount, 0, 2))
        {
            counter->setAnchorPoint(engine::Vec2(1, 0));
            counter->setPosition(engine::Vec2(backgroundWidth, 8));
            icon->addChild(counter, 2);
        }
    };

    // The free extras form the bottom row under their heading.
    float rowStart = 17, tallestExtra = 0, labelHeight = 0, widest = 0;
    if (!extras.empty())
    {
        const float n = static_cast<float>(extras.size());
        const float total = (backgroundWidth + 6) * n;
        for (std::size_t i = 0; i < extras.size(); ++i)
        {
            engine::Node* icon = CreateContentIcon(extras[i]);
            icon->setAnchorPoint(engine::Vec2(0, 0));
            counterOn(icon, pictures.size() + i);
            icon->setPosition(engine::Vec2((W - total) / 2 + total / n * static_cast<float>(i), 17));
            mpContents->addChild(icon, 0, kFirstContentTag + static_cast<int>(pictures.size() + i));
            tallestExtra = std::max(tallestExtra, icon->getContentSize().height);
        }
        widest = total;
        const LocalisationManager* texts = LocalisationManager::GetInstance();
        if (engine::Label* heading = texts != nullptr ? texts->CreateLabel(localisedText("inapp_free_tools"), 4,
                                                                            engine::TextHAlignment::CENTER, 0)
                                                      : nullptr)
        {
            heading->setColor(engine::Color3B(97, 62, 34));
            heading->setAnchorPoint(engine::Vec2(0.5f, 0));
            heading->setPosition(engine::Vec2(W / 2, tallestExtra + 17 + 12));
            mpContents->addChild(heading);
            labelHeight = heading->getContentSize().height;
        }
        rowStart = tallestExtra + 17 + 12 + labelHeight + 12;
    }
    if (mpPriceButton != nullptr)
        mpPriceButton->setPositionY(rowStart + mpPriceButton->getContentSize().height / 2);

    const float space = mpPriceButton != nullptr ? mpPriceButton->getPositionX() - mpPriceButton->getContentSize().width / 2
                                                 : W - 8 - kPriceButtonWidth;
    const float m = static_cast<float>(pictures.size());
    const float total = (backgroundWidth + 6) * m;
    float tallestMain = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i)
    {
        engine::Node* icon = CreateContentIcon(pictures[i]);
        icon->setAnchorPoint(engine::Vec2(0, 0));
        counterOn(icon, i);
        icon->setPosition(engine::Vec2((space - total) / 2 + total / m * static_cast<float>(i), rowStart));
        mpContents->addChild(icon, 0, kFirstContentTag + static_cast<int>(i));
        tallestMain = std::max(tallestMain, icon->getContentSize().height);
    }
    widest = std::max(widest, total);
    mpContents->setPosition(engine::Vec2(0, 0));
    mpContents->setContentSize(engine::Size(widest, tallestMain + (extras.empty() ? 17 : tallestExtra + 17 + 6 + labelHeight + 6)));
    return true;
}

void InAppTablePrivateOfferCell::PlaceDescription()
{
    if (mpDescription == nullptr)
        return;
    const engine::Size size = getContentSize();
    mpDescription->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    mpDescription->setPosition(engine::Vec2(size.width - 8 - 91, (mbPreview ? 0.75f : 0.86f) * size.height));
    if (mpGlow != nullptr)
        mpGlow->setPosition(mpDescription->getPosition());
}
