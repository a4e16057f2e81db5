/*
 * Hands out copies of a list's texts in order, up to an exclusive limit that never passes the
 * list's end.
 */
#include "Foundation/StringListReader.h"

#include <algorithm>
#include <utility>

// miLimit reads mvItems, which must stay declared before it to be filled by then.
StringListReader::StringListReader(std::vector<std::string> items)
    : mvItems(std::move(items)), miLimit(mvItems.size())
{
}

void StringListReader::SetRange(std::size_t start, std::size_t maximum)
{
    miPosition = start;
    // Of 5 items, start 1 and maximum 3 yield items 1 and 2.
    miLimit = std::min(mvItems.size(), maximum);
}

bool StringListReader::ReadNext(std::string& out)
{
    if (miPosition >= miLimit)
        return false;
    out = mvItems[miPosition++];
    return true;
}
