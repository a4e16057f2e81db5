#pragma once

#include "InventoryFixture.h"

#include "Board/Puzzle.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Progress/ChallengeManager.h"

#include <memory>
#include <vector>

// A piece without a picture, enough for the collection events.
class ChallengeTestPiece : public Puzzle
{
public:
    struct Kind
    {
        PuzzleDefinition* definition;
        operator std::int32_t() const { return definition->miID; }
        operator PuzzleDefinition*() const { return definition; }
    };
    explicit ChallengeTestPiece(PuzzleDefinition* kind) : Puzzle(Kind{kind}) {}
};

// The inventory content with the events the challenge managers send, as they are seen: each
// kept with its int payload, or -1.
class ChallengeEventsTest : public InventoryTest
{
protected:
    struct Seen
    {
        int type;
        int value;
        bool operator==(const Seen& other) const { return type == other.type && value == other.value; }
    };

    std::vector<Seen> mSeen;
    MRWEventListenerFunctional mSeenEvents{[this](MRWEventListenerFunctional*, const MRWEvent& event) {
        const auto* id = dynamic_cast<const MRWEventData<int>*>(event.GetData());
        mSeen.push_back({event.GetType(), id != nullptr ? id->GetValue() : -1});
        return false;
    }};
    std::vector<std::unique_ptr<ChallengeTestPiece>> mPieces;
    ChallengeManager* challenges = nullptr;
};
