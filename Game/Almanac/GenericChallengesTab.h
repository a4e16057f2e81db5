#pragma once

#include "Almanac/ChallengesPage.h"

#include <functional>

class Config;
class KVButton;
class KVScene;
class Profile;

// The book's page of the village's generic challenges, with the button that re-rolls them all
// for the table's price.
class GenericChallengesTab : public ChallengesPage
{
public:
    static GenericChallengesTab* create(const engine::Size& size, KVScene* scene);

    // Pays `miChallengeRerollPrice` in `miChallengeRerollCurrency` and posts 205 once; false,
    // changing nothing, when the player has too little of it.
    static bool Reroll(Profile* profile, const Config* config);
    // The price in runes of `amount`: ceil(amount / rate); -1 (no rune price) for a rate of 0 or
    // below, which the table may hold.
    static int RunePrice(int amount, float rate);

    KVButton* GetRerollButton() const { return mpRerollButton; }
    void OnRerollPressed();
    // After a paid re-roll, for the book to show the new challenges.
    std::function<void()> mOnRerolled;

private:
    GenericChallengesTab() = default;
    bool init(const engine::Size& size, KVScene* scene);
    void AddRerollButton();

    KVButton* mpRerollButton = nullptr;  // in its row's menu
};
