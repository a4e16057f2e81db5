/*
 * Keeps one shared set of screenshot hooks, built on first use; setting hooks replaces the whole
 * set.
 */
#include "Village/VillageScreenshotHooks.h"

#include <utility>

namespace {

VillageScreenshotHooks& storedHooks()
{
    static VillageScreenshotHooks hooks;
    return hooks;
}

} // namespace

void VillageScreenshotHooks::SetHooks(VillageScreenshotHooks hooks)
{
    storedHooks() = std::move(hooks);
}

const VillageScreenshotHooks& VillageScreenshotHooks::GetHooks()
{
    return storedHooks();
}
