#pragma once

#include "Almanac/AlmanacPage.h"

#include <functional>

class ServerKingdomData;

// The book's kingdom page: what the kingdom is ("kingdom_is" and its level's title), the
// player's level and counts, and, in the player's own book, the buttons to the coat of arms and
// to the castle's paint, and the museum of collections.
class KingdomStatisticsTab : public AlmanacPage
{
public:
    // `record` is read during the call only; an empty `openCoatOfArms` leaves out both buttons
    // and the museum, an empty `paintCastle` the paint button.
    static KingdomStatisticsTab* create(const engine::Size& size, const ServerKingdomData& record,
                                        std::function<void()> openCoatOfArms, std::function<void()> paintCastle = {});

    // "kingdom_is", a space and the text of the level's title key; the first text alone for a
    // level the table does not know.
    static std::string KingdomIsText(int kingdomLevel);

private:
    KingdomStatisticsTab() = default;
    bool init(const engine::Size& size, const ServerKingdomData& record, std::function<void()> openCoatOfArms,
              std::function<void()> paintCastle);
    void AddLine(const std::string& text, int style);
    void AddKingdomButtons();
    void AddButtonRow(const char* icon, const char* textKey, std::function<void()> pressed);
    // The player's collections, in their order.
    void AddMuseum();

    std::function<void()> mOpenCoatOfArms;
    std::function<void()> mPaintCastle;
};
