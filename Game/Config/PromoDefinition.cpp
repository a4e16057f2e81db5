/*
 * Compares two promotions by their id lists, sorting copies so the originals keep their order.
 */
#include "Config/PromoDefinition.h"

#include <algorithm>

namespace {

std::vector<int> sortedIds(const std::vector<int>& ids)
{
    // Only the first id is tested, so a -1 further back counts as an ordinary id.
    if (ids.empty() || ids.front() == -1)
        return {};
    std::vector<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

bool ArePromoListsEqual(const PromoDefinition* first, const PromoDefinition* second)
{
    if (first == nullptr || second == nullptr)
        return false;
    return sortedIds(first->mvFirstIds) == sortedIds(second->mvFirstIds)
        && sortedIds(first->mvSecondIds) == sortedIds(second->mvSecondIds);
}
