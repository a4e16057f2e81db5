#include "Config/RoyalQuestDefinition.h"

#include "Rules/GameRuleset.h"

RoyalQuestDefinition::RoyalQuestDefinition() = default;
RoyalQuestDefinition::~RoyalQuestDefinition() = default;
