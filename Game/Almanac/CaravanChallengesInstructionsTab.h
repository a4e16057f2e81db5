#pragma once

#include "Almanac/ChallengesPage.h"

#include <functional>

class ChallengeDefinition;
class KVScene;
class Profile;
class StoryChallengeCell;

// The book's page of the story challenges of the caravan under way. A challenge not yet done
// can be finished at once for runes: its remaining amount at the table's rune exchange rate.
class CaravanChallengesInstructionsTab : public ChallengesPage
{
public:
    static CaravanChallengesInstructionsTab* create(const engine::Size& size, KVScene* scene);

    // -1 for a challenge that is done, or while the table has no exchange rate.
    static int FinishPrice(const ChallengeDefinition* challenge);
    // Pays the price and posts 222 with the challenge; false, changing nothing, when the player
    // lacks the runes or the challenge has no price.
    static bool FinishChallenge(Profile* profile, ChallengeDefinition* challenge);

    void OnFinishPressed(ChallengeDefinition* challenge);
    // After a paid finish, for the book to show the new state.
    std::function<void()> mOnChanged;

private:
    CaravanChallengesInstructionsTab() = default;
    bool init(const engine::Size& size, KVScene* scene);
    void AddFinishButton(StoryChallengeCell* cell, ChallengeDefinition* challenge);
};
