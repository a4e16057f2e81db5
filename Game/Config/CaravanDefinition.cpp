#include "Config/CaravanDefinition.h"

#include "Board/GameRuleset.h"

CaravanDefinition::CaravanDefinition() = default;
CaravanDefinition::~CaravanDefinition() = default;
