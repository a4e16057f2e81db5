#pragma once

#include "UI/Notification.h"

#include "text/Color3B.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class Scene;
}

class KVPopup;
class VillageDefinition;

namespace SamAnim {
class SamAnimNode;
}

// What the herald banners ask of the almanac, the royal quests, the profile and the village
// scene; those connect here. Unset: no popup is an almanac, nothing is marked or saved,
// villages have no names, and the village is never left.
struct HeroldNotificationHooks
{
    std::function<bool(KVPopup* popup)> isAlmanac;
    std::function<void(KVPopup* almanac, std::int32_t tab)> switchAlmanacTab;
    std::function<void(std::int32_t tab)> setRememberedAlmanacTab;
    // Unset: the configuration's village of the profile's current one.
    std::function<VillageDefinition*()> getCurrentVillage;
    std::function<void(const std::string& questId)> markRoyalQuestSeen;
    std::function<void()> saveRoyalQuests;
    std::function<std::string(std::int32_t villageKey)> getVillageName;
    // An empty creator leaves without a next scene.
    std::function<void(KVScene* village, std::function<engine::Scene*()> creator)> leaveVillage;
    std::function<std::function<engine::Scene*()>()> kingdomZoomOutCreator;
};

// A herald plays its entrance, holds a message until tapped, then plays its exit. Subclasses
// supply the message and build the herald.
class HeroldNotification : public Notification
{
public:
    static constexpr std::int32_t kEntranceSound = 44;
    static const engine::Color3B kTextColor;

    static void SetHooks(HeroldNotificationHooks hooks);
    static const HeroldNotificationHooks& GetHooks();

    bool IsInteractive() const { return mbInteractive; }
    SamAnim::SamAnimNode* GetHerald() const { return mpHerald; }
    engine::Node* GetContent() const { return mpContent; }

    void Show(KVScene* scene) override;
    void Hide() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void StartAnimation();

protected:
    explicit HeroldNotification(NotificationType type) : Notification(type) {}

    // The herald, the banner's size and the faded-out message; false when the node cannot start.
    bool initHerald();
    virtual engine::Node* CreateContent() = 0;
    // Whether the touch ends inside the banner's box, in its parent's space.
    bool IsTouchInside(engine::Touch* touch) const;
    // A centred message line in the herald's colour; null without strings.
    static engine::Label* CreateMessageLabel(const std::string& text, std::int32_t width);
    // The key's text, or the key itself without strings.
    static std::string Localised(const std::string& key);

    bool mbInteractive = false;
    SamAnim::SamAnimNode* mpHerald = nullptr; // child
    engine::Node* mpContent = nullptr; // child
};
