/*
 * Checks the caravan popup, type 25: its price, layout, journey markers, buttons and tutorial. The
 * fixture supplies the challenges and replaces the challenge cell and the rune shop with simple
 * nodes that record their use. A test first prepares the challenge, runes or entry count, then
 * opens the popup through the scene and reads it through its accessors or through the events it
 * sends. Opening and closing both take time, so frames are run after each.
 */
#include "EntryPopupStage.h"

#include "Config/CaravanDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Popups/CaravanPopup.h"
#include "Progress/CaravanChallengeManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/Profile.h"
#include "Tutorial/TutorialManager.h"
#include "UI/CaravanPopupData.h"
#include "UI/KVButton.h"
#include "UI/KVGUIBackground.h"
#include "UI/KVPopup.h"

#include "scene/Menu.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The caravan events as sent: 220, 221 with its price, 222 with its challenge.
class CaravanEvents : public MRWEventListener
{
public:
    // Listens from construction to destruction, so a test creates it just before the actions whose
    // events it wants to see.
    CaravanEvents() { RegisterEvents(); }
    ~CaravanEvents() override { unregisterFromAllEvents(this); }
    void RegisterEvents() override
    {
        for (int type : {kMRWEventEnterCaravanBoardRequest, kMRWEventSkipCaravanObstacleRequest,
                         kMRWEventForceCaravanChallengeFinish})
            registerForEvent(this, type);
    }
    // Keeps the types in order of arrival but only the latest payload of each kind. An event
    // without data adds its type alone, since a dynamic_cast of null gives null.
    bool HandleEvent(const MRWEvent& event) override
    {
        types.push_back(event.GetType());
        if (const auto* price = dynamic_cast<const MRWEventData<int>*>(event.GetData()))
            price_ = price->GetValue();
        if (const auto* challenge = dynamic_cast<const MRWEventData<ChallengeDefinition*>*>(event.GetData()))
            challenge_ = challenge->GetValue();
        return false;
    }
    std::vector<int> types;
    // Starts at -1 so that a price of 0 that was sent can be told from no price at all.
    int price_ = -1;
    ChallengeDefinition* challenge_ = nullptr;
};

// Looks at direct children only and returns the first exact match, or null, which the tests use to
// show that a node is absent.
engine::Node* named(const engine::Node* parent, const std::string& name)
{
    for (engine::Node* child : parent->getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

// A popup that only has to exist: the rune shop.
class ShopStandIn : public KVPopup
{
public:
    ShopStandIn(KVScene* scene, KVPopupType type) : KVPopup(scene, type) {}
    void SetInteractive(bool) override {}
};

class CaravanPopupTest : public EntryPopupStage
{
protected:
    void SetUp() override
    {
        EntryPopupStage::SetUp();
        ChallengeManager::Create();
        // Caravan 2's challenges, as the tables hand them to the managers at start-up.
        for (int id : {970, 971})
        {
            auto* challenge = new ChallengeDefinition(id);
            challenge->miTier = 2;
            // Tier 2 and manager type 3 are what challengeAt depends on: it activates caravan 2
            // and then reads the list of type 3.
            challenge->miManagerType = 3;
            challenge->miType = 0;
            challenge->miTargetAmount = 10;
            ChallengeManager::GetInstance()->AddChallenge(challenge);
        }
        CaravanPopup::Register();
        // Records the challenge of each cell asked for, null included, and returns an empty node
        // of the requested size so that the popup's layout has real dimensions to work with.
        CaravanPopup::SetChallengeCellFactory([this](ChallengeDefinition* challenge, const engine::Size& size) {
            mCells.push_back(challenge);
            engine::Node* cell = engine::Node::create();
            cell->setContentSize(size);
            return cell;
        });
        KVScene::SetPopupCreator(10, [this](KVScene& scene, KVPopupType type, PopupData*) {
            ++mShops;
            KVPopupCreation made;
            made.popup = new ShopStandIn(&scene, type);
            // Gives up the creating reference, so the popup lives on only if something else
            // retains it.
            made.popup->autorelease();
            return made;
        });
        // Started last, once the popup and its replacements are registered.
        mScene = runScene(4);
    }

    void TearDown() override
    {
        // The factory holds a pointer to this fixture and must not outlive it.
        CaravanPopup::SetChallengeCellFactory(nullptr);
        ChallengeManager::Destroy();
        EntryPopupStage::TearDown();
    }

    // Returns the definition held by Config, not a copy, so a changed field stays changed until it
    // is put back.
    static CaravanDefinition* caravan(int id) { return Config::GetInstance()->GetCaravanDefinition(id); }

    // Caravan 2's challenges made current, the first at a progress of a target.
    ChallengeDefinition* challengeAt(int progress, int target)
    {
        // The manager is activated before it is given caravan 2, and the list is read only after
        // both events have gone out.
        postEvent("activate given challenge manager", kMRWEventActivateGivenChallengeManager, new MRWEventData<int>(1));
        sendEvent(new MRWEventCaravanStart("Activate caravan tier", kMRWEventActivateCaravanTier,
                                           new MRWEventData<CaravanDefinition*>(caravan(2))));
        const auto* list = ChallengeManager::GetInstance()->GetChallengeList(3, -1);
        // Null tells the caller that no challenge became current.
        if (list == nullptr || list->empty())
            return nullptr;
        ChallengeDefinition* first = list->front();
        // Written straight into the definition without an event, so the values have to be in place
        // before openPopup.
        first->miTargetAmount = target;
        first->miProgress = progress;
        return first;
    }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void. The result is null
    // when no popup of type 25 is open, so callers check it before use.
    CaravanPopup* openPopup(int index = 0, int count = 3, bool wagon = true, int caravanId = 2)
    {
        EXPECT_TRUE(mScene->TryToAddPopup(25, new CaravanPopupData(index, count, wagon, caravan(caravanId)), false));
        runFor(0.4f);
        return dynamic_cast<CaravanPopup*>(mScene->GetPopupOfType(25));
    }

    // The frame names of the journey's markers, left to right.
    static std::vector<std::string> markers(const CaravanPopup* popup)
    {
        std::vector<std::string> names;
        // Keeps the order of the child list and does not sort by position; other children, such as
        // the caravan itself, are passed over.
        for (engine::Node* child : popup->GetJourneyNode()->getChildren())
            if (child->getName() == "passed" || child->getName() == "ahead" || child->getName() == "current")
                names.push_back(child->getName());
        return names;
    }

    KVScene* mScene = nullptr;
    // One entry for each cell built, so its size also shows how often the popup asked for one.
    std::vector<ChallengeDefinition*> mCells;
    int mShops = 0;
};

TEST_F(CaravanPopupTest, ThePriceIsWhatTheChallengeStillLacks)
{
    struct Case
    {
        int progress;
        int target;
        int full;
        int price;
    };
    // The price is the missing share of the full price, rounded up: 3 of 4 leaves a quarter of 10,
    // which is 2.5 and becomes 3. In the last row a negative full price costs 0.
    const Case cases[] = {
        {3, 4, 10, 3}, {2, 4, 10, 5}, {4, 4, 10, 0}, {0, 4, 10, 10},
        // Bad input: a target of 0 is complete, progress past the target or below 0 is clamped.
        {0, 0, 10, 0}, {9, 4, 10, 0}, {-3, 4, 10, 10}, {1, 4, -5, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.progress) + " of " + std::to_string(c.target));
        EXPECT_EQ(CaravanPopup::ComputeSkipPrice(c.progress, c.target, c.full), c.price);
    }

    // In the popup: caravan 2's full price with a quarter left.
    const int full = caravan(2)->GetSkipPrice();
    // With a full price of 0 the comparison below would hold without proving anything.
    ASSERT_GT(full, 0);
    challengeAt(3, 4);
    CaravanPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    // Adding 3 before the integer division rounds a quarter up: a full price of 10 gives 13 / 4 =
    // 3, as in the first row above.
    EXPECT_EQ(popup->GetSkipPrice(), (full + 3) / 4);
    ASSERT_EQ(mCells.size(), 1u);
    EXPECT_EQ(mCells[0], popup->GetChallenge());
}

TEST_F(CaravanPopupTest, WithoutAChallengeTheFullPriceIsAsked)
{
    // No challengeAt before this, so no challenge is current.
    CaravanPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetChallenge(), nullptr);
    EXPECT_EQ(popup->GetSkipPrice(), caravan(2)->GetSkipPrice());
    ASSERT_EQ(mCells.size(), 1u);
    // The cell is still requested, with null, so a cell factory has to accept a null challenge.
    EXPECT_EQ(mCells[0], nullptr);
}

TEST_F(CaravanPopupTest, TheEnterButtonEndsThirteenWiderThanSkipAndThePopupIsNeverNarrow)
{
    CaravanDefinition* two = caravan(2);
    // The loop writes its prices into the shared definition, so the original value is kept and put
    // back at the end.
    const int full = two->miColumn19Value;
    // A short and a very long number, so the width rules are checked with little and with much
    // text on the skip button.
    for (int price : {10, 123456789})
    {
        SCOPED_TRACE(price);
        two->miColumn19Value = price;
        CaravanPopup* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_FLOAT_EQ(popup->GetEnterButtonWidth(), popup->GetSkipButtonWidth() + 13);
        EXPECT_GE(popup->getContentSize().width, CaravanPopup::kMinWidth);
        EXPECT_FLOAT_EQ(popup->getContentSize().height, 466);
        ASSERT_NE(popup->GetSkipButton(), nullptr);
        EXPECT_LT(popup->GetEnterButton()->getPositionX(), popup->GetSkipButton()->getPositionX());
        mScene->ClosePopupOfType(25);
        // Lets the closing finish, so that the next round's lookup by type cannot find this popup
        // again.
        runFor(0.5f);
    }
    two->miColumn19Value = full;
}

TEST_F(CaravanPopupTest, ACompletedChallengeLeavesOnlyTheEnterButtonCentred)
{
    // 4 of 4 leaves nothing to pay, so the skip button and everything belonging to it should be
    // left out.
    challengeAt(4, 4);
    CaravanPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetSkipPrice(), 0);
    EXPECT_EQ(popup->GetSkipButton(), nullptr);
    ASSERT_NE(popup->GetEnterButton(), nullptr);
    EXPECT_EQ(popup->GetButtonsMenu()->getChildrenCount(), 1u);
    // Half the background's width, which also shows that no room is kept for the missing button.
    EXPECT_FLOAT_EQ(popup->GetEnterButton()->getPositionX(), popup->GetBackground()->getContentSize().width / 2);
    EXPECT_EQ(named(popup->GetBackground(), "badge"), nullptr);
    EXPECT_EQ(named(popup->GetBackground(), "skip caravan"), nullptr);
}

TEST_F(CaravanPopupTest, TheJourneyMarksPassedObstaclesAndTheCaravanOverTheCurrentOne)
{
    struct Case
    {
        int index;
        std::vector<std::string> markers;
    };
    // Markers before the index are passed, the one at the index is current and the rest are ahead;
    // the two rows cover both ends of a journey of three.
    const Case cases[] = {
        {0, {"current", "ahead", "ahead"}},
        {2, {"passed", "passed", "current"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        CaravanPopup* popup = openPopup(c.index, 3);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(markers(popup), c.markers);
        engine::Node* journey = popup->GetJourneyNode();
        EXPECT_LE(journey->getContentSize().width, CaravanPopup::kJourneyWidth + 8);
        // The caravan stands over the current marker.
        engine::Node* current = nullptr;
        for (engine::Node* child : journey->getChildren())
            if (child->getName() == "current")
                current = child;
        engine::Node* caravanMark = named(journey, "caravan");
        ASSERT_NE(current, nullptr);
        ASSERT_NE(caravanMark, nullptr);
        // The marker's x is its left edge and the caravan's x its middle: a marker at 100 that is
        // 20 wide puts the caravan at 110.
        EXPECT_FLOAT_EQ(caravanMark->getPositionX(), current->getPositionX() + current->getContentSize().width / 2);
        EXPECT_GT(caravanMark->getPositionY(), current->getPositionY());
        mScene->ClosePopupOfType(25);
        runFor(0.5f);
    }
    // A road of dots: as many as fit, 4 apart.
    engine::Node* road = CaravanPopup::CreateRoadSegment(100, 4, "journey_dot_01.png");
    // Guards the access to the first dot below.
    ASSERT_GT(road->getChildrenCount(), 0u);
    const float dot = road->getChildren().at(0)->getContentSize().width;
    // There is one gap fewer than dots, so a gap is added to the length before dividing. Dots 9
    // wide would give 104 / 13 = 8, and 8 * 9 + 7 * 4 fills exactly 100.
    const int fit = static_cast<int>((100 + 4) / (dot + 4));
    EXPECT_EQ(static_cast<int>(road->getChildrenCount()), fit);
    EXPECT_FLOAT_EQ(road->getContentSize().width, fit * dot + (fit - 1) * 4);
}

TEST_F(CaravanPopupTest, EnterClosesThenAsksForTheBoard)
{
    CaravanEvents events;
    CaravanPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    popup->EnterCaravanBoard();
    // Checked before any frame runs: the request is out, exactly once, by the time the call
    // returns.
    EXPECT_EQ(events.types, std::vector<int>{kMRWEventEnterCaravanBoardRequest});
    runFor(0.5f);
    EXPECT_EQ(mScene->GetPopupOfType(25), nullptr);
}

TEST_F(CaravanPopupTest, SkipPaysWithRunesOrOpensTheShop)
{
    // Half done, so there is still a price to pay and a challenge to force.
    ChallengeDefinition* challenge = challengeAt(2, 4);
    ASSERT_NE(challenge, nullptr);
    Profile* profile = Profile::GetInstance();
    CaravanEvents events;
    CaravanPopup* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    const int price = popup->GetSkipPrice();
    // The next step sets the runes to one less than the price, which needs a price of at least 1.
    ASSERT_GT(price, 0);

    // One rune short: the shop, and the popup stays.
    profile->SetRunes(price - 1);
    popup->SkipObstacle();
    EXPECT_EQ(mShops, 1);
    EXPECT_TRUE(events.types.empty());
    // Currency 2 is the runes; a refused skip must leave them untouched.
    EXPECT_EQ(profile->GetCurrencyAmount(2), price - 1);
    EXPECT_EQ(mScene->GetPopupOfType(25), popup);

    // Exactly the price: paid, the challenge forced, the skip announced, closed.
    profile->SetRunes(price);
    popup->SkipObstacle();
    EXPECT_EQ(profile->GetCurrencyAmount(2), 0);
    // The order matters here: the challenge is finished before the skip is announced. The extra
    // parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(events.types,
              (std::vector<int>{kMRWEventForceCaravanChallengeFinish, kMRWEventSkipCaravanObstacleRequest}));
    EXPECT_EQ(events.challenge_, challenge);
    EXPECT_EQ(events.price_, price);
    runFor(0.5f);
    EXPECT_EQ(mScene->GetPopupOfType(25), nullptr);
}

TEST_F(CaravanPopupTest, TheBoardTutorialOnlyForCaravanTwoAfterOneBoard)
{
    std::vector<int> played;
    // The script is replaced by one that notes the run and reports completion at once, so no
    // lesson is left running into the next case.
    TutorialManager::GetInstance()->SetTutorialScript(17, [&played](TutorialManager&, const TutorialRun& run) {
        played.push_back(run.type);
        return TutorialStart::Completed;
    });
    struct Case
    {
        int caravanId;
        int entries;
        bool tutorial;
    };
    // The second and third rows each change one condition of the first, showing that both the
    // caravan and the entry count of exactly 1 are needed.
    const Case cases[] = {{2, 1, true}, {2, 2, false}, {3, 1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.caravanId) + "/" + std::to_string(c.entries));
        played.clear();
        TutorialManager* tutorials = TutorialManager::GetInstance();
        const auto waiting = [tutorials] {
            const auto& queue = tutorials->GetQueue();
            return static_cast<std::size_t>(std::count(queue.begin(), queue.end(), 17));
        };
        // Taken before the popup opens, so that a request already in the queue is not counted for
        // this case.
        const std::size_t before = waiting();
        // Set before opening, since the popup's decision about the tutorial is checked right after
        // it.
        ChallengeManager::GetInstance()->GetCaravanManager()->miCaravanBoardEntries = c.entries;
        ASSERT_NE(openPopup(0, 1, true, c.caravanId), nullptr);
        // Asked for: played at once, or waiting for the manager's turn.
        EXPECT_EQ(played.size() + waiting() - before, c.tutorial ? 1u : 0u);
        mScene->ClosePopupOfType(25);
        runFor(0.5f);
    }
}

} // namespace
