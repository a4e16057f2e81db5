#pragma once

#include "Almanac/AlmanacPage.h"

#include <cstdint>

class BadgesCell;

// The book's page of badges: one cell per badge group, groups in ascending id.
class BadgesTab : public AlmanacPage
{
public:
    static BadgesTab* create(const engine::Size& size);

    // Highlights the group's cell alone; false (and a log line) for a group not listed.
    bool Highlight(std::int32_t group);
    void ClearHighlights();
    BadgesCell* FindCell(std::int32_t group) const;

private:
    BadgesTab() = default;
    bool init(const engine::Size& size);
};
