/*
 * Defines the quest's defaulted constructor and destructor outside the header.
 */
#include "Config/RoyalQuestDefinition.h"

RoyalQuestDefinition::RoyalQuestDefinition() = default;
RoyalQuestDefinition::~RoyalQuestDefinition() = default;
