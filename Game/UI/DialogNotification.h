#pragma once

#include "UI/Notification.h"

#include "math/Vec2.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Size;
}

struct DialogDefinition;

// What the dialog banner asks of the configuration and of the kingdom's and village's nodes;
// those connect here. Unset: speakers from the configuration's workers, no voices, no
// pictures, and a bubble that is a plain node around its contents.
struct DialogNotificationHooks
{
    // The worker's graphic name; false when the id is not a configured worker.
    std::function<bool(std::int32_t workerId, std::string& graphicName)> findSpeakerGraphic;
    std::function<std::vector<std::int32_t>()> getSpeakerVoices;
    std::function<engine::Node*(const std::string& name)> createGraphic;
    std::function<engine::Node*(const engine::Size& size, std::int32_t style)> createSpeechBubble;
    std::function<engine::Vec2(engine::Node* bubble)> getBubbleBodyCentre;
};

// The banner of one dialog line, or of an ad reward. Modal while shown: it takes every touch,
// and a tap hides it. When its hide animation ends it runs its callback (if any) before the
// base banner sends "Notification hidden".
class DialogNotification : public Notification
{
public:
    static constexpr std::int32_t kVoicedSpeaker = 2116;
    static constexpr std::int32_t kAdRewardSpeaker = 2261;
    static constexpr std::int32_t kShowSound = 104;

    // Autoreleased; null when the line cannot be built (no such line, an unknown speaker).
    // Stops the program on a negative index.
    static DialogNotification* create(DialogDefinition* dialog, std::int32_t dialogIndex,
                                      std::function<void()> callback);
    static DialogNotification* createForAdReward(std::int32_t currencyType, std::int32_t dialogSlot,
                                                 std::int32_t amount, std::function<void()> callback);

    static void SetHooks(DialogNotificationHooks hooks);
    static const DialogNotificationHooks& GetHooks();
    // Normalised screen position of a slot; an unknown slot says so and gives (0, 0).
    static engine::Vec2 GetDialogSlotPosition(std::int32_t slot);
    // The edge a character at `position` peeks from, and the side its bubble grows to (2 or 8).
    static void GetEdgeFromPosition(const engine::Vec2& position, BannerEdge& edge, std::int32_t& bubbleSide);
    // The speech bubble through the hooks; the social banner shares it.
    static engine::Node* CreateSpeechBubble(const engine::Size& size, std::int32_t style);
    static engine::Vec2 GetBubbleBodyCentre(engine::Node* bubble);
    // The process-wide index of the next voice of the voiced speaker.
    static void ResetSpeakerVoiceIndex();

    // Null for the ad-reward variant.
    DialogDefinition* GetDialogDefinition() const { return mpDialog; }
    std::int32_t GetDialogIndex() const { return miDialogIndex; }
    const std::function<void()>& GetCallback() const { return mCallback; }
    std::int32_t GetState() const { return miState; }
    BannerEdge GetEdge() const { return meEdge; }
    std::int32_t GetBubbleSide() const { return meBubbleSide; }
    std::int32_t GetBubbleStyle() const { return miBubbleStyle; }
    engine::Node* GetBubble() const { return mpBubble; }
    engine::Node* GetContents() const { return mpContents; }
    engine::Node* GetCharacter() const { return mpCharacter; }
    const engine::Vec2& GetSlideOffset() const { return mSlideOffset; }

    void Show(KVScene* scene) override;
    void Hide() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void OnShowFinish() override;
    void OnHideFinished() override;

    static engine::Node* CreateDialogContents(const std::string& text, const std::string& graphicName,
                                              std::int32_t style, float graphicScale, unsigned int width);
    static engine::Node* CreateAdRewardContents(std::int32_t currencyType, std::int32_t amount);

protected:
    DialogNotification();
    explicit DialogNotification(NotificationType type);

    bool initWithDialogDefinition(DialogDefinition* dialog, std::int32_t index, std::function<void()> callback);
    bool initWithAdReward(std::int32_t currencyType, std::int32_t slot, std::int32_t amount,
                          std::function<void()> callback);
    // Character, bubble, offsets and the hidden start state around `mpContents`.
    void LayOut(const engine::Vec2& position, const std::string& image);

    DialogDefinition* mpDialog = nullptr; // the configuration's
    std::int32_t miDialogIndex = -1;
    std::function<void()> mCallback;
    std::int32_t miState = 1;
    BannerEdge meEdge = 8;
    std::int32_t meBubbleSide = 2;
    engine::Node* mpBubble = nullptr;
    engine::Node* mpContents = nullptr;
    engine::Node* mpCharacter = nullptr;
    std::int32_t miBubbleStyle = 0;
    engine::Vec2 mSlideOffset;
    engine::Vec2 mBubbleScale;
};
