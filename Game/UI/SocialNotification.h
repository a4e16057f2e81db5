#pragma once

#include "UI/Notification.h"

#include "math/Size.h"
#include "math/Vec2.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ServerQuestData;

namespace engine {
class Label;
}

// What the social banner asks of the server data, the kingdom's crests, the present manager
// and the village scene; those connect here. Unset: no quest owner (an empty message), nothing
// marked, and no leaderboard to open.
struct SocialNotificationHooks
{
    struct QuestOwner
    {
        std::string name;
        bool isMale = true;
        engine::Node* crest = nullptr; // autoreleased, at scale 1
        engine::Size crestSize;
    };
    // False when the owner, the participant, the kingdom level or a full crest description is missing.
    std::function<bool(ServerQuestData* quest, QuestOwner& owner)> describeQuestOwner;
    std::function<std::string(ServerQuestData* quest)> getQuestId;
    std::function<void(const std::string& senderId)> markPresentSeen;
    // Opens the social book of the village scene (the scene's own call plays its sound).
    std::function<void(KVScene* village)> openLeaderboardPopup;
};

// Tells the player about friends: presents received (kind 0) or news of a friend's royal
// quest (1 almost done, 2 the player is last, 3 a new quest). The courier peeks in from the
// left with a speech bubble; a tap on the bubble opens what it is about, any tap hides it.
class SocialNotification : public Notification
{
public:
    static constexpr std::int32_t kShowSound = 104;

    static SocialNotification* create(std::int32_t kind, ServerQuestData* quest, std::vector<std::string> senderIds);
    static void SetHooks(SocialNotificationHooks hooks);
    static const SocialNotificationHooks& GetHooks();
    static std::string GetTextKey(std::int32_t kind);
    // Narrows `label` towards `limit` 10 points at a time, stopping before a second extra line.
    static void FitLabelWidth(engine::Label* label, float limit);

    std::int32_t GetState() const { return miState; }
    engine::Node* GetBubble() const { return mpBubble; }
    engine::Node* GetContents() const { return mpContents; }
    const engine::Vec2& GetSlideOffset() const { return mSlideOffset; }

    void Show(KVScene* scene) override;
    void Hide() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void OnShowFinish() override;
    void OnHideFinished() override;

private:
    SocialNotification(std::int32_t kind, ServerQuestData* quest, std::vector<std::string> senderIds);
    bool init(const std::string& textKey);
    engine::Node* CreateMessage(const std::string& textKey);

    std::vector<std::string> mvSenderIds;
    std::int32_t miState = 1;
    BannerEdge meEdge = 8;
    std::int32_t meBubbleSide = 2;
    engine::Node* mpBubble = nullptr;
    engine::Node* mpContents = nullptr;
    engine::Node* mpCharacter = nullptr;
    engine::Vec2 mSlideOffset;
    engine::Vec2 mBubbleScale;
    ServerQuestData* mpQuest; // the server data cache's
    std::int32_t miKind;
};
