/*
 * Holds the steps shared by pages that list challenges: initChallengesPage sets up the page and
 * keeps the scene, then AddChallengeRows turns definitions into rows in list order.
 */
#include "Almanac/ChallengesPage.h"

#include "Almanac/StoryChallengeCell.h"
#include "Foundation/LocalisationManager.h"

bool ChallengesPage::initChallengesPage(const engine::Size& size, const char* titleKey, KVScene* scene)
{
    if (!initPage(size, LocalisationManager::Localised(titleKey)))
        return false;
    mpScene = scene;
    return true;
}

void ChallengesPage::AddChallengeRows(const std::vector<ChallengeDefinition*>& challenges, const Decorate& decorate,
                                      const char* emptyKey)
{
    // Tracks cells made rather than list entries, so a list whose entries all give no cell still
    // gets the text.
    bool added = false;
    for (ChallengeDefinition* challenge : challenges)
    {
        StoryChallengeCell* cell = StoryChallengeCell::create(challenge, engine::Size(GetRowWidth(), kCellHeight));
        if (cell == nullptr)
            continue;
        if (decorate)
            decorate(cell, challenge);
        AddRow(cell);
        added = true;
    }
    if (!added)
        AddEmptyText(LocalisationManager::Localised(emptyKey));
}
