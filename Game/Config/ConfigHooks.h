#pragma once

#include <functional>
#include <memory>

class BaseEntity;
class ChallengeDefinition;
class EntityDefinition;
class EntityGraphicalRepresentation;
class LandDefinition;
class LandSave;
class PlayerProfile;
struct AchievementDefinition;

namespace engine {
class Node;
}

// What the tables and their records ask of the floors above: the profile, the challenge and
// achievement managers, the lands' saves, the entities' nodes and the running time bar. Game/App
// connects them. Unset ones read as: no profile, no manager to take a definition, a land without a
// save (reset: nothing, castles built: 0), no node, and season 1.
struct ConfigHooks
{
    std::function<PlayerProfile*()> profile;

    // True when the manager took the definition; it owns it then.
    std::function<bool(ChallengeDefinition* challenge)> addChallenge;
    std::function<bool(AchievementDefinition* achievement)> addAchievement;
    // Once all achievements are in.
    std::function<void()> indexAchievements;

    // Shared only for the deleter the maker gives: the save's class stands a floor up.
    std::function<std::shared_ptr<LandSave>(const LandDefinition* land)> makeLandSave;
    std::function<void(LandSave* save)> resetLandSave;
    std::function<int(const LandSave* save)> countBuiltCastles;

    // A new autoreleased node of the entity; its idle animations started when asked.
    std::function<EntityGraphicalRepresentation*(const BaseEntity* entity, bool startAnimations)> makeEntityGraphics;
    // The same node as a plain node, animations not started, for a challenge's icon.
    std::function<engine::Node*(const EntityDefinition* entity)> makeEntityIcon;

    // The season (1 to 4) of the running time bar.
    std::function<int()> runningSeason;
};
