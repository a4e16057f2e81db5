/*
 * Checks the list of event kinds by including the same .inc file under different macro
 * definitions, first as compile-time checks on the tag classes and then as an array that the tests
 * can walk. Two tests hold that array against ids and spellings written out by hand, so a slip in
 * the list cannot confirm itself. The others send tagged events through a hub made for each test
 * and show that the number alone decides who receives an event, while its name and payload arrive
 * unchanged.
 */
#include "Foundation/MRWEventType.h"

#include "Foundation/ActionIntBoolData.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// One row of the list. The two strings come from the preprocessor's # operator, so they carry the
// exact spelling used there.
struct Entry
{
    int id;
    int value;
    const char* enumerator;
    const char* tag; // null for a plain MRWEvent
};

// A tag class may give a kind its own type but must be no larger than MRWEvent; whatever differs
// between events travels in the payload.
#define MRW_EVENT(id, enumerator, tag)                                                             \
    static_assert(std::is_base_of<MRWEvent, tag>::value && sizeof(tag) == sizeof(MRWEvent),        \
                  #tag " only tags the kind");
// Expands to nothing, as an entry without a tag has no class to check. Both macros must be defined
// before each include and undefined after it, so that the next include can give them new bodies.
#define MRW_EVENT_UNTAGGED(id, enumerator)
#include "Foundation/MRWEventTypes.inc"
#undef MRW_EVENT
#undef MRW_EVENT_UNTAGGED
// Enumerators are passed straight in as std::int32_t ids, so none may be changed by the
// conversion.
static_assert(std::is_same<std::underlying_type_t<MRWEventType>, std::int32_t>::value, "ids are 32-bit");

// The rows keep the order of the list, which the check for rising ids below depends on.
const Entry kEntries[] = {
#define MRW_EVENT(id, enumerator, tag) {id, enumerator, #enumerator, #tag},
#define MRW_EVENT_UNTAGGED(id, enumerator) {id, enumerator, #enumerator, nullptr},
#include "Foundation/MRWEventTypes.inc"
#undef MRW_EVENT
#undef MRW_EVENT_UNTAGGED
};

// Gives a pointer into the static table, or null when the id is not listed.
const Entry* find(int id)
{
    for (const Entry& entry : kEntries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

} // namespace

TEST(MRWEventType, TheListHoldsEveryIdWithItsNumberAndNothingElse)
{
    // The numbers of 34..320 that are no event, written out apart from the list.
    const std::set<int> unlisted = {36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,
                                    49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,
                                    62,  63,  64,  66,  67,  68,  70,  71,  72,  73,  74,  75,  76,
                                    77,  78,  79,  80,  81,  82,  83,  84,  85,  88,  89,  90,  101,
                                    104, 126, 153, 194, 198, 202, 203, 214, 224, 232, 283};
    std::set<int> listed;
    std::set<std::string> tags;
    int previous = 0;
    for (const Entry& entry : kEntries)
    {
        SCOPED_TRACE(entry.enumerator);
        // Strictly greater means both sorted and free of duplicates: an id given twice would fail
        // at its second row.
        EXPECT_GT(entry.id, previous);
        EXPECT_EQ(unlisted.count(entry.id), 0u);
        previous = entry.id;
        listed.insert(entry.id);
        if (entry.tag != nullptr)
        {
            // insert reports false in `second` when the tag is already in the set, which catches
            // one class being used for two kinds.
            EXPECT_TRUE(tags.insert(entry.tag).second) << "tag given twice";
        }
    }
    EXPECT_EQ(listed.size(), 224u);
    // Eight fewer than the ids, which are the eight plain entries checked in the next test.
    EXPECT_EQ(tags.size(), 216u);
    EXPECT_EQ(*listed.begin(), 34);
    EXPECT_EQ(*listed.rbegin(), 320);
    // Together with the checks above this leaves no gap: 224 listed and 63 unlisted make 287,
    // which is every number from 34 to 320.
    EXPECT_EQ(listed.size() + unlisted.size(), 320u - 34u + 1u);

    // Senders and listeners use the numbers by value: enumerators against numbers written out
    // apart from the list.
    const std::pair<MRWEventType, int> fixed[] = {
        {kMRWEventActivateChallanges, 34},           {kMRWEventCollectCancelled, 94},
        {kMRWEventPlayerLeveledUp, 135},             {kMRWEventPuzzleSelected152, 152},
        {kMRWEventAchievementEventNewMoneyValueIncreased, 155}, {kMRWEventGainedExperience, 179},
        {kMRWEventResetOneYearChallenges, 208},      {kMRWEventValidateEndYearChallenges, 209},
        {kMRWEventCancellingEndOfVillageSequence, 231},
    };
    for (const auto& [type, number] : fixed)
        EXPECT_EQ(static_cast<int>(type), number);
}

TEST(MRWEventType, NamesAndTagsKeepTheirSpellings)
{
    struct Case
    {
        int id;
        int value;
        const char* tag;
    };
    // An enumerator and its tag need not match in wording: 65 pairs
    // kMRWEventDisplayingDialogNotification with MRWEventDisplayDialog. The strings are compared
    // letter by letter, so respelling one of these tags in the list fails here.
    const Case cases[] = {
        {34, kMRWEventActivateChallanges, "MRWEventActivateChallanges"},
        {65, kMRWEventDisplayingDialogNotification, "MRWEventDisplayDialog"},
        {111, kMRWEventBuildingBoughtResources, "MRWEventRequestedBuyingBuildingForResources"},
        {146, kMRWEventPuzzleSelected146, "MRWEventPuzzleWasUnlocked"},
        {160, kMRWEventRefreshStoryChallenges, "MRWeventRefreshStoryChallenges"},
        {182, kMRWEventBuildingBoughtResources182, "MRWEventBuildingBuilt"},
        {251, kMRWEventchangeInAppTab, "MRWEventChangeInAppTab"},
        {255, kMRWEventRoyalQuestFinished, "MRWAchievementEventRoyalQuestFinished"},
        {320, kMRWEventVillageSpoilerShown, "MRWEventVillageSpoilerShown"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.value, c.id);
        const Entry* entry = find(c.id);
        // ASSERT stops the test here, because the lines after it dereference the entry and its
        // tag.
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->tag, nullptr);
        EXPECT_STREQ(entry->tag, c.tag);
    }
    // These entries have no class of their own; a null tag marks them as sent as plain MRWEvent.
    for (int plain : {100, 243, 244, 245, 246, 247, 248, 282})
    {
        SCOPED_TRACE(plain);
        ASSERT_NE(find(plain), nullptr);
        EXPECT_EQ(find(plain)->tag, nullptr);
    }
}

namespace {

// Counts the events it sees by type.
class CountingListener : public MRWEventListener
{
public:
    bool HandleEvent(const MRWEvent& event) override
    {
        // The map gains a key only when an event of that type arrives, so comparing the whole map
        // also proves that nothing else came. Returning false lets other listeners see the event
        // too.
        ++mmSeen[event.GetType()];
        msLastName = event.GetName();
        return false;
    }
    void RegisterEvents() override {}

    std::map<std::int32_t, int> mmSeen;
    std::string msLastName;
};

class MRWEventKindTest : public ::testing::Test
{
protected:
    void SetUp() override { MRWEventManager::Create(); }
    void TearDown() override { MRWEventManager::Destroy(); }
};

} // namespace

TEST_F(MRWEventKindTest, KindsSharingANameReachOnlyTheirOwnListeners)
{
    // Six different ids that are all sent under one name below. If the hub went by name, each
    // listener would count six events instead of one.
    const std::int32_t ids[] = {kMRWEventPuzzleSelected,    kMRWEventPuzzleSelected146, kMRWEventPuzzleSelected147,
                                kMRWEventPuzzleSelected151, kMRWEventPuzzleSelected152, kMRWEventPuzzleSelected236};
    // The hub is given plain pointers to the listeners, so they must keep their addresses;
    // unique_ptr leaves them in place when the vector grows.
    std::vector<std::unique_ptr<CountingListener>> listeners;
    for (std::int32_t id : ids)
    {
        listeners.push_back(std::make_unique<CountingListener>());
        registerForEvent(listeners.back().get(), id);
    }

    const std::string name = "Puzzle Selected";
    // Class and payload type change from send to send, and two of the events carry no payload, yet
    // none of this may influence who is called.
    sendEvent(new MRWEventPuzzleSelectedForTool(name, kMRWEventPuzzleSelected, new MRWEventData<void*>(nullptr)));
    sendEvent(new MRWEventPuzzleWasUnlocked(name, kMRWEventPuzzleSelected146, new MRWEventData<int>(3)));
    sendEvent(new MRWEventResourceHarvested(name, kMRWEventPuzzleSelected147, new ActionIntIntData(1, 2)));
    sendEvent(new MRWEventSingleAchievementCompleted(name, kMRWEventPuzzleSelected151));
    sendEvent(new MRWAchievementEventVillageFinished(name, kMRWEventPuzzleSelected152, new MRWEventData<int>(4)));
    sendEvent(new MRWEventNewPuzzleAppearedOnBoard(name, kMRWEventPuzzleSelected236));

    for (std::size_t i = 0; i < listeners.size(); ++i)
    {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(listeners[i]->mmSeen, (std::map<std::int32_t, int>{{ids[i], 1}}));
    }
}

TEST_F(MRWEventKindTest, EmptyNameDispatchesLikeAnyOther)
{
    CountingListener listener;
    // A start value other than empty, so that "" at the end shows that the name was delivered and
    // not merely never set.
    listener.msLastName = "unset";
    registerForEvent(&listener, kMRWEventFriendsListRefreshed);

    sendEvent(new MRWEvent("", kMRWEventFriendsListRefreshed, new MRWEventData<bool>(true)));

    EXPECT_EQ(listener.mmSeen[kMRWEventFriendsListRefreshed], 1);
    EXPECT_EQ(listener.msLastName, "");
}

TEST_F(MRWEventKindTest, RecordPayloadsCarryTheirFields)
{
    int first = 0, second = 0, value = 0;
    bool flag = false;
    // Answering true ends the wait after one event and frees it, so the returned pointer is not
    // kept. The fields are copied out because the payload does not outlive the dispatch.
    runOnEvent(kMRWEventActivePuzzleInGroupChanged, [&](const MRWEvent& event) {
        // Nothing checks this cast; the event id alone tells a listener which record to expect.
        const auto* data = static_cast<const ActionIntIntData*>(event.GetData());
        first = data->miFirst;
        second = data->miSecond;
        return true;
    });
    runOnEvent(kMRWEventVillageNameChanged, [&](const MRWEvent& event) {
        const auto* data = static_cast<const ActionIntBoolData*>(event.GetData());
        value = data->miValue;
        flag = data->mbFlag;
        return true;
    });

    // Two different numbers, so that swapped fields would show.
    sendEvent(new MRWEventActivePuzzleInGroupChanged("", kMRWEventActivePuzzleInGroupChanged, new ActionIntIntData(5, 9)));
    sendEvent(new MRWEventVillageNameChanged("", kMRWEventVillageNameChanged, new ActionIntBoolData(12, true)));

    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 9);
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(flag);
}
