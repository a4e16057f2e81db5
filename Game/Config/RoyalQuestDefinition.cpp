#include "Config/RoyalQuestDefinition.h"

#include "Board/GameRuleset.h"

RoyalQuestDefinition::RoyalQuestDefinition() = default;
RoyalQuestDefinition::~RoyalQuestDefinition() = default;
