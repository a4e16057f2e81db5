#pragma once

#include "Foundation/MRWEventListener.h"

#include "math/Vec2.h"
#include "scene/Node.h"
#include "text/Color3B.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BaseEntity;
struct ObjectDescription;

namespace engine {
class Sprite;
}
namespace SamAnim {
class SamAnimNode;
}

// The picture of one entity (a building, castle, worker, tool or blueprint): a single image, a
// single animation, or a building assembled from its layered description. It carries the two
// paint colours, plays the idle animations of its animated layers and offers a pixel-exact hit
// test.
class EntityGraphicalRepresentation : public engine::Node, public MRWEventListener
{
public:
    static constexpr int kKindImage = 0;
    static constexpr int kKindAnimation = 1;
    static constexpr int kKindDescription = 2;

    // Autoreleased; null without an entity.
    static EntityGraphicalRepresentation* create(const BaseEntity* entity);
    // A decimal entity id, or a name ending in ".png", ".sam" or ".xml". Null for an id without
    // an entity.
    static EntityGraphicalRepresentation* createWithName(const std::string& name);

    ~EntityGraphicalRepresentation() override;

    void SetPrimaryColor(const engine::Color3B& color);
    void SetSecondaryColor(const engine::Color3B& color);
    bool HasPrimaryColorParts() const;
    bool HasSecondaryColorParts() const;
    const engine::Color3B& GetPrimaryColor() const { return mPrimaryColor; }
    const engine::Color3B& GetSecondaryColor() const { return mSecondaryColor; }

    void StartAnimations();
    void StopAnimations();
    bool AreAnimationsRunning() const { return mbAnimationsRunning; }

    const engine::Vec2& GetGroundOffset() const { return mGroundOffset; }
    std::int32_t GetDepthOffset() const { return miDepthOffset; }

    // `point` in the node's own coordinates. Renders the node and reads the pixel back: callers
    // test the bounding box first. False outside the node's rectangle.
    static bool IsPointOnOpaquePixel(engine::Node* node, const engine::Vec2& point);

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override {}

    const BaseEntity* GetEntity() const { return mpEntity; }
    int GetGraphicKind() const { return miGraphicKind; }
    engine::Sprite* GetImage() const { return mpImage; }
    const std::vector<SamAnim::SamAnimNode*>& GetAnimations() const;
    const std::vector<engine::Node*>& GetPrimaryParts() const;
    const std::vector<engine::Node*>& GetSecondaryParts() const;

private:
    struct IdleAnimationInfo
    {
        int idleMin = 0;
        int idleMax = 0;
        int loopsToWait = 0; // -1 while the extra section plays
        int loopsPlayed = 0;
    };

    EntityGraphicalRepresentation();

    bool initWithEntity(const BaseEntity* entity);
    bool initWithName(const std::string& name);
    void generateFromEntity(const BaseEntity* entity);
    void generateWithImage(const std::string& frameName);
    void generateWithAnimation(const std::string& path);
    void generateWithBuildingStructs(const ObjectDescription& description);
    void generateFromDescriptionName(const std::string& name, const std::string& shownName);
    void onAnimationLoopFinished(SamAnim::SamAnimNode* animation);
    void paintAnimation(SamAnim::SamAnimNode* animation) const;

    const BaseEntity* mpEntity = nullptr;
    int miGraphicKind = -1;
    std::unique_ptr<std::vector<engine::Node*>> mpPrimaryParts;
    std::unique_ptr<std::vector<engine::Node*>> mpSecondaryParts;
    std::unique_ptr<std::vector<SamAnim::SamAnimNode*>> mpAnimations;
    engine::Sprite* mpImage = nullptr;
    std::map<SamAnim::SamAnimNode*, IdleAnimationInfo> mIdleTable;
    engine::Color3B mPrimaryColor;
    engine::Color3B mSecondaryColor;
    bool mbAnimationsRunning = false;
    std::int32_t miDepthOffset = 0;
    engine::Vec2 mGroundOffset;
    std::multimap<int, engine::Sprite*> mPuzzleGroupImages;
};
