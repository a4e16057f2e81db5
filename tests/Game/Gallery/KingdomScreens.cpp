// The kingdom's own nodes: its coat of arms at each size, bonus drops over a scene.
#include "Gallery.h"

#include "Config/BonusDropInfo.h"
#include "Config/Config.h"
#include "Progress/Profile.h"
#include "UI/BonusDrop.h"
#include "UI/CoatOfArms.h"
#include "UI/ExperienceDrop.h"

#include "scene/SpriteFrameCache.h"

namespace {

// The player's colours and crest as a player who chose them would have them.
void dressPlayersCrest()
{
    Profile* profile = Profile::GetInstance();
    profile->CoatLeftColor = {200, 40, 40};
    profile->CoatRightColor = {40, 80, 170};
    // The reference matters: CurrentCrest will point at an element of this collection, and an
    // element of a local copy would be gone once the function returns. With no crests defined,
    // CurrentCrest keeps its value.
    const auto& crests = Config::GetInstance()->GetCrestDefinitions();
    if (!crests.empty())
        profile->CurrentCrest = &crests.begin()->second;
}

} // namespace

// Up to eight coats in a grid: levels 1, 3, 5 and 6 from left to right, style 1 in the upper row
// and style 0 in the lower.
GALLERY_SCREEN("kingdom", "coat of arms, compact and full by level")
{
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/coatOfArms.plist");
    dressPlayersCrest();
    Profile* profile = Profile::GetInstance();
    const int levels[] = {1, 3, 5, 6};
    for (int i = 0; i < 4; ++i)
    {
        // The level is read from no argument of createWithStyle, so it goes into the shared
        // profile before the pair of coats is created.
        profile->KingdomLevel = levels[i];
        for (int style : {1, 0})
        {
            CoatOfArms* coat = CoatOfArms::createWithStyle(style);
            if (coat == nullptr)
                continue;
            coat->setPosition(screen.width * (0.15f + 0.23f * static_cast<float>(i)),
                              screen.height * (style == 1 ? 0.72f : 0.35f));
            screen.scene->addChild(coat, 10);
        }
    }
    // The profile is shared, so it is left at level 1 and not at 6, the loop's last value.
    profile->KingdomLevel = 1;
}

GALLERY_SCREEN("kingdom", "bonus drops bouncing and an amount floating")
{
    const int types[] = {BonusDropInfo::kCoins, BonusDropInfo::kRunes, BonusDropInfo::kInfluence,
                         BonusDropInfo::kExperience, BonusDropInfo::kPackage};
    for (int i = 0; i < 5; ++i)
    {
        // The five drops stand from 0.15 to 0.83 of the width; the same point goes into the drop's
        // info and its node position.
        const engine::Vec2 at(screen.width * (0.15f + 0.17f * static_cast<float>(i)), screen.height * 0.4f);
        BonusDrop* drop = BonusDrop::create(nullptr, new BonusDropInfo(types[i], 10, at, -1, false), 1);
        if (drop == nullptr)
            continue;
        drop->setPosition(at);
        screen.scene->addChild(drop, 10);
        drop->SetState(BonusDropState::Bounce);
    }
    // The icon constants also serve as numbers here, giving both amount and place: a kind of 1
    // shows 50 at half the width. Changing their values would move and relabel the amounts.
    for (int kind : {ExperienceDrop::kNoIcon, ExperienceDrop::kStarIcon, ExperienceDrop::kInfluenceIcon})
        if (ExperienceDrop* amount = ExperienceDrop::create(25 * (kind + 1), kind))
        {
            amount->setPosition(screen.width * (0.3f + 0.2f * static_cast<float>(kind)), screen.height * 0.7f);
            screen.scene->addChild(amount, 11);
        }
    screen.settle = 0.9f;
}
