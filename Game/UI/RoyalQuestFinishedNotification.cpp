/*
 * Builds a herald banner about one finished royal quest and turns a tap on it into an event
 * carrying that quest's id. The id is stored at construction and used twice: by Show, which
 * reports it through the optional hooks, and by onTouchEnded, which picks the event from the type
 * of the running scene.
 */
#include "UI/RoyalQuestFinishedNotification.h"

#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "UI/KVScene.h"

#include "director/Director.h"
#include "text/Label.h"

#include <utility>

RoyalQuestFinishedNotification::RoyalQuestFinishedNotification(std::string questId)
    : HeroldNotification(1010), msQuestId(std::move(questId))
{
}

RoyalQuestFinishedNotification* RoyalQuestFinishedNotification::create(const std::string& questId)
{
    // Construction and initHerald are separate steps, so a failed init can delete the banner here,
    // before autorelease takes charge of it.
    auto* banner = new RoyalQuestFinishedNotification(questId);
    if (!banner->initHerald())
    {
        delete banner;
        return nullptr;
    }
    banner->autorelease();
    return banner;
}

engine::Node* RoyalQuestFinishedNotification::CreateContent()
{
    const LocalisationManager* strings = LocalisationManager::GetInstance();
    engine::Label* label = strings == nullptr ? nullptr
                                              : strings->CreateLabel(strings->GetString("herold_social_quest"), 2,
                                                                     engine::TextHAlignment::CENTER, 203);
    // The result is never a null label: without the manager or its label, an empty node stands in.
    if (label == nullptr)
        return engine::Node::create();
    label->setColor(kTextColor);
    return label;
}

void RoyalQuestFinishedNotification::Show(KVScene* scene)
{
    HeroldNotification::Show(scene);
    const HeroldNotificationHooks& hooks = GetHooks();
    // The quest is marked before the save hook runs, so the save comes after the change. Either
    // hook may be unset.
    if (hooks.markRoyalQuestSeen)
        hooks.markRoyalQuestSeen(msQuestId);
    if (hooks.saveRoyalQuests)
        hooks.saveRoyalQuests();
}

void RoyalQuestFinishedNotification::onTouchEnded(engine::Touch* touch, engine::Event* event)
{
    auto* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene());
    // The cast gives null when no scene runs or it is not a KVScene; then no event is sent, but
    // the base class still gets the touch.
    if (scene != nullptr && IsTouchInside(touch))
    {
        if (scene->GetSceneType() == 1)
            sendEvent(new MRWEvent("EnterLastVillageFromKingdom", kMRWEventEnterLastVillageFromKingdom,
                                   new MRWEventData<std::string>(msQuestId)));
        else if (scene->GetSceneType() == 2)
            sendEvent(new MRWEvent("open royal quests", kMRWEventOpenRoyalQuests,
                                   new MRWEventData<std::pair<std::string, std::int32_t>>({msQuestId, 0})));
    }
    HeroldNotification::onTouchEnded(touch, event);
}
