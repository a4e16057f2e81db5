#include "Config/CaravanDefinition.h"

#include "Rules/GameRuleset.h"

CaravanDefinition::CaravanDefinition() = default;
CaravanDefinition::~CaravanDefinition() = default;
