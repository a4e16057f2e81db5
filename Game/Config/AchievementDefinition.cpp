/*
 * Tracks progress as a running total that may fall and a best value that never does. Completion is
 * judged on the best value, so a counter that restarts costs the player nothing already reached.
 */
#include "Config/AchievementDefinition.h"

#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"

#include "base/Macros.h"

#include <algorithm>
#include <cstdio>

bool AchievementDefinition::AddValue(std::int32_t delta)
{
    miRunningTotal += delta;
    // With total 2 and value 5, a delta of 4 gives total 6 and value 6, which is announced; a
    // delta of 1 gives total 3 and announces nothing.
    const std::int32_t before = miValue;
    miValue = std::max(miValue, miRunningTotal);
    // Runs before the event is sent, so the definition the event carries already has its completed
    // flag up to date.
    UpdateCompleted();
    if (miValue > before && MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEvent("Achievement or badge value changed", kMRWEventAchievementOrBadgeValueChanged,
                               new MRWEventData<AchievementDefinition*>(this)));
    return mbDone;
}

bool AchievementDefinition::SetValueAtLeast(std::int32_t value)
{
    miRunningTotal = std::max(miRunningTotal, value);
    return AddValue(0);
}

void AchievementDefinition::UpdateCompleted()
{
    if (mbDone)
        return;
    // A target of 0 or less is met by the first positive value.
    if (miTargetValue > 0)
        mbDone = miValue >= miTargetValue;
    else
        mbDone = miValue > 0;
}

float AchievementDefinition::GetProgressRatio() const
{
    // A target of 0 has no meaningful quotient: it is all or nothing.
    if (miTargetValue <= 0)
        return mbDone ? 1.0f : 0.0f;
    return std::min(1.0f, static_cast<float>(miValue) / static_cast<float>(miTargetValue));
}

std::string AchievementDefinition::GetFilename() const
{
    if (miTrophyTier < 1 || miTrophyTier > 6)
        ENGINE_ASSERT(false);
    char name[32];
    std::snprintf(name, sizeof name, "achiev_trophy_%02d.png", static_cast<int>(miTrophyTier));
    return name;
}
