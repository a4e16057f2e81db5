/*
 * Keeps one listener for granted purchases; Listen replaces the previous one, and Granted does
 * nothing when there is none.
 */
#include "Foundation/PurchaseRecord.h"

#include <utility>

namespace {

const void* gOwner = nullptr;
std::function<void(int)> gRecord;

} // namespace

void PurchaseRecord::Listen(const void* owner, std::function<void(int offerId)> record)
{
    gOwner = owner;
    gRecord = std::move(record);
}

void PurchaseRecord::Forget(const void* owner)
{
    // An owner that leaves late must not remove its successor.
    if (gOwner != owner)
        return;
    gOwner = nullptr;
    gRecord = nullptr;
}

void PurchaseRecord::Granted(int offerId)
{
    if (gRecord)
        gRecord(offerId);
}
