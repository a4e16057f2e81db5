/*
 * Fetches the profile through Config's hook at each call; nothing is cached.
 */
#include "Config/PlayerProfile.h"

#include "Config/Config.h"

PlayerProfile* PlayerProfile::GetInstance()
{
    const ConfigHooks& hooks = Config::GetHooks();
    return hooks.profile ? hooks.profile() : nullptr;
}
