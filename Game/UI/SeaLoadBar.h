#pragma once

#include "math/Vec2.h"
#include "scene/Node.h"

class KVRepetitiveBar;
namespace engine {
class ClippingNode;
class Label;
class Sprite;
}

// The sea entry popup's harbour strip: the island with the island moves loaded at the left, the
// quay with the helm and the ship moves loaded at the right, and a small ship that sails along the
// quay as ship moves are loaded; the ship's place is always proportional to its load.
class SeaLoadBar : public engine::Node
{
public:
    static constexpr int kSailTag = 111;
    static constexpr float kSailDuration = 0.5f;

    static SeaLoadBar* create(int maximum, float width);
    ~SeaLoadBar() override;

    // Adds (or, negative, removes) ship moves and moves the ship; nothing for 0.
    void AddShipLoad(int moves, bool animated);
    // Adds (or removes) island moves; nothing for 0.
    void AddIslandLoad(int moves, bool pulse);
    void update(float dt) override;

    float GetStep() const { return mfStep; }
    float GetShipMoves() const { return mfShipMoves; }
    float GetShown() const { return mfShown; }
    float GetCountRate() const { return mfCountRate; }
    int GetIslandMoves() const { return miIslandMoves; }
    const engine::Vec2& GetTrackStart() const { return mTrackStart; }
    const engine::Vec2& GetTrackEnd() const { return mTrackEnd; }
    engine::ClippingNode* GetShipClip() const { return mpShipClip; }
    engine::Label* GetIslandLabel() const { return mpIslandLabel; }
    engine::Label* GetShipLabel() const { return mpShipLabel; }

private:
    SeaLoadBar() = default;
    bool init(float width, int maximum);
    void RefreshShipLabel();

    KVRepetitiveBar* mpQuay = nullptr; // children, owned by the tree
    engine::Sprite* mpShip = nullptr;
    engine::ClippingNode* mpShipClip = nullptr;
    engine::Label* mpIslandLabel = nullptr;
    engine::Label* mpShipLabel = nullptr;
    float mfStep = 0.0f;
    float mfCountRate = 0.0f;
    engine::Vec2 mTrackStart;
    engine::Vec2 mTrackEnd;
    int miMaximum = 0;
    float mfShipMoves = 0.0f;
    float mfShown = 0.0f;
    int miIslandMoves = 0;
};
