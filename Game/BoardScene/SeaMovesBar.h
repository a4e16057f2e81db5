#pragma once

#include "Foundation/MRWEventListener.h"

#include "scene/Node.h"

namespace SamAnim {
class SamAnimNode;
}
namespace engine {
class ClippingNode;
class Label;
class Sprite;
}

// What the sea's bar shows: a strip of sea with drifting waves, the island with the island moves
// left, the wheel with the ship moves left, and two sailors, a helmsman who steers while a ship
// chain is drawn and a look-out who watches while a map-shuffle chain is drawn.
class SeaMovesBar : public engine::Node, public MRWEventListener
{
public:
    static constexpr int kFigureZOrder = 5;

    static SeaMovesBar* create(float width);
    ~SeaMovesBar() override;

    void ChangeShipMoves(int delta);
    void ChangeIslandMoves(int delta);
    // 0 the helmsman, 1 the look-out; any other type shows nothing.
    void ShowMoveAnimation(int type);
    void HideScopeAnimation();
    void HideSailorAnimation();
    // Never consumes the event.
    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    int GetShipMovesShown() const { return miShipMovesShown; }
    int GetIslandMovesShown() const { return miIslandMovesShown; }
    engine::Label* GetShipLabel() const { return mpShipLabel; }
    engine::Label* GetIslandLabel() const { return mpIslandLabel; }
    SamAnim::SamAnimNode* GetHelmsman() const { return mpHelmsman; }
    SamAnim::SamAnimNode* GetLookOut() const { return mpLookOut; }
    engine::Sprite* GetIsland() const { return mpIsland; }
    engine::Sprite* GetWheel() const { return mpWheel; }

private:
    SeaMovesBar() = default;
    bool init(float width);
    void ShowFigure(SamAnim::SamAnimNode* figure);
    void HideFigure(SamAnim::SamAnimNode* figure);

    engine::ClippingNode* mpSeaClip = nullptr; // children, owned by the tree
    engine::Label* mpIslandLabel = nullptr;
    engine::Label* mpShipLabel = nullptr;
    SamAnim::SamAnimNode* mpHelmsman = nullptr;
    SamAnim::SamAnimNode* mpLookOut = nullptr;
    engine::Sprite* mpIsland = nullptr;
    engine::Sprite* mpWheel = nullptr;
    float mfWidth = 0.0f;
    int miShipMovesShown = 0;
    int miIslandMovesShown = 0;
};
