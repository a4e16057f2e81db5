#pragma once

#include "ChallengeEventsStage.h"

#include "Board/Puzzle.h"
#include "Config/ChallengeDefinition.h"
#include "Foundation/MRWEventType.h"
#include "Progress/VillageChallengeManager.h"
#include "Rules/PuzzlesCollectedData.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The inventory content plus one challenges table read by the loader. Each scenario switches
// on only the tiers it needs, in village 1, with two generic slots:
//  tier 1: generic 101, 102, 103 (collect piece 1, objective 5, orders 3, 1, 2) and 104;
//  tier 2: generic 105, important; tier 7: generic 106, important (never switched on);
//  tier 8: generic 107, important, village 2 only;
//  tier 3: story 301 (type 3, order 2) and 302 (type 3, order 1), generic 311 (unlock piece 14),
//          312 (research piece 3);
//  tier 4: story 401 (reach level 12); tier 5: story 501 (type 1), 502 (type 6, resource 7),
//          503 (type 0), 504 (type 10), 505 (type 11), each objective 10 but 504 and 505 (1);
//  tier 6: story 601 (portal, 2), 602 (hire worker 2012, 5), 603 (trade resource 7, 10),
//          604 (trade at the port, 10), 605 (collect piece 1, 100), 606 (worker 201, 5).
class ChallengeTest : public ChallengeEventsTest
{
protected:
    VillageChallengeManager* village = nullptr;
    VillageDefinition* v1 = nullptr;

    void SetUp() override
    {
        mBundle.write("Config/challenges.csv", table());
        InventoryTest::SetUp();
        Config::GetInstance()->miGenericChallengeSlots = 2;
        challenges = ChallengeManager::GetInstance();
        village = challenges->GetVillageManager();
        v1 = enterVillage(1);
        challenges->SetCurrentVillage(v1);
        activate(0);
        for (int type : {159, 161, 195, 196, 284})
            registerForEvent(&mSeenEvents, type);
    }

    void TearDown() override
    {
        unregisterFromAllEvents(&mSeenEvents);
        InventoryTest::TearDown();
    }

    static std::string row(int id, int category, int tier, int type, int param, int objective,
                           const std::string& villages = "1", int order = 0, int important = 0)
    {
        return std::to_string(id) + "," + std::to_string(category) + "," + std::to_string(tier) + "," +
               std::to_string(type) + ",text," + std::to_string(param) + "," + std::to_string(objective) +
               ",0,0,0,0,0,0," + villages + "," + std::to_string(order) + "," + std::to_string(important);
    }

    static std::string table()
    {
        const std::vector<std::string> rows = {
            row(101, 0, 1, 2, 1, 5, "1", 3), row(102, 0, 1, 2, 1, 5, "1", 1), row(103, 0, 1, 2, 1, 5, "1", 2),
            row(104, 0, 1, 2, 1, 5, "0", 4), row(105, 0, 2, 2, 1, 5, "1", 5, 1), row(106, 0, 7, 2, 1, 5, "1", 6, 1),
            row(107, 0, 8, 2, 1, 5, "2", 7, 1), row(301, 1, 3, 3, -1, 1, "1", 2), row(302, 1, 3, 3, -1, 1, "1", 1),
            row(311, 0, 3, 4, -1, 14, "1", 3), row(312, 0, 3, 18, 3, 1, "1", 4), row(401, 1, 4, 16, -1, 12),
            row(501, 1, 5, 1, -1, 10), row(502, 1, 5, 6, 7, 10), row(503, 1, 5, 0, -1, 10), row(504, 1, 5, 10, 201, 1),
            row(505, 1, 5, 11, -1, 1), row(601, 1, 6, 20, -1, 2), row(602, 1, 6, 14, 2012, 5),
            row(603, 1, 6, 24, 7, 10), row(604, 1, 6, 23, -1, 10), row(605, 1, 6, 2, 1, 100),
            row(606, 1, 6, 14, 201, 5)};
        std::string text = "id,category,tier,type,text,param,objective,gold,runes,exp,piece,influence,value,villages,"
                           "order,important";
        for (const std::string& line : rows)
            text += "\r\n" + line;
        return text + "\r\n";
    }

    ChallengeDefinition* challenge(int id) const { return challenges->FindChallengeById(id); }

    static void send(int type, IMRWEventData* data = nullptr) { sendEvent(new MRWEvent("test", type, data)); }
    static void activate(int managerType)
    {
        send(kMRWEventActivateGivenChallengeManager, new MRWEventData<int>(managerType));
    }
    static void tier(int number, bool on)
    {
        send(kMRWEventChangeChallangeTier,
             new MRWEventData<std::pair<float, float>>({static_cast<float>(number), on ? 1.0f : 0.0f}));
    }

    // Pieces of the given kinds; a second kind in a pair is the piece's linked piece.
    std::vector<Puzzle*> pieces(const std::vector<std::pair<int, int>>& kinds)
    {
        std::vector<Puzzle*> list;
        for (const auto& kind : kinds)
        {
            mPieces.push_back(std::make_unique<ChallengeTestPiece>(puzzle(kind.first)));
            Puzzle* piece = mPieces.back().get();
            if (kind.second != 0)
            {
                mPieces.push_back(std::make_unique<ChallengeTestPiece>(puzzle(kind.second)));
                piece->mpLinkedPuzzle = mPieces.back().get();
            }
            list.push_back(piece);
        }
        return list;
    }
    void collect(const std::vector<std::pair<int, int>>& kinds, bool secondFlag = false)
    {
        send(kMRWEventPuzzlesCollected, new PuzzlesCollectedData(pieces(kinds), true, secondFlag));
    }

    std::vector<int> ids(const VillageChallengeManager::List& list) const
    {
        std::vector<int> found;
        for (const ChallengeDefinition* c : list)
            found.push_back(c->miId);
        return found;
    }
    std::vector<Seen> seen(int type) const
    {
        std::vector<Seen> found;
        for (const Seen& event : mSeen)
            if (event.type == type)
                found.push_back(event);
        return found;
    }
};
