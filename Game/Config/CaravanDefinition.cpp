/*
 * Destruction frees the parameter sets and releases the shared ruleset.
 */
#include "Config/CaravanDefinition.h"

CaravanDefinition::CaravanDefinition() = default;
CaravanDefinition::~CaravanDefinition() = default;
