/*
 * Passes calls on a ruleset to functions installed at run time, so callers need not know the
 * ruleset's full type. One table of hooks serves the whole program: SetHooks replaces it, and each
 * forwarder looks up its entry at the moment of the call. Where a ruleset is taken, the pointer
 * and the entry are both tested before the pointer is dereferenced; otherwise the call does
 * nothing or returns a neutral value.
 */
#include "Config/RulesetHooks.h"

#include <utility>

namespace {

RulesetHooks& hooks()
{
    // Built with empty hooks on first use, so a call made during another file's static
    // initialisation still finds a valid table.
    static RulesetHooks value;
    return value;
}

} // namespace

void Rulesets::SetHooks(RulesetHooks value)
{
    // The table is replaced, not merged: a hook left empty in the new value becomes unset even if
    // it was set before.
    hooks() = std::move(value);
}

const RulesetHooks& Rulesets::GetHooks()
{
    return hooks();
}

std::shared_ptr<GameRuleset> Rulesets::Make(VillageDefinition* owner, int kind)
{
    // There is no ruleset to test yet, so only the hook decides; the owner is passed on as it
    // came, null included.
    return hooks().make ? hooks().make(owner, kind) : nullptr;
}

void Rulesets::SetSwitch(GameRuleset* rules, RulesetSwitch which, bool value)
{
    if (rules != nullptr && hooks().setSwitch)
        hooks().setSwitch(*rules, which, value);
}

void Rulesets::SetNumber(GameRuleset* rules, RulesetNumber which, int value)
{
    if (rules != nullptr && hooks().setNumber)
        hooks().setNumber(*rules, which, value);
}

void Rulesets::SetFarmParameters(GameRuleset* rules, FarmParameters* farm)
{
    if (rules != nullptr && hooks().setFarmParameters)
        hooks().setFarmParameters(*rules, farm);
}

void Rulesets::SetMineParameters(GameRuleset* rules, MineParameters* mine)
{
    if (rules != nullptr && hooks().setMineParameters)
        hooks().setMineParameters(*rules, mine);
}

void Rulesets::SetSeaParameters(GameRuleset* rules, SeaParameters* sea)
{
    if (rules != nullptr && hooks().setSeaParameters)
        hooks().setSeaParameters(*rules, sea);
}

FarmParameters* Rulesets::GetFarmParameters(const GameRuleset* rules)
{
    return rules != nullptr && hooks().farmParameters ? hooks().farmParameters(*rules) : nullptr;
}

SeaParameters* Rulesets::GetSeaParameters(const GameRuleset* rules)
{
    return rules != nullptr && hooks().seaParameters ? hooks().seaParameters(*rules) : nullptr;
}

void Rulesets::LoadPuzzleSets(GameRuleset* rules, int farmSetId, int mineSetId, int seaSetId)
{
    if (rules != nullptr && hooks().loadPuzzleSets)
        hooks().loadPuzzleSets(*rules, farmSetId, mineSetId, seaSetId);
}

void Rulesets::ResetGroupEntriesFromConfig(GameRuleset* rules)
{
    if (rules != nullptr && hooks().resetGroupEntriesFromConfig)
        hooks().resetGroupEntriesFromConfig(*rules);
}

void Rulesets::ActivatePuzzleGroups(const GameRuleset* rules)
{
    if (rules != nullptr && hooks().activatePuzzleGroups)
        hooks().activatePuzzleGroups(*rules);
}

void Rulesets::RebuildAvailableEntities(GameRuleset* rules)
{
    if (rules != nullptr && hooks().rebuildAvailableEntities)
        hooks().rebuildAvailableEntities(*rules);
}

const std::vector<EntityDefinition*>& Rulesets::GetAvailableTools(const GameRuleset* rules)
{
    // The result is a reference, so the empty fallback has to outlive the call. Both branches name
    // an existing vector, so nothing is copied.
    static const std::vector<EntityDefinition*> none;
    return rules != nullptr && hooks().availableTools ? hooks().availableTools(*rules) : none;
}

int Rulesets::GetEntityAvailabilityCount(const GameRuleset* rules, int entityId)
{
    return rules != nullptr && hooks().entityAvailabilityCount ? hooks().entityAvailabilityCount(*rules, entityId) : 0;
}

void Rulesets::SetEntityAvailabilityCount(GameRuleset* rules, int entityId, int count)
{
    if (rules != nullptr && hooks().setEntityAvailabilityCount)
        hooks().setEntityAvailabilityCount(*rules, entityId, count);
}

bool Rulesets::RunAction(GameRuleset* rules, int actionId, float first, float second)
{
    // False can mean that the hook returned false or that there was no ruleset or hook to ask.
    return rules != nullptr && hooks().runAction && hooks().runAction(*rules, actionId, first, second);
}

std::vector<int> Rulesets::GetBoardPuzzleIds(const GameRuleset* rules)
{
    return rules != nullptr && hooks().boardPuzzleIds ? hooks().boardPuzzleIds(*rules) : std::vector<int>{};
}

bool Rulesets::IsPlainSeaPiece(const PuzzleDefinition* piece)
{
    // The piece is not tested here, so an installed hook receives a null pointer as it is.
    return hooks().isPlainSeaPiece && hooks().isPlainSeaPiece(piece);
}
