#pragma once

#include "Almanac/AlmanacPage.h"

#include <functional>
#include <vector>

class ChallengeDefinition;
class KVScene;
class StoryChallengeCell;

// A book page listing challenges, one cell each, on the book's scene (which the page asks for
// more currency).
class ChallengesPage : public AlmanacPage
{
protected:
    static constexpr float kCellHeight = 120.0f;
    using Decorate = std::function<void(StoryChallengeCell* cell, ChallengeDefinition* challenge)>;

    ChallengesPage() = default;
    bool initChallengesPage(const engine::Size& size, const char* titleKey, KVScene* scene);
    // The text of `emptyKey` stands in for a list that gave no cell.
    void AddChallengeRows(const std::vector<ChallengeDefinition*>& challenges, const Decorate& decorate,
                          const char* emptyKey);

    KVScene* mpScene = nullptr; // the book's scene
};
