#pragma once

#include "scene/Node.h"

#include <cstdint>
#include <functional>

namespace engine {
class Sprite;
}

class MRWParticle;
class VillageDefinition;
struct BonusDropInfo;

enum class BonusDropState : std::int32_t
{
    None = 0,
    Bounce = 1,
    Collect = 2,
    Reward = 3,
    Finished = 4,
};

// A bonus icon that jumps out of where it was dropped, bounces, flies to its counter on the bars
// and grants its reward there.
class BonusDrop : public engine::Node
{
public:
    static constexpr float kBounceWidth = 1.3f;
    static constexpr float kFlightSegment = 0.4f;
    static constexpr int kWorkersResource = 31;
    static constexpr int kBounceSound = 39;
    static constexpr int kFlightSound = 40;
    static constexpr int kWorkerFlightSound = 103;
    static constexpr int kRewardSound = 41;

    // Takes the record over. Null when the drop's kind has no picture: an unknown type, a resource
    // the owner keeps no entry for, a tool the owner does not offer, or a missing frame. The
    // land map passes no owner.
    static BonusDrop* create(VillageDefinition* owner, BonusDropInfo* info, int showAmount);

    ~BonusDrop() override;

    // The top bar's counters that show a granted reward of the drop type, as a mask for its
    // refresh; 0 where the bar counts nothing. Experience climbs the bar from its pool on its
    // own, and of the resources the bar counts only the workers.
    static int TopBarCounters(std::int32_t dropType, int resourceId = -1);

    // Ignored when the state is already the current one; the drop must be in a tree.
    void SetState(BonusDropState state);
    BonusDropState GetState() const { return meState; }

    const BonusDropInfo* GetInfo() const { return mpInfo; }
    VillageDefinition* GetOwnerVillage() const { return mpOwnerVillage; }
    int GetResourceId() const { return miResourceId; }
    engine::Sprite* GetIcon() const { return mpIcon; }
    MRWParticle* GetTrail() const { return mpTrail; }
    // The world point the drop flies to: its counter or button on the running bars, zero
    // without them.
    engine::Vec2 GetTargetWorldPosition() const;

    void update(float dt) override;

    // Called once the reward is granted, before the drop leaves its parent.
    std::function<void(BonusDrop*)> mCollectedCallback;

private:
    BonusDrop() = default;
    bool init(VillageDefinition* owner, BonusDropInfo* info, int showAmount);
    using engine::Node::init;

    void Bounce();
    void Collect();
    void GrantReward();
    void Finish();

    BonusDropInfo* mpInfo = nullptr; // owned
    VillageDefinition* mpOwnerVillage = nullptr;
    bool mbShowAmount = false;
    int miResourceId = -1;
    BonusDropState meState = BonusDropState::None;
    engine::Sprite* mpIcon = nullptr; // children
    engine::Sprite* mpGlow = nullptr;
    MRWParticle* mpTrail = nullptr; // retained; a sibling below the drop while it flies
};
