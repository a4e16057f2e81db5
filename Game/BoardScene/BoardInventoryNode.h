#pragma once

#include "math/Vec2.h"
#include "scene/Node.h"

#include <cstdint>

class GameRuleset;
class VillageDefinition;

// The board's side panel: the tools, the counters of what the board gathers, the descriptions
// and hints. This form holds the panel's place and size; the tool list and the counters come
// with the side panel itself.
class BoardInventoryNode : public engine::Node
{
public:
    // The panel of a caravan or royal-quest board, built from its ruleset.
    static BoardInventoryNode* create(GameRuleset* ruleset, const engine::Size& size);
    static BoardInventoryNode* createWithVillage(VillageDefinition* village, const engine::Size& size);

    void ReloadTools() { ++miToolReloads; }
    void SetInteractive(bool interactive) { mbInteractive = interactive; }
    bool IsInteractive() const { return mbInteractive; }
    // Where the resource's counter stands on screen; the panel's centre while it has no counters.
    engine::Vec2 GetResourceCounterWorldPosition(std::int32_t resourceId) const;

    VillageDefinition* GetVillage() const { return mpVillage; }
    GameRuleset* GetRuleset() const { return mpRuleset; }
    int GetToolReloads() const { return miToolReloads; }

private:
    BoardInventoryNode() = default;
    bool init(VillageDefinition* village, GameRuleset* ruleset, const engine::Size& size);

    VillageDefinition* mpVillage = nullptr; // not owned
    GameRuleset* mpRuleset = nullptr;       // not owned
    bool mbInteractive = true;
    int miToolReloads = 0;
};
