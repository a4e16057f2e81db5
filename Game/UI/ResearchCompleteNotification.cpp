/*
 * Fills the herald's banner with a header above a row of the puzzle's picture and name, and turns
 * a tap into navigation. The banner keeps only the puzzle's id and looks the definition up when it
 * builds the content and again on a tap. If an almanac is on top, the tap switches its tab;
 * otherwise it closes the popups and asks for a new almanac. The select event is sent after either
 * path.
 */
#include "UI/ResearchCompleteNotification.h"

#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Progress/Profile.h"
#include "UI/AlmanacPopupData.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"

#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>

ResearchCompleteNotification* ResearchCompleteNotification::create(std::int32_t puzzleId)
{
    auto* banner = new ResearchCompleteNotification(puzzleId);
    if (!banner->initHerald())
    {
        delete banner;
        return nullptr;
    }
    banner->autorelease();
    return banner;
}

engine::Node* ResearchCompleteNotification::CreateContent()
{
    engine::Node* node = engine::Node::create();
    node->setCascadeOpacityEnabled(true);
    const Config* config = Config::GetInstance();
    // A missing configuration or an unknown id gives an empty node, not null.
    const PuzzleDefinition* puzzle = config == nullptr ? nullptr : config->GetPuzzleDefinition(miPuzzleId);
    if (puzzle == nullptr)
        return node;
    engine::Label* header = CreateMessageLabel(Localised("puzzle_info_researched"), 203);
    engine::Label* name = CreateMessageLabel(Localised(puzzle->msNameKey), 203);
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(puzzle->GetImageName());
    // An empty sprite stands in for a missing frame; its zero size lets the layout below run
    // unchanged.
    if (picture == nullptr)
        picture = engine::Sprite::create();
    if (header == nullptr || name == nullptr)
        return node;
    picture->setScale(0.3f);
    const engine::Size headerSize = header->getContentSize();
    const engine::Size nameSize = name->getContentSize();
    const float pictureWidth = picture->getContentSize().width * 0.3f;
    const float pictureHeight = picture->getContentSize().height * 0.3f;
    // The content size ignores the scale, hence the factor above. A 200 x 200 picture counts as 60
    // x 60; with a name 80 wide the row is 142. Under a header 180 wide the row starts at 19, the
    // picture's centre is at 49 and the name's at 121.
    const float rowWidth = pictureWidth + 2.0f + nameSize.width;
    const float width = std::max(rowWidth, headerSize.width);
    const float rowLeft = (width - rowWidth) * 0.5f;
    picture->setPosition(rowLeft + pictureWidth * 0.5f, pictureHeight * 0.5f);
    name->setPosition(rowLeft + pictureWidth + 2.0f + nameSize.width * 0.5f, pictureHeight * 0.5f);
    header->setPosition(width * 0.5f, pictureHeight + headerSize.height * 0.5f);
    node->addChild(header);
    node->addChild(picture);
    node->addChild(name);
    node->setContentSize(engine::Size(width, headerSize.height + pictureHeight));
    return node;
}

void ResearchCompleteNotification::onTouchEnded(engine::Touch* touch, engine::Event* event)
{
    HeroldNotification::onTouchEnded(touch, event);
    // The cast gives null for no parent or a parent that is not a KVScene, and the tap then leads
    // nowhere.
    auto* scene = dynamic_cast<KVScene*>(getParent());
    if (scene == nullptr || !IsTouchInside(touch))
        return;
    const HeroldNotificationHooks& hooks = GetHooks();
    KVPopup* top = scene->GetTopPopup();
    if (top != nullptr && hooks.isAlmanac && hooks.isAlmanac(top))
    {
        if (hooks.switchAlmanacTab)
            hooks.switchAlmanacTab(top, 0);
    }
    else
    {
        for (std::int32_t type : {KVPopupTypeEnterMine, KVPopupTypeEnterSea})
        {
            if (KVPopup* popup = scene->GetPopupOfType(type))
                popup->ClosePopup();
        }
        scene->CloseAllPopups();
        // Stored before the almanac is requested, so a popup built by that call can already find
        // it.
        if (hooks.setRememberedAlmanacTab)
            hooks.setRememberedAlmanacTab(0);
        // The hook wins over the profile. With neither at hand the village stays null and goes
        // into the payload like that.
        VillageDefinition* village = nullptr;
        if (hooks.getCurrentVillage)
            village = hooks.getCurrentVillage();
        else if (Config::GetInstance() != nullptr && Profile::GetInstance() != nullptr)
            village = Config::GetInstance()->GetVillageDefinition(Profile::GetInstance()->CurrentVillage);
        scene->TryToAddPopup(KVPopupTypeAlmanac, new AlmanacPopupData(nullptr, village), true);
    }
    const Config* config = Config::GetInstance();
    PuzzleDefinition* puzzle = config == nullptr ? nullptr : config->GetPuzzleDefinition(miPuzzleId);
    // Sent last, so an almanac opened above can already be listening. The puzzle inside is null
    // when the id is unknown.
    sendEvent(new MRWEvent("SelectPuzzle", kMRWEventSelectPuzzle, new MRWEventData<PuzzleDefinition*>(puzzle)));
}
