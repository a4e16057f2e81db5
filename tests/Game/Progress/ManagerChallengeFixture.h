/*
 * Gives challenge manager tests a configured world and short helpers around it. Prepare writes the
 * challenge, caravan and finished-village tables, runs the inventory setup, enters village 1 and
 * starts recording the chosen events. A test then sends events with send, activate or collect and
 * reads the outcome through seen, boxes and ids. TearDown ends the recording before the base
 * fixture is taken down.
 */
#pragma once

#include "ChallengeEventsStage.h"

#include "Board/Puzzle.h"
#include "Config/ChallengeDefinition.h"
#include "Foundation/MRWEventType.h"
#include "Rules/PuzzlesCollectedData.h"

#include "platform/MessageBox.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The inventory content plus the endless, caravan and royal challenges of `challengeRows`
// (rows of `row`), the caravans of `caravanRows` (id, group) and the endless preset 1 of
// village 1 (tier 1). Events of `recorded` are kept with an int payload or -1.
class ManagerChallengeTest : public ChallengeEventsTest
{
protected:
    // Called by the SetUp of each fixture.
    void Prepare(const std::vector<std::string>& challengeRows, const std::vector<std::pair<int, int>>& caravans,
                 const std::vector<int>& recorded)
    {
        std::string text = "id,category,tier,type,text,param,objective,gold,runes,exp,piece,influence,value,"
                           "villages,order,important\r\n";
        for (const std::string& line : challengeRows)
            text += line + "\r\n";
        mBundle.write("Config/challenges.csv", text);
        std::string caravanText = "h\r\n";
        for (const auto& caravan : caravans)
        {
            // Builds 25 columns, counted from 0. Caravan {5, 2} becomes 5, then zeros up to column
            // 19, 2 in column 20, two zeros, text in column 23 and a last zero.
            caravanText += std::to_string(caravan.first) + ",0";
            for (int column = 2; column < 25; ++column)
                caravanText += column == 20 ? "," + std::to_string(caravan.second) : column == 23 ? ",text" : ",0";
            caravanText += "\r\n";
        }
        mBundle.write("Config/caravan.csv", caravanText);
        mBundle.write("Config/finished_villages.csv",
                      "h\r\n1,1,-1,-1,-1,6;6,1,1,1,1,2,0,1,1,1,1,1,1,1,0,0,0,0,0,0,1,1,t,-1,0\r\n");
        // All three tables are in the bundle before the base setup runs, so a setup that loads the
        // configuration finds these rows.
        InventoryTest::SetUp();
        challenges = ChallengeManager::GetInstance();
        enterVillage(1);
        // Registration follows enterVillage, so events sent while entering the village do not
        // reach mSeenEvents through it.
        for (int type : recorded)
            registerForEvent(&mSeenEvents, type);
        // Boxes raised during the setup are dropped, so boxes() reports those of the test itself.
        engine::clearShownMessageBoxes();
    }

    void TearDown() override
    {
        unregisterFromAllEvents(&mSeenEvents);
        InventoryTest::TearDown();
    }

    static std::string row(int id, int category, int tier, int type, int param, int objective, int order = 0)
    {
        // Follows the column order of the header in Prepare. Rewards and value are 0, the village
        // is 1 and the row is not important: row(500, 1, 1, 3, 1, 5) gives
        // 500,1,1,3,text,1,5,0,0,0,0,0,0,1,0,0.
        return std::to_string(id) + "," + std::to_string(category) + "," + std::to_string(tier) + "," +
               std::to_string(type) + ",text," + std::to_string(param) + "," + std::to_string(objective) +
               ",0,0,0,0,0,0,1," + std::to_string(order) + ",0";
    }

    ChallengeDefinition* challenge(int id) const { return challenges->FindChallengeById(id); }

    static void send(int type, IMRWEventData* data = nullptr) { sendEvent(new MRWEvent("test", type, data)); }
    static void activate(int managerType)
    {
        send(kMRWEventActivateGivenChallengeManager, new MRWEventData<int>(managerType));
    }

    std::vector<Puzzle*> pieces(const std::vector<int>& kinds)
    {
        std::vector<Puzzle*> list;
        for (int kind : kinds)
        {
            // mPieces owns the pieces and the list holds plain pointers. They stay valid when
            // mPieces grows, because only the owning pointers move.
            mPieces.push_back(std::make_unique<ChallengeTestPiece>(puzzle(kind)));
            list.push_back(mPieces.back().get());
        }
        return list;
    }
    void collect(const std::vector<int>& kinds, bool secondFlag = false)
    {
        send(kMRWEventPuzzlesCollected, new PuzzlesCollectedData(pieces(kinds), true, secondFlag));
    }

    std::vector<int> seen(int type) const
    {
        std::vector<int> found;
        for (const Seen& event : mSeen)
            if (event.type == type)
                found.push_back(event.value);
        return found;
    }

    static std::vector<std::string> boxes()
    {
        std::vector<std::string> shown;
        for (const engine::MessageBoxRecord& box : engine::getShownMessageBoxes())
            shown.push_back(box.message + " / " + box.title);
        return shown;
    }

    static std::vector<int> ids(const std::vector<ChallengeDefinition*>* list)
    {
        std::vector<int> found;
        // A missing list reads as an empty one, so tests can compare without checking for null
        // first.
        if (list != nullptr)
            for (const ChallengeDefinition* c : *list)
                found.push_back(c->miId);
        return found;
    }

    static std::string readSave(const char* name) { return CloudSaveManager::GetInstance()->readSave(name); }
    static void writeSave(const char* name, const std::string& text)
    {
        // The length includes the terminating zero that c_str provides, so a text of 2 characters
        // is written as 3 bytes.
        CloudSaveManager::GetInstance()->writeSave(name, text.c_str(), static_cast<std::int64_t>(text.size()) + 1);
    }
};
