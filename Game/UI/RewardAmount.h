#pragma once

class TreasureDefinition;

// An experience reward grows by the player's experience bonus, rounded up; other rewards and
// rewards without a profile keep their amount.
int GetRewardAmountWithExperienceBonus(const TreasureDefinition& treasure);
