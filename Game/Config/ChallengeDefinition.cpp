/*
 * Keeps a challenge's progress and parameters and builds its icon. The icon depends first on the
 * challenge type, then for many types on the target id, which the helpers look up as a piece or an
 * entity. Config must exist before an icon is requested, and callers must expect null when a
 * target is unknown or a type has no picture.
 */
#include "Config/ChallengeDefinition.h"

#include "Config/Config.h"
#include "Config/ConfigTableReader.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/ResourceDefinition.h"

#include "scene/Sprite.h"

#include <algorithm>

namespace {

engine::Node* pieceSprite(int puzzleId)
{
    const PuzzleDefinition* puzzle = Config::GetInstance()->GetPuzzleDefinition(puzzleId);
    return puzzle == nullptr ? nullptr : puzzle->CreateSprite(false, false, false, false);
}

engine::Node* frame(const std::string& name)
{
    return engine::Sprite::createWithSpriteFrameName(name);
}

engine::Node* entityGraphics(int entityId)
{
    const EntityDefinition* entity = Config::GetInstance()->GetEntityDefinition(entityId);
    const ConfigHooks& hooks = Config::GetHooks();
    // The picture comes from a hook, so without one there is no icon even for a known entity.
    return entity == nullptr || !hooks.makeEntityIcon ? nullptr : hooks.makeEntityIcon(entity);
}

engine::Node* entityImage(int entityId)
{
    const EntityDefinition* entity = Config::GetInstance()->GetEntityDefinition(entityId);
    // Entity graphic names carry no extension, so it is added here; resource icon names are passed
    // to the frame lookup as they are.
    return entity == nullptr ? nullptr : frame(entity->GetGraphicName() + ".png");
}

} // namespace

bool ChallengeDefinition::SetProgress(std::int32_t value)
{
    // Progress isn't capped at the target: 8 plus 5 with target 10 stores 13 and returns true. A
    // lower value later makes the result false again, since no completed state is kept here.
    miProgress = value;
    return miProgress >= miTargetAmount;
}

bool ChallengeDefinition::AddProgress(std::int32_t delta)
{
    return SetProgress(miProgress + delta);
}

void ChallengeDefinition::SetParameterList(const std::string& text)
{
    // Replaces the earlier list instead of adding to it.
    mvParameters = SplitIntegers(text, ";", true);
}

bool ChallengeDefinition::HasParameter(std::int32_t value) const
{
    return std::find(mvParameters.begin(), mvParameters.end(), value) != mvParameters.end();
}

bool ChallengeDefinition::AcceptsAnyTarget() const
{
    switch (miType)
    {
    // Each type whose icon has a general picture for target -1 is listed here, so keep this list
    // and the icon switch in step when adding a type.
    case 0: case 1: case 2: case 5: case 6: case 7: case 8: case 9:
    case 12: case 13: case 20: case 22: case 23: case 24: case 25:
        return true;
    default:
        return false;
    }
}

engine::Node* ChallengeDefinition::CreateIcon() const
{
    const Config* config = Config::GetInstance();
    switch (miType)
    {
    case 0: case 1: case 2:
        return miTargetId == -1 ? frame("puzzle_group_0.png") : pieceSprite(miTargetId);
    case 4:
    {
        const PuzzleDefinition* target = config->GetPuzzleDefinition(miTargetId);
        if (target == nullptr)
            return nullptr;
        // The icon shows not the target itself but the first piece of the target's group that
        // names it as its discovery target. Without such a piece there is no icon.
        for (const PuzzleDefinition* member : config->GetPuzzleDefinitionsOfGroup(target->miGroupId))
            if (member->miDiscoveryTargetId == miTargetId)
                return member->CreateSprite(false, false, false, false);
        return nullptr;
    }
    case 5: case 6: case 7: case 8: case 24:
    {
        if (miTargetId == -1)
            return frame("menu_ico_market_01.png");
        const ResourceDefinition* resource = config->GetResourceDefinition(miTargetId);
        return resource == nullptr ? nullptr : frame(resource->msIconImage);
    }
    case 9: case 12:
        return miTargetId == -1 ? frame("menu_ico_tools_01.png") : entityImage(miTargetId);
    // Unlike types 9 and 12, these have no general picture, so the target must be a known entity.
    case 10: case 14:
        return entityImage(miTargetId);
    case 11: case 16:
        return frame("exp_bar_star.png");
    case 13:
        return miTargetId == -1 ? frame("menu_ico_buildings_01.png") : entityGraphics(miTargetId);
    case 15:
        // The picture is fixed to entity 118, whatever the target id.
        return entityGraphics(118);
    case 17:
        // Here the target id isn't looked up in Config: 1, 2 and 3 pick the farm, mine and sea
        // icons directly.
        switch (miTargetId)
        {
        case 1: return frame("icon_farm.png");
        case 2: return frame("icon_mine.png");
        case 3: return frame("icon_sea.png");
        default: return nullptr;
        }
    case 18:
        return pieceSprite(miTargetId);
    case 19: return frame("gui_influence.png");
    case 20: return frame("portal_gui.png");
    case 21: return frame("icon_settlement.png");
    case 22: return frame("booster_gui.png");
    case 23: return frame("icon_port.png");
    case 25: return frame("sea_puzzle_pirate_01.png");
    default:
        return nullptr;
    }
}
