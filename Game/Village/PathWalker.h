#pragma once

#include "math/Rect.h"
#include "math/Vec2.h"
#include "scene/Node.h"

#include <functional>
#include <string>
#include <vector>

class ChallengeDefinition;
class MapPath;
class TimeFlowSequence;

namespace engine {
class Menu;
class Sprite;
class SpriteFrame;
}

// A villager walking a path of the village map: body, legs (or a skirt) and hands with a shared
// walk cycle, a random size and pace, and a z order that puts lower figures in front. It may
// carry the bubble of the village's current challenge, cheer, or halt with the village.
class PathWalker : public engine::Node
{
public:
    static constexpr const char* kGenericName = "worker_base";
    static constexpr int kCycleFrames = 24;
    // Where the bubble's frame sits above the feet, its size, and the box its icon fits in.
    static const engine::Vec2 kBubbleOffset;
    static const engine::Size kBubbleSize;
    static const engine::Size kIconBox;

    // Autoreleased; null when the node cannot be made.
    static PathWalker* create(const std::string& name, bool skirt);
    ~PathWalker() override;
    // Gives back the walk cycles every walker shares (at the end of the program).
    static void ReleaseSharedFrames();
    // The shared cycles, empty before the first walker.
    static const std::vector<engine::SpriteFrame*>& GetLegsCycle();
    static const std::vector<engine::SpriteFrame*>& GetHandsCycle();

    bool init(const std::string& name, bool skirt);

    void setJobDoneCallback(std::function<void()> callback) { mfnJobDone = std::move(callback); }
    // Walks `path` from edge `startEdge` to its end; without a path it walks on the spot, with
    // no end.
    void giveJob(const MapPath* path, int startEdge);

    using Node::setPosition;
    void setPosition(const engine::Vec2& position) override;

    void showQuestBubble(engine::Node* parent, ChallengeDefinition* challenge, std::function<void()> onTap,
                         const std::vector<engine::Rect>& blockingRects);
    void hideQuestBubble();
    // The frame and tail only; the icon stays as it is.
    void setQuestBubbleVisible(bool visible);
    bool HasQuestBubble() const { return mpQuestIconHolder != nullptr; }
    // True while the bubble hangs below the figure.
    bool IsQuestBubbleBelow() const;

    void startCheering();
    void stopCheering();
    void pauseWalking();
    void resumeWalking();

    // Elapsed time over duration of the current walk; 0 without one.
    float GetWalkProgress() const;
    TimeFlowSequence* GetWalkSequence() const { return mpWalkSequence; }
    bool IsFacingRight() const { return mbFacingRight; }
    bool IsGeneric() const { return mbGeneric; }
    bool HasSkirt() const { return mbSkirt; }
    const std::string& GetName() const { return msName; }
    float GetSizeFactor() const { return mfScale; }
    engine::Node* GetBody() const { return mpBody; }
    engine::Sprite* GetBodySprite() const { return mpBodySprite; }
    engine::Sprite* GetHandsSprite() const { return mpHandsSprite; }
    engine::Sprite* GetLegsSprite() const { return mpLegsSprite; }
    engine::Node* GetCheerNode() const { return mpCheerNode; }
    engine::Node* GetQuestIconHolder() const { return mpQuestIconHolder; }
    engine::Menu* GetQuestMenu() const { return mpQuestMenu; }
    engine::Node* GetBubbleFlipNode() const { return mpBubbleFlipNode; }
    engine::Node* GetBubbleBody() const { return mpBubbleBody; }

    std::function<void()> mfnJobDone;
    bool mbFacingRight = false;
    // Set by the labour office: the walker goes once its job ends.
    bool mbRetire = false;

private:
    PathWalker() = default;
    void onJobEnded();
    void setFacingRight(bool right);
    void updateQuestBubblePosition();
    void placeQuestMenu();

    bool mbSkirt = false;
    bool mbGeneric = false;
    std::string msName;
    float mfScale = 1.0f;
    TimeFlowSequence* mpWalkSequence = nullptr;
    engine::Node* mpBody = nullptr;
    engine::Sprite* mpBodySprite = nullptr;
    engine::Sprite* mpHandsSprite = nullptr;
    engine::Sprite* mpLegsSprite = nullptr;
    const std::vector<engine::SpriteFrame*>* mpLegsFrames = nullptr;
    const std::vector<engine::SpriteFrame*>* mpHandsFrames = nullptr;
    engine::Node* mpCheerNode = nullptr;
    engine::Vec2 mBubbleOffset;
    std::vector<engine::Rect> mvBlockingRects;
    engine::Node* mpQuestIconHolder = nullptr;
    engine::Menu* mpQuestMenu = nullptr;
    engine::Node* mpBubbleFlipNode = nullptr;
    engine::Node* mpBubbleBody = nullptr;
};
