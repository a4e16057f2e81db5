#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// A spot of a land on the kingdom map and its links to a village, the land layer and other
// spots. Owned by Config.
class LandSpotDefinition
{
public:
    LandSpotDefinition() = default;
    virtual ~LandSpotDefinition() = default;

    // -1 outside the list.
    std::int32_t GetIndexedValue(std::int32_t index) const;
    // A key already there is not added again.
    void AddChildSpotKey(std::int32_t key);

    // What the kingdom map reads of the neutral columns: the neighbours' spot ids (column 4),
    // the required pieces (column 6), the roads that lead to the spot, which are also the
    // caravan's obstacles on the way (column 7), and the rune price (column 3).
    const std::set<std::int32_t>& GetNeighbourSpotIds() const { return mIdSet; }
    const std::vector<std::int32_t>& GetRequiredPuzzles() const { return mvIds; }
    const std::vector<std::int32_t>& GetRoadIds() const { return mvIndexedValues; }
    std::int32_t GetRunePrice() const { return miValue1; }
    // The caravan's route to the spot: the obstacles (caravan ids) in order; -1 past the end.
    std::int32_t GetObstacle(std::int32_t index) const { return GetIndexedValue(index); }
    bool HasVillage() const { return miVillageId != -1; }

    std::int32_t miSpotId = -1;
    std::int32_t miVillageId = -1;
    // The spot's id in the land layer of the kingdom map.
    std::int32_t miSpotKey = -1;
    std::int32_t miValue1 = 0;
    std::set<std::int32_t> mIdSet;
    std::string msText;
    std::int32_t miValue2 = 0;
    std::int32_t miValue3 = 0;
    bool mbFlag = false;
    std::vector<std::int32_t> mvIndexedValues;
    // Keys of the spots that name this one as their parent.
    std::vector<std::int32_t> mvChildSpotKeys;
    std::int32_t miParentSpotId = -1;
    std::vector<std::int32_t> mvIds;
    std::int32_t miValue4 = 0;
    // Text key of the spot's village name.
    std::string msName;
    std::string msSecondText;
    std::int32_t miValue5 = 0;
};
