#pragma once

#include "UI/Notification.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Label;
class Menu;
class Ref;
}

class ChallengeDefinition;
class KVRewardButton;

// What the challenge banner asks of the challenge manager, the profile and the board scene;
// those connect here. Unset: no giver (the fallback worker), the record's own count as
// progress, nothing claimed, nothing left to collect, no board scene.
struct ChallengeNotificationHooks
{
    std::function<std::int32_t(const ChallengeDefinition* challenge)> getGiverWorkerId;
    std::function<std::int32_t(const ChallengeDefinition* challenge)> getChallengeProgress;
    std::function<void(ChallengeDefinition* challenge)> claimChallenge;
    // Kind 5 story and generic, kind 2 endless; village -1 the current one.
    std::function<std::int32_t(std::int32_t kind, std::int32_t village)> getCompletedChallengeCount;
    std::function<void(std::int32_t target)> completeUnlockPuzzleChallenge;
    std::function<void(std::int32_t kind, std::int32_t id, std::int32_t flag, std::int32_t village)> removeNewlyUnlocked;
    // One save of the profile and the current village, after the rewards arrived.
    std::function<void()> saveProgress;
    std::function<bool(KVScene* scene)> isBoardSceneWithoutVillage;
};

// The banner of a challenge: kind 1 visible (type 1003), kind 2 invisible (type 1004). The
// visible one rises over a dimmed scene, collects its reward by itself or when tapped, and
// slides back down.
class ChallengeNotification : public Notification
{
public:
    static constexpr std::int32_t kFallbackGiver = 2012;
    static constexpr std::int32_t kAutoCollectActionTag = 125;
    static constexpr std::int32_t kParticleZOrder = 2147483647;

    // Autoreleased; null without a challenge record.
    static ChallengeNotification* create(std::int32_t kind, ChallengeDefinition* challenge, std::int32_t mode);
    static void SetHooks(ChallengeNotificationHooks hooks);
    static const ChallengeNotificationHooks& GetHooks();
    // The entrance sounds go round all challenge banners.
    static void ResetSoundIndex();

    std::int32_t GetKind() const { return miKind; }
    std::int32_t GetMode() const { return miMode; }
    // -1 without a record.
    std::int32_t GetChallengeId() const;
    bool IsRewardCollected() const { return mbRewardCollected; }
    engine::Node* GetCloud() const { return mpCloud; }
    KVRewardButton* GetRewardButton() const { return mpRewardButton; }

    bool init() override;
    void Show(KVScene* scene) override;
    void Hide() override;
    void HideIfNotBusy() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch*, engine::Event*) override {}
    void OnHideFinished() override;

    engine::Node* CreateReward();
    engine::Node* CreateChallengeInfo(float width);
    engine::Node* CreateCloud(float width);
    void PlayEntranceSound();
    void OnRewardCollected(engine::Ref* sender);

    // The info text of a challenge, by its goal type.
    static std::string GetInfoText(const ChallengeDefinition* challenge);

protected:
    ChallengeNotification(std::int32_t kind, ChallengeDefinition* challenge, std::int32_t mode);

    std::int32_t miKind;
    engine::Node* mpCloud = nullptr; // child
    ChallengeDefinition* mpChallenge; // the configuration's
    engine::Menu* mpRewardMenu = nullptr;
    bool mbRewardCollected = false;
    std::vector<std::int32_t> mvSoundIds;
    KVRewardButton* mpRewardButton = nullptr;
    std::int32_t miMode;
};
