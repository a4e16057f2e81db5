#pragma once

#include "UI/Notification.h"

#include <functional>
#include <string>

namespace engine {
class Sprite;
}

class PuzzleDefinition;

// Greets a hired worker: the worker peeks in from the bottom, a bubble shows what the worker
// improves, then the worker hops out of the banner into the village.
class WorkerBoughtNotification : public Notification
{
public:
    static constexpr std::int32_t kAutoHideActionTag = 123;
    static constexpr float kAutoHideDelay = 2.5f;

    // Autoreleased; null when a definition the banner shows is missing.
    static WorkerBoughtNotification* createWithResourceBonus(std::int32_t workerId, std::int32_t resourceId,
                                                             std::int32_t value, std::int32_t bonus);
    static WorkerBoughtNotification* createWithPieceBonus(std::int32_t workerId, std::int32_t pieceGroupId,
                                                          std::int32_t value, std::int32_t bonus);
    static WorkerBoughtNotification* createHired(std::int32_t workerId);

    // "puzzle_group_<group>_2.png", or the piece's own image when the sheets lack it.
    static std::string GetGroupIcon(const PuzzleDefinition* puzzle);
    static engine::Node* createSpeechBubbleContents(const std::string& source, const std::string& target,
                                                    std::int32_t value, std::int32_t bonus, std::int32_t sound);

    void SetCallback(std::function<void(engine::Sprite*)> callback) { mCallback = std::move(callback); }
    void HideAndJumpWorker();

    std::int32_t GetState() const { return miState; }
    std::int32_t GetWorkerId() const { return miWorkerId; }
    BannerEdge GetEdge() const { return meEdge; }
    std::int32_t GetBubbleSide() const { return meBubbleSide; }
    engine::Node* GetBubble() const { return mpBubble; }
    engine::Node* GetContents() const { return mpContents; }
    engine::Node* GetCharacter() const { return mpCharacter; }
    const engine::Vec2& GetSlideOffset() const { return mSlideOffset; }

    void Show(KVScene* scene) override;
    void Hide() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void OnShowFinish() override;
    void OnHideFinished() override;

protected:
    WorkerBoughtNotification() : Notification(1000) {}

    bool initWithResourceBonus(std::int32_t workerId, std::int32_t resourceId, std::int32_t value, std::int32_t bonus);
    bool initWithPieceBonus(std::int32_t workerId, std::int32_t pieceGroupId, std::int32_t value, std::int32_t bonus);
    bool initHired(std::int32_t workerId);
    // The worker, its picture and the edge; false without a worker definition.
    bool initWorker(std::int32_t workerId);
    // Character, bubble, offsets and the hidden start state around `mpContents`.
    void LayOut();

    std::int32_t miWorkerId = -1;
    std::int32_t miResourceId = -1;
    std::int32_t miPieceGroupId = -1;
    std::int32_t miValue = -1;
    std::int32_t miBonus = -1;
    std::int32_t miState = 2;
    BannerEdge meEdge = 4;
    std::int32_t meBubbleSide = 8;
    engine::Node* mpBubble = nullptr;
    engine::Node* mpContents = nullptr;
    engine::Node* mpCharacter = nullptr;
    engine::Vec2 mSlideOffset;
    engine::Vec2 mBubbleScale;
    bool mbAutoHide = true;
    std::function<void(engine::Sprite*)> mCallback;
    std::string msImage;
};
