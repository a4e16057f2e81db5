/*
 * Runs each inventory test against a small fixed set of CSV tables and records the events posted
 * meanwhile as plain numbers. SetUp loads the tables into Config, creates the profile and only
 * then registers one listener for twelve event types. From there every delivered event passes
 * through flatten into mPosted, and tests read it back through posted, filtered by type. TearDown
 * unregisters the listener before the base class takes the rest down.
 */
#pragma once

#include "ProfileFixture.h"

#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Progress/ActionConductor.h"
#include "Progress/PuzzleResearchedData.h"

#include <initializer_list>
#include <string>
#include <vector>

// One event the profile posted, with its payload flattened to numbers.
struct PostedEvent
{
    int type;
    // Empty when flatten does not know the payload's type, so two such events of the same type
    // compare equal.
    std::vector<long long> values;

    bool operator==(const PostedEvent& other) const { return type == other.type && values == other.values; }
};

// Used by the test framework to print mismatches; type 134 with values 1 and 2 prints as
// "134(1,2,)".
inline std::ostream& operator<<(std::ostream& out, const PostedEvent& event)
{
    out << event.type << "(";
    for (long long value : event.values)
        out << value << ",";
    return out << ")";
}

// The content the profile's inventory works on:
// pieces 1 and 2 (group 10, resource 7, minimum chain 2, next count 3, 10 per resource),
// 3 (group 11), 12 (research value 50, no price), 13 (research value 50, a price),
// 14 (hidden until unlocked); workers 201 and 202, tools 301 and 302, the portal 2012 (value 5);
// villages 1 and 2; collections 40 (reward piece 3), 41 (bonus 0.5), 42 (village 2 only) of
// chest 1 on farms and 43 of chest 2; crests 1 (always), 2 (piece 14), 3 (piece 12),
// 4 (an achievement), 5 (kind 1).
class InventoryTest : public ProfileTest
{
protected:
    std::vector<PostedEvent> mPosted;
    // The numbers are copied out during the callback, so later comparisons never touch the event's
    // own data. The lambda captures this, which ties the listener to the life of the fixture.
    MRWEventListenerFunctional mRecorder{[this](MRWEventListenerFunctional*, const MRWEvent& event) {
        mPosted.push_back({event.GetType(), flatten(event.GetData())});
        return false;
    }};

    void SetUp() override
    {
        ProfileTest::SetUp();
        ActionConductor::Create();
        ChallengeManager::Create();
        // The column numbers count from 0 within row's default fields. For pieces 1 and 2, column
        // 10 is the minimum chain, 12 the next count, 13 the resource and 14 the pieces per
        // resource.
        loadConfig({{"Config/puzzle_def.csv",
                     table({row(1, 10, {{10, "2"}, {12, "3"}, {13, "7"}, {14, "10"}}),
                            row(2, 10, {{10, "2"}, {12, "3"}, {13, "7"}, {14, "10"}}), row(3, 11),
                            row(12, 20, {{29, "50"}}), row(13, 21, {{29, "50"}, {30, "7;2"}}),
                            row(14, 22, {{25, "1"}})})},
                    {"Config/entities.csv", "id,mode,type\r\n201,0,2,w,g,0,1\r\n202,0,2,w2,g,0,1\r\n301,0,3,t,g,0,1\r\n"
                                            "302,0,3,t2,g,0,1\r\n2012,0,2,portal,g,0,0,0,5\r\n"},
                    {"Config/resource_def.csv", "id,category,name\r\n7,0,r7\r\n"},
                    {"Config/village.csv", "id\r\n1,1,v1\r\n2,1,v2\r\n"},
                    {"Config/collections.csv", "h\r\n" + collection(40, 1, 7, 3, "1") + collection(41, 1, 6, 0, "1;2") +
                                                   collection(42, 1, 6, 0, "2") + collection(43, 2, 6, 0, "1")},
                    {"Config/coat_of_arms.csv",
                     "id,image,kind,v1,value\r\n1,c1,5,0,0\r\n2,c2,3,0,14\r\n3,c3,3,0,12\r\n4,c4,2,0,0\r\n5,c5,1,0,0\r\n"}});
        engine::clearShownMessageBoxes();
        Profile::Create();
        profile = Profile::GetInstance();
        // Registration follows Profile::Create, so the recorder is not yet listening while the
        // profile is being built. An event type missing from this list never reaches mPosted.
        for (int type : {134, 146, 148, 150, 154, 169, 170, 174, 180, 237, 239, 311})
            registerForEvent(&mRecorder, type);
    }

    void TearDown() override
    {
        // Must come first: the listener is a member of this fixture and must not stay registered
        // once the fixture is gone.
        unregisterFromAllEvents(&mRecorder);
        // The hook is static state, so a value left by one test would reach the next.
        Profile::BoardSceneRunningHook() = nullptr;
        ActionConductor::Destroy();
        ProfileTest::TearDown();
    }

    // Makes village 1 the current and active one.
    VillageDefinition* enterVillage(int id = 1)
    {
        profile->SetCurrentVillage(id);
        return profile->mpActiveVillage;
    }

    // Keeps the order of posting, not the order of the types asked for. A type listed twice would
    // return its events twice.
    std::vector<PostedEvent> posted(std::initializer_list<int> types) const
    {
        std::vector<PostedEvent> found;
        for (const PostedEvent& event : mPosted)
            for (int type : types)
                if (event.type == type)
                    found.push_back(event);
        return found;
    }

    static PuzzleDefinition* puzzle(int id) { return Config::GetInstance()->GetPuzzleDefinition(id); }
    static EntityDefinition* entity(int id) { return Config::GetInstance()->GetEntityDefinition(id); }

    Profile* profile = nullptr;

private:
    // Tries the known payload types in turn. A null pointer fails every cast and ends as an empty
    // list.
    static std::vector<long long> flatten(const IMRWEventData* data)
    {
        if (auto* pair = dynamic_cast<const ActionIntIntData*>(data))
            return {pair->miFirst, pair->miSecond};
        if (auto* number = dynamic_cast<const MRWEventData<int>*>(data))
            return {number->GetValue()};
        if (auto* flag = dynamic_cast<const MRWEventData<bool>*>(data))
            return {flag->GetValue()};
        if (auto* research = dynamic_cast<const PuzzleResearchedData*>(data))
            return {research->miPuzzleId, research->mbFlag};
        // A null piece becomes -1, which keeps it apart from the empty list of an unknown payload.
        if (auto* piece = dynamic_cast<const MRWEventData<PuzzleDefinition*>*>(data))
            return {piece->GetValue() != nullptr ? piece->GetValue()->miID : -1};
        if (auto* tool = dynamic_cast<const MRWEventData<EntityDefinition*>*>(data))
            return {tool->GetValue() != nullptr ? tool->GetValue()->GetId() : -1};
        return {};
    }

    static std::string table(const std::vector<std::string>& rows)
    {
        std::string text = "id,kind,group";
        for (const std::string& line : rows)
            text += "\r\n" + line;
        return text + "\r\n";
    }

    // A pieces-table row of harmless values, with `columns` replaced.
    static std::string row(int id, int group, const std::map<int, std::string>& columns = {})
    {
        // 45 defaults, columns 0 to 44. Keys in `columns` must stay in that range because the
        // replacement below is unchecked; row(12, 20, {{29, "50"}}) changes the last field of the
        // third line here.
        std::vector<std::string> fields = {
            std::to_string(id), "0", std::to_string(group), "1", "name", "img.png", "0", "-1", "-1", "-1",
            "3", "-1", "0", "-1", "1", "1", "0", "0", "0", "0",
            "0", "-1", "0", "-1", "0", "0", "0", "1", "0", "0",
            "-1", "0", "-1", "-1", "-1", "desc", "0", "0", "0", "-1",
            "0", "-1", "0", "-1", "0"};
        for (const auto& column : columns)
            fields[static_cast<std::size_t>(column.first)] = column.second;
        std::string line;
        for (std::size_t i = 0; i < fields.size(); ++i)
            line += (i == 0 ? "" : ",") + fields[i];
        return line;
    }

    // Each row carries its own line end, so rows can simply be added together. collection(40, 1,
    // 7, 3, "1") gives "40,1,1,1,c,a;b;c;d;e,1;2;3;4;5,7,3,0.5,0,1".
    static std::string collection(int id, int chest, int rewardType, int rewardId, const std::string& villages)
    {
        return std::to_string(id) + "," + std::to_string(chest) + ",1,1,c,a;b;c;d;e,1;2;3;4;5," +
               std::to_string(rewardType) + "," + std::to_string(rewardId) + ",0.5,0," + villages + "\r\n";
    }
};
