/*
 * Checks which popup the factory builds for a request, with which arguments, where it is placed
 * and when the request is refused. Recorders take the place of the creation functions, so a
 * request sent through the fake scene's TryToAddPopup ends in record(), which turns the argument
 * list into text and hands back a FakePopup. The tests then compare that text and the state of the
 * popup and the scene. Popups already open change the outcome of later requests, so tests call
 * closeAll() between steps that must not affect each other.
 */
#include "SceneStage.h"

#include "UI/AlmanacPopupData.h"
#include "UI/BoardFinishedData.h"
#include "UI/CaravanPopupData.h"
#include "UI/ChallengeSummaryPopupData.h"
#include "UI/ChestOpenedPopupData.h"
#include "UI/ChoosePuzzlePopupData.h"
#include "UI/ConfirmationPopupData.h"
#include "UI/EnterSeaResourceLoadPopupData.h"
#include "UI/EnterVillageNameData.h"
#include "UI/GPGCloudWarningPopupData.h"
#include "UI/InAppConfirmationPopupData.h"
#include "UI/InAppPopupData.h"
#include "UI/IntData.h"
#include "UI/KVPopupFactory.h"
#include "UI/LoadingPopupData.h"
#include "UI/LoginToFacebookPopupData.h"
#include "UI/LoginToPlayGamesPopupData.h"
#include "UI/MessageFromDevsData.h"
#include "UI/MessagePopupData.h"
#include "UI/PaintPopupData.h"
#include "UI/PassBarrierConfirmationPopupData.h"
#include "UI/PuzzleDiscoveryPopupData.h"
#include "UI/SharePopupData.h"
#include "UI/SpecialOfferPopupData.h"
#include "UI/StringIntData.h"
#include "UI/TradeOffersPopupData.h"
#include "UI/VillagePopupData.h"
#include "UI/VillageShopPopupData.h"
#include "UI/WhatsNewPopupData.h"

#include "Config/BaseEntity.h"
#include "Config/CrestDefinition.h"
#include "Foundation/Settings.h"
#include "Progress/Profile.h"
#include "UI/TermsPopupData.h"

#include "director/Director.h"
#include "scene/Node.h"
#include "support/RunningScene.h"

#include "support/BareSave.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using engine::Vec2;

namespace {

// Stand-in addresses: the factory only hands them on.
VillageDefinition* const kVillage = reinterpret_cast<VillageDefinition*>(0x1000);
// Each address is different, so two pointers handed on in the wrong order give a different text
// and fail the comparison.
void* const kObject = reinterpret_cast<void*>(0x2000);
void* const kOther = reinterpret_cast<void*>(0x3000);
PuzzleDefinition* const kPuzzle = reinterpret_cast<PuzzleDefinition*>(0x4000);
InAppDefinition* const kOffer = reinterpret_cast<InAppDefinition*>(0x5000);
ChallengeDefinition* const kChallenge = reinterpret_cast<ChallengeDefinition*>(0x6000);
const UpdatePopupDefinition* const kEntry = reinterpret_cast<const UpdatePopupDefinition*>(0x7000);

// Expected and recorded texts both go through this function, so the platform's own way of printing
// %p, also for null, cannot make them differ.
std::string hex(const void* pointer)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

// The pointer form of any_cast gives null unless the value holds exactly T. A pointer stored as a
// derived or base class does not match, and then out is left untouched.
template <typename T>
bool describeAs(const std::any& value, std::string& out)
{
    if (const T* pointer = std::any_cast<T>(&value))
    {
        out = hex(*pointer);
        return true;
    }
    return false;
}

// Turns one argument into text that shows its type as well as its value: the number 1 gives 1, a
// true flag gives true, and a string gets quotes. As std::any matches exact types only, a bool
// cannot slip into the int branch. A new argument type needs its own branch here before a row can
// expect it.
std::string describe(const std::any& value, const KVScene* scene)
{
    if (const int* number = std::any_cast<int>(&value))
        return std::to_string(*number);
    if (const bool* flag = std::any_cast<bool>(&value))
        return *flag ? "true" : "false";
    if (const std::string* text = std::any_cast<std::string>(&value))
        return "'" + *text + "'";
    if (const auto* colour = std::any_cast<engine::Color3B>(&value))
        return "rgb" + std::to_string(colour->r) + "," + std::to_string(colour->g) + "," + std::to_string(colour->b);
    // Functions cannot be compared, so the text only tells whether one is set. An argument stored
    // as a bare lambda instead of std::function would not match and would end in the fallback.
    if (const auto* call = std::any_cast<std::function<void()>>(&value))
        return *call ? "fn" : "nofn";
    if (const auto* result = std::any_cast<std::function<void(bool)>>(&value))
        return *result ? "result" : "noresult";
    if (std::any_cast<TermsPopupData::Handler>(&value) != nullptr)
        return "handler";
    // Only the length is shown: the level-up row expects list0, an empty list of crests.
    if (const auto* list = std::any_cast<std::vector<const CrestDefinition*>>(&value))
        return "list" + std::to_string(list->size());
    // The fixture's own scene gets a fixed word so that rows can spell it out. Another scene would
    // show up as its address.
    if (const auto* owner = std::any_cast<KVScene*>(&value))
        return *owner == scene ? "scene" : hex(*owner);
    std::string out;
    // The chain stops at the first type that matches, and out then holds the address.
    if (describeAs<KVPopup*>(value, out) || describeAs<VillageDefinition*>(value, out) ||
        describeAs<void*>(value, out) || describeAs<engine::Node*>(value, out) ||
        describeAs<PuzzleDefinition*>(value, out) || describeAs<InAppDefinition*>(value, out) ||
        describeAs<ChallengeDefinition*>(value, out) || describeAs<const UpdatePopupDefinition*>(value, out) ||
        describeAs<AlmanacPopupData*>(value, out))
        return out;
    // An unknown type yields a question mark and the type's name, so the comparison fails with a
    // hint at which branch is lacking.
    return std::string("?") + value.type().name();
}

// These are the keys under which SetUp installs recorders. The text must match the factory's key
// to the letter, since a creation under a key not listed here never reaches record() and leaves no
// entry in calls.
std::vector<std::string> kCreateNames = {
    "ShopPopup::create", "EnterFieldPopup::create", "EnterCavePopup::create", "EnterMinePopup::create",
    "LevelUpPopup::create", "BoardFinishedPopup::create", "EnterSeaPopup::create",
    "EnterSeaResourceLoadPopup::create", "InAppsPopup::create", "EndOfVillagePopup::create", "PaintPopup::create",
    "EnterKingdomNamePopup::create", "EnterVillageNamePopup::create", "ChoosePuzzlePopup::create",
    "PuzzleDiscoveryPopup::create", "Almanac::create", "ChestOpenedPopup::create", "ConfirmationPopup::create",
    "ConfirmationPopup::createInAppConfirmation", "ConfirmationPopup::createPassBarrierConfirmation",
    "CoatOfArmsPopup::create", "OptionsPopup::create", "CaravanPopup::create", "MessagePopup::create",
    "PortalPopup::create", "LoadingPopup::create", "LeaderboardPopup::create", "ChooseSexPopup::create",
    "ChooseNewRoyalQuestPopup::create", "LoginToFacebookPopup::create", "LoginToPlayGamesPopup::create",
    "ChallengeSummaryPopup::create", "BoosterBoughtPopup::create", "SpecialOfferPopup::create",
    "RateGamePopup::create", "SharePopup::create", "ConfirmationPopup::createSharedContentConfirmation",
    "WhatsNewPopup::create", "TradeOffersPopup::create", "DailyRewardPopup::create",
    "ConfirmationPopup::createInviteConfirmation", "StartEndGamePopup::create",
    "ConfirmationPopup::createGPGCloudWarning", "marrowick::korvalle::popups::TermsPopups::create",
    "marrowick::korvalle::popups::MessageFromDevsPopup::create"};

class KVPopupFactoryTest : public SceneStage
{
protected:
    // One creation as the recorder saw it: the key, the described arguments joined by single
    // spaces, and the popup handed back, which is null when failCreation is set.
    struct Call
    {
        std::string name;
        std::string arguments;
        KVPopup* popup;
    };

    void SetUp() override
    {
        SceneStage::SetUp();
        // A profile that exists already is used as it is. Otherwise the save has to be in place
        // before Profile::Create(), and _ownsProfile remembers that TearDown must destroy the
        // profile again.
        if (Profile::GetInstance() == nullptr)
        {
            _save = std::make_unique<testsupport::BareSave>();
            Profile::Create();
            _ownsProfile = true;
        }
        KVPopupFactory::RegisterCreators();
        // Each lambda copies its name, because the loop variable is gone by the time a request
        // comes in, and holds a bare pointer to the fixture, which is why TearDown clears the
        // functions.
        for (const std::string& name : kCreateNames)
            KVPopupFactory::SetCreateFunction(name, [this, name](const KVPopupFactory::Arguments& arguments) {
                return record(name, arguments);
            });
        _scene = runFakeScene();
    }

    void TearDown() override
    {
        // Creation functions and hooks refer to the fixture or to variables of a test, so they go
        // first. The profile is destroyed before the save it was loaded from, and only if this
        // fixture created it; in the other case _save is empty and the reset does nothing.
        KVPopupFactory::ClearCreateFunctions();
        KVPopupFactory::SetHooks({});
        if (_ownsProfile)
            Profile::Destroy();
        _save.reset();
        SceneStage::TearDown();
    }

    // Stands in for the creation functions. The call is noted on both paths, so a test can tell a
    // request that got as far as creation from one refused earlier. The new popup takes popupType
    // and popupSize as they are at this moment, so both must be set before the request is made.
    KVPopup* record(const std::string& name, const KVPopupFactory::Arguments& arguments)
    {
        std::string text;
        for (const std::any& argument : arguments)
            text += (text.empty() ? "" : " ") + describe(argument, _scene);
        if (failCreation)
        {
            calls.push_back({name, text, nullptr});
            return nullptr;
        }
        // The popup reports popupType, whatever type was requested. The counter behind destroyed
        // lets a test see that a popup was really deleted.
        FakePopup* popup = FakePopup::create(_scene, popupType, &destroyed);
        popup->setContentSize(popupSize);
        calls.push_back({name, text, popup});
        return popup;
    }

    // Closing is not finished when CloseAllPopups() returns, so settle() follows to let it run out
    // before the next request.
    void closeAll()
    {
        _scene->CloseAllPopups();
        settle();
    }
    // Lets pending work run for a moment and then empties the autorelease pool, so that dropped
    // popups are deleted and the counters can be checked. A node made by create() that a test
    // still needs afterwards must be retained.
    static void settle()
    {
        tick(0);
        runFor(0.25f);
        support::drainAutoreleasePool();
    }
    // Opens a popup of `type` through a plain row, to stand on top.
    KVPopup* openOfType(KVPopupType type, KVPopupType requestedAs = 13)
    {
        // The recorder reads popupType during creation, so it is swapped around the request and
        // then put back. With the default, openOfType(8) requests 13, which needs no payload, and
        // gets a popup that reports type 8. Earlier entries in calls are lost, and the result is
        // null if nothing was created.
        const KVPopupType before = popupType;
        popupType = type;
        calls.clear();
        EXPECT_TRUE(_scene->TryToAddPopup(requestedAs, nullptr, false));
        popupType = before;
        return calls.empty() ? nullptr : calls.back().popup;
    }

    static engine::Size window() { return engine::Director::getInstance()->getWinSize(); }
    static Vec2 centre() { return Vec2(window().width / 2, window().height / 2); }

    FakeScene* _scene = nullptr;
    bool _ownsProfile = false;
    std::unique_ptr<testsupport::BareSave> _save; // the profile loads from it
    // Grows in order of creation until a test clears it. Tests clear it before a request to prove
    // that nothing, or exactly one popup, was created.
    std::vector<Call> calls;
    // Makes record() return null after noting the call.
    bool failCreation = false;
    // The type that new fake popups report, as opposed to the type requested. The default is none
    // of the types requested here, so a popup is not taken for a shop, book or leaderboard unless
    // a test says so.
    KVPopupType popupType = 99;
    // Half of this size, 20 by 10, enters the expected positions of the puzzle choice test.
    engine::Size popupSize{40, 20};
};

// One request and what must come of it. The payload is a function because the request takes the
// object over and deletes it, so it is built only when its row runs. The position is a function
// because it depends on the window's size.
struct Row
{
    KVPopupType type;
    std::function<PopupData*()> payload;
    std::string name;
    std::string arguments;
    std::function<Vec2(const engine::Size& window)> position;
    bool shadow;
};

Vec2 atCentre(const engine::Size& w)
{
    return Vec2(w.width / 2, w.height / 2);
}

PopupData* none()
{
    return nullptr;
}

// A function that is set, described as fn. Passing nullptr in the same place gives nofn, so rows
// can mix the two to catch swapped actions.
std::function<void()> call()
{
    return [] {};
}

TEST_F(KVPopupFactoryTest, EveryTypeBuildsItsClassWithItsArgumentsPlacementAndShadow)
{
    const std::string village = hex(kVillage), object = hex(kObject), other = hex(kOther);
    // Some types have two rows for two branches. Type 30 without an object passes the text and a
    // flag, and with one passes only the object; 31 without a payload falls back to an empty text
    // and false; 37 accepts two payload classes. The message types share one creation function and
    // hand on their own number, as in 26 or 52. Payload fields may also be left out: 5 and 8 drop
    // the village payload's flag. No hooks are set, so 16 expects the window's centre instead of a
    // board's.
    const std::vector<Row> rows = {
        {1, [] { return new VillageShopPopupData(3, 77); }, "ShopPopup::create", "scene 3 77",
         [](const engine::Size& w) { return Vec2(w.width * 0.5f, w.height * 0.52f); }, false},
        {3, [] { return new VillagePopupData(kVillage, true); }, "EnterFieldPopup::create", "scene " + village + " true -1",
         atCentre, true},
        {4, [] { return new VillagePopupData(kVillage, true); }, "EnterCavePopup::create", "scene " + village + " true",
         atCentre, true},
        {5, [] { return new VillagePopupData(kVillage, false); }, "EnterMinePopup::create", "scene " + village, atCentre,
         true},
        {6, [] { return new VillagePopupData(kVillage, false); }, "LevelUpPopup::create", "scene list0", atCentre, true},
        {7, [] { return new BoardFinishedData(nullptr, kObject, 5, true); }, "BoardFinishedPopup::create",
         hex(nullptr) + " " + object + " 5 true", atCentre, true},
        {8, [] { return new VillagePopupData(kVillage, false); }, "EnterSeaPopup::create", "scene " + village, atCentre,
         true},
        {10, [] { return new InAppPopupData(3); }, "InAppsPopup::create", "scene 3", atCentre, true},
        {11, [] { return new VillagePopupData(kVillage, false); }, "EndOfVillagePopup::create", "scene " + village,
         atCentre, true},
        {12, [] { return new PaintPopupData(kObject, engine::Color3B(1, 2, 3), engine::Color3B(4, 5, 6)); },
         "PaintPopup::create", "scene " + object + " rgb1,2,3 rgb4,5,6", atCentre, false},
        {13, none, "EnterKingdomNamePopup::create", "scene", atCentre, true},
        {14, [] { return new EnterVillageNameData(4, call()); }, "EnterVillageNamePopup::create", "scene 4 fn", atCentre,
         true},
        {16, [] { return new PuzzleDiscoveryPopupData(kPuzzle, 9); }, "PuzzleDiscoveryPopup::create",
         "scene " + hex(kPuzzle) + " 9 " + hex(nullptr), atCentre, true},
        {20, [] { return new ConfirmationPopupData("h", "t", call(), nullptr, "y", true, "n"); },
         "ConfirmationPopup::create", "scene 'h' 't' fn nofn 'y' 'n'", atCentre, true},
        {21, [] { return new InAppConfirmationPopupData("h", "t", true, kOffer, call(), "y", false); },
         "ConfirmationPopup::createInAppConfirmation", "scene 'h' 't' true " + hex(kOffer) + " fn 'y'", atCentre,
         false},
        {22, [] { return new PassBarrierConfirmationPopupData("a", "b", 30, call(), nullptr); },
         "ConfirmationPopup::createPassBarrierConfirmation", "scene 'a' 'b' 30 fn nofn", atCentre, false},
        {23, none, "CoatOfArmsPopup::create", "scene", atCentre, true},
        {24, none, "OptionsPopup::create", "scene", atCentre, false},
        {25, [] { return new CaravanPopupData(1, 2, true, kObject); }, "CaravanPopup::create",
         "scene " + object + " 1 2 true", atCentre, false},
        {26, [] { return new MessagePopupData(call()); }, "MessagePopup::create", "scene 26 fn", atCentre, false},
        {27, [] { return new MessagePopupData(nullptr); }, "MessagePopup::create", "scene 27 nofn", atCentre, false},
        {28, [] { return new MessagePopupData(call()); }, "MessagePopup::create", "scene 28 fn", atCentre, false},
        {40, [] { return new MessagePopupData(call()); }, "MessagePopup::create", "scene 40 fn", atCentre, false},
        {41, [] { return new MessagePopupData(call()); }, "MessagePopup::create", "scene 41 fn", atCentre, false},
        {43, [] { return new MessagePopupData(call()); }, "MessagePopup::create", "scene 43 fn", atCentre, false},
        {45, [] { return new MessagePopupData(call()); }, "MessagePopup::create", "scene 45 fn", atCentre, false},
        {52, [] { return new MessagePopupData(call()); }, "MessagePopup::create", "scene 52 fn", atCentre, false},
        {29, [] { return new VillagePopupData(nullptr, false); }, "PortalPopup::create", "scene " + hex(nullptr),
         atCentre, false},
        {30, [] { return new LoadingPopupData("wait", nullptr, true, true); }, "LoadingPopup::create",
         "scene 'wait' true", atCentre, true},
        {30, [] { return new LoadingPopupData("wait", kObject, true, false); }, "LoadingPopup::create",
         "scene " + object, atCentre, false},
        {31, [] { return new StringIntData("id", 2); }, "LeaderboardPopup::create", "scene 'id' true", atCentre, true},
        {31, none, "LeaderboardPopup::create", "scene '' false", atCentre, true},
        {32, none, "ChooseSexPopup::create", "scene", atCentre, true},
        {33, none, "ChooseNewRoyalQuestPopup::create", "scene", atCentre, true},
        {34, [] { return new LoginToFacebookPopupData([](bool) {}, nullptr); }, "LoginToFacebookPopup::create",
         "scene result nofn", atCentre, true},
        {35, [] { return new LoginToPlayGamesPopupData(nullptr, call()); }, "LoginToPlayGamesPopup::create",
         "scene noresult fn", atCentre, true},
        {36, [] { return new ChallengeSummaryPopupData(kChallenge, true); }, "ChallengeSummaryPopup::create",
         "scene " + hex(kChallenge) + " true", atCentre, true},
        {37, [] { return new IntData(6); }, "BoosterBoughtPopup::create", "scene 6", atCentre, true},
        {37, [] { return new SpecialOfferPopupData(kOffer, false); }, "BoosterBoughtPopup::create",
         "scene " + hex(kOffer), atCentre, true},
        {38, [] { return new SpecialOfferPopupData(kOffer, true); }, "SpecialOfferPopup::create",
         "scene " + hex(kOffer) + " true", atCentre, true},
        {39, none, "RateGamePopup::create", "scene", atCentre, true},
        {46, [] { return new WhatsNewPopupData(kEntry); }, "WhatsNewPopup::create", "scene " + hex(kEntry), atCentre,
         true},
        {47, [] { return new TradeOffersPopupData(kObject, kOther); }, "TradeOffersPopup::create",
         "scene " + object + " " + other, [](const engine::Size& w) { return atCentre(w) - Vec2(0, 31); }, true},
        {48, none, "DailyRewardPopup::create", "scene",
         [](const engine::Size& w) { return atCentre(w) - Vec2(0, 25); }, true},
        {49, [] { return new IntData(1); }, "ConfirmationPopup::createInviteConfirmation", "scene true fn nofn",
         atCentre, true},
        {50, none, "StartEndGamePopup::create", "scene", atCentre, true},
        {51, [] { return new GPGCloudWarningPopupData(call(), call()); }, "ConfirmationPopup::createGPGCloudWarning",
         "scene fn fn", atCentre, false},
        {53, [] { return new TermsPopupData([](marrowick::korvalle::settings::CoppaMode) {}); },
         "marrowick::korvalle::popups::TermsPopups::create", "scene handler", atCentre, true},
        {54, [] { return new MessageFromDevsData(call(), 7, 8); },
         "marrowick::korvalle::popups::MessageFromDevsPopup::create", "scene fn 7 8", atCentre, true},
    };
    for (const Row& row : rows)
    {
        // The rows run in one loop, so the trace is what names the failing one.
        SCOPED_TRACE("type " + std::to_string(row.type) + " " + row.name);
        calls.clear();
        ASSERT_TRUE(_scene->TryToAddPopup(row.type, row.payload(), false));
        // Stops the test before calls[0] is read from an empty list, and also catches a request
        // that creates two popups.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].name, row.name);
        EXPECT_EQ(calls[0].arguments, row.arguments);
        KVPopup* popup = calls[0].popup;
        EXPECT_EQ(popup->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(popup->getPosition(), row.position(window()));
        EXPECT_EQ(popup->mbUsesShadowOverlay, row.shadow);
        EXPECT_EQ(_scene->GetTopPopup(), popup);
        // The next row has to start with an empty scene, since an open popup can take over a
        // request or move the new popup.
        closeAll();
    }
}

TEST_F(KVPopupFactoryTest, RequestsOfTheWrongClassOrWithoutTheirObjectFailAndDeleteThePayloadOnce)
{
    // A payload that counts its deletion.
    struct Counted : PopupData
    {
        explicit Counted(int* deleted) : mpDeleted(deleted) {}
        ~Counted() override { ++*mpDeleted; }
        int* mpDeleted;
    };
    // Types left out, such as 10, 13, 31 and 49, are able to open without a payload, as other
    // tests here show. A new type that cannot do without its payload belongs in this list.
    const std::vector<KVPopupType> needsItsClass = {1, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21,
                                                    22, 25, 26, 27, 28, 40, 41, 43, 45, 52, 29, 30, 34, 35, 36, 37,
                                                    38, 42, 46, 47, 51, 53, 54, 2, 44};
    for (KVPopupType type : needsItsClass)
    {
        SCOPED_TRACE("type " + std::to_string(type));
        int deleted = 0;
        calls.clear();
        EXPECT_FALSE(_scene->TryToAddPopup(type, new Counted(&deleted), false));
        // A failed request still owns the payload. A count of 0 would mean that it leaked.
        EXPECT_EQ(deleted, 1);
        // The refusal comes before creation, so not even the recorder is reached. As nothing
        // opens, this loop needs no closeAll().
        EXPECT_TRUE(calls.empty());
        EXPECT_FALSE(_scene->HasOpenPopups());
    }
    // Here the class is right but the object the popup is about is null. For 7 the second pointer
    // is the one that counts: the table's row opens with a null first pointer and an object in
    // second place. For 15 the missing anchor node is enough, although both other objects are
    // given. Null is not wrong everywhere, as 29 opens with a null village in the table.
    const std::vector<std::pair<KVPopupType, std::function<PopupData*()>>> missingObject = {
        {3, [] { return new VillagePopupData(nullptr, true); }},
        {11, [] { return new VillagePopupData(nullptr, true); }},
        {7, [] { return new BoardFinishedData(nullptr, nullptr, 0, false); }},
        {9, [] { return new EnterSeaResourceLoadPopupData(nullptr, 0, nullptr, 0, false); }},
        {15, [] { return new ChoosePuzzlePopupData(nullptr, kObject, kOther, Vec2(1, 1), true); }},
        {16, [] { return new PuzzleDiscoveryPopupData(nullptr, 1); }},
        {19, [] { return new ChestOpenedPopupData(nullptr, kObject, 1, 2); }},
    };
    for (const auto& [type, payload] : missingObject)
    {
        SCOPED_TRACE("missing object, type " + std::to_string(type));
        calls.clear();
        EXPECT_FALSE(_scene->TryToAddPopup(type, payload(), false));
        EXPECT_TRUE(calls.empty());
    }
    // A creation function that returns null fails the request too.
    failCreation = true;
    // The same class of payload opens 37 in the table, so the failure here comes from the null
    // popup alone.
    EXPECT_FALSE(_scene->TryToAddPopup(37, new IntData(1), false));
    EXPECT_FALSE(_scene->HasOpenPopups());
}

TEST_F(KVPopupFactoryTest, OpenShopsTakeTheirRequestsWithoutASecondPopup)
{
    std::vector<int> modes;
    std::vector<int> tabs;
    KVPopupFactory::Hooks hooks;
    // The hook accepts mode 4 and turns down the others, so that the result of the request shows
    // whether the hook's answer is passed on.
    hooks.changeShopMode = [&modes](KVPopup*, int mode) {
        modes.push_back(mode);
        return mode == 4;
    };
    // The open popup is recognised by the type it reports, so popupType must be 10 when the in-app
    // shop is created below.
    hooks.isInAppsPopup = [](KVPopup* popup) { return popup->GetPopupType() == 10; };
    hooks.changeInAppTab = [&tabs](KVPopup*, int tab) { tabs.push_back(tab); };
    hooks.getHorizontalOffset = [](KVPopup*) { return 40.0f; };
    KVPopupFactory::SetHooks(hooks);

    KVScene::ResetHooks();
    // The shop has to report type 1, or the next request would not find it on top. With popupType
    // left at 99 the factory would see an unrelated popup.
    popupType = 1;
    ASSERT_TRUE(_scene->TryToAddPopup(1, new VillageShopPopupData(1, 0), false));
    calls.clear();
    EXPECT_TRUE(_scene->TryToAddPopup(1, new VillageShopPopupData(4, 0), false));
    EXPECT_FALSE(_scene->TryToAddPopup(1, new VillageShopPopupData(5, 0), false));
    // The refused mode 5 reached the hook too: the open shop decides, and a refusal does not lead
    // to a second shop, as the empty calls list shows.
    EXPECT_EQ(modes, (std::vector<int>{4, 5}));
    EXPECT_TRUE(calls.empty());
    closeAll();

    // The in-app shop stands in the book's place; on top, it switches its tab for its own
    // payload and takes any other request of its type all the same.
    popupType = 10;
    ASSERT_TRUE(_scene->TryToAddPopup(10, nullptr, false));
    ASSERT_EQ(calls.size(), 1u);
    // Without a payload the shop opens on tab 0.
    EXPECT_EQ(calls[0].arguments, "scene 0");
    // Half of the hook's offset of 40 goes to the right and the same 20 goes down.
    EXPECT_EQ(calls[0].popup->getPosition(), Vec2(window().width / 2 + 20, window().height / 2 - 20));
    calls.clear();
    EXPECT_TRUE(_scene->TryToAddPopup(10, new InAppPopupData(2), false));
    EXPECT_TRUE(_scene->TryToAddPopup(10, new IntData(3), false));
    // Both requests succeeded, but only the InAppPopupData with 2 switched the tab. The 3 came in
    // an IntData and is not read as a tab.
    EXPECT_EQ(tabs, (std::vector<int>{2}));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(_scene->GetOpenPopupsCount(), 1);
}

TEST_F(KVPopupFactoryTest, PopupsPlacedByWhatIsOpenOrByTheBoard)
{
    engine::Node* board = engine::Node::create();
    board->retain(); // outlives the drained pools
    // The position is the board's lower left corner, so its centre is at 100 + 30 and 50 + 20, the
    // point (130, 70) expected below.
    board->setPosition(100, 50);
    board->setContentSize(engine::Size(60, 40));
    KVPopupFactory::Hooks hooks;
    hooks.getBoardNode = [board](KVScene*) { return board; };
    hooks.getHorizontalOffset = [](KVPopup*) { return 10.0f; };
    KVPopupFactory::SetHooks(hooks);

    // 9 stands below the sea entry popup and leaves the scene's input on.
    KVPopup* sea = openOfType(8);
    // Moved away from the centre so that the next popup's place can only come from this one: 20
    // below (70, 90) is (70, 70).
    sea->setPosition(70, 90);
    // Opening the first popup may have left entries, and only those of the next request matter.
    _scene->interactiveCalls.clear();
    ASSERT_TRUE(_scene->TryToAddPopup(9, new EnterSeaResourceLoadPopupData(kObject, 1, kOther, 2, true), false));
    // The open sea popup is itself an argument, placed between the scene and the payload's fields.
    EXPECT_EQ(calls.back().arguments, "scene " + hex(sea) + " " + hex(kObject) + " 1 " + hex(kOther) + " 2 true");
    EXPECT_EQ(calls.back().popup->getPosition(), Vec2(70, 70));
    EXPECT_TRUE(_scene->interactiveCalls.empty());
    closeAll();

    // In a board scene: the discovery at the board's centre, the chest 30 below it.
    ASSERT_TRUE(_scene->TryToAddPopup(16, new PuzzleDiscoveryPopupData(kPuzzle, 1), false));
    KVPopup* discovery = calls.back().popup;
    EXPECT_EQ(discovery->getPosition(), Vec2(130, 70));
    EXPECT_EQ(discovery->mcShadowOpacity, 191);
    EXPECT_FLOAT_EQ(discovery->mfShadowFadeDuration, 0.33f);
    // Notifications are held back while the discovery is open.
    EXPECT_FALSE(_scene->AreNotificationsAllowed());
    closeAll();
    ASSERT_TRUE(_scene->TryToAddPopup(19, new ChestOpenedPopupData(kObject, kOther, 1, 2), false));
    KVPopup* chest = calls.back().popup;
    EXPECT_EQ(calls.back().arguments, "scene " + hex(kObject) + " " + hex(kOther) + " 1 2");
    // The centre's height of 70 less 30 gives 40, while x stays at the board's centre.
    EXPECT_EQ(chest->getPosition(), Vec2(130, 40));
    EXPECT_TRUE(chest->mbHidesOtherPopups);
    EXPECT_EQ(chest->mcShadowOpacity, 191);
    closeAll();

    // With the book open the discovery stands at the centre; the book's own rows at the offset.
    ASSERT_TRUE(_scene->TryToAddPopup(17, new AlmanacPopupData(nullptr, nullptr), false));
    KVPopup* book = calls.back().popup;
    // The first book reports type 99, which does not matter for its own place: half of the offset
    // of 10 to the right and down.
    EXPECT_EQ(book->getPosition(), Vec2(window().width / 2 + 5, window().height / 2 - 5));
    EXPECT_EQ(calls.back().name, "Almanac::create");
    closeAll();
    // This time the book must report 17 to be recognised as open. The type goes back to 99 before
    // the discovery is made, so only the book counts as one. The board hook is still set, which
    // shows that an open book outranks the board.
    popupType = 17;
    ASSERT_TRUE(_scene->TryToAddPopup(17, new AlmanacPopupData(nullptr, nullptr), false));
    popupType = 99;
    ASSERT_TRUE(_scene->TryToAddPopup(16, new PuzzleDiscoveryPopupData(kPuzzle, 1), false));
    EXPECT_EQ(calls.back().popup->getPosition(), centre());
    closeAll();

    // 33 stands on the open leaderboard; 12 and 23 at the visible centre.
    KVPopup* leaderboard = openOfType(31);
    // With no leaderboard open the same request lands at the centre, as in the table, so an
    // unusual point is used here.
    leaderboard->setPosition(33, 44);
    ASSERT_TRUE(_scene->TryToAddPopup(33, nullptr, false));
    EXPECT_EQ(calls.back().popup->getPosition(), Vec2(33, 44));
    closeAll();
    engine::Director* director = engine::Director::getInstance();
    // The visible area may start away from the window's origin, so its centre is worked out from
    // origin and size. The table compares type 23 with the window's centre, which holds as long as
    // the two centres agree in this stage.
    const Vec2 visibleCentre =
        director->getVisibleOrigin() + Vec2(director->getVisibleSize().width / 2, director->getVisibleSize().height / 2);
    ASSERT_TRUE(_scene->TryToAddPopup(23, nullptr, false));
    EXPECT_EQ(calls.back().popup->getPosition(), visibleCentre);
    // Gives back the reference taken by retain() at the start.
    board->release();
}

TEST_F(KVPopupFactoryTest, AChestOutsideABoardSceneIsDiscardedUnseen)
{
    EventRecorder events({107, 108, 106});
    events.RegisterForEvents();
    // Has the right class and a non-null object, so it passes the checks that other requests fail.
    // What is lacking is the board, as no hook is set in this test.
    struct CountedChest : ChestOpenedPopupData
    {
        CountedChest(int* deleted) : ChestOpenedPopupData(kObject, nullptr, 0, 0), mpDeleted(deleted) {}
        ~CountedChest() override { ++*mpDeleted; }
        int* mpDeleted;
    };
    int deleted = 0;
    EXPECT_FALSE(_scene->TryToAddPopup(19, new CountedChest(&deleted), false));
    // The chest popup is created before the request is given up, unlike a request with a wrong
    // payload, which never gets that far.
    ASSERT_EQ(calls.size(), 1u);
    // The rejected popup may be deleted only when the pool is drained, so the counters are read
    // after this.
    settle();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(destroyed, 1);
    // None of the three listed events was sent, so listeners for them do not learn of the popup
    // that came and went.
    EXPECT_TRUE(events.seen.empty());
    EXPECT_FALSE(_scene->HasOpenPopups());
}

TEST_F(KVPopupFactoryTest, ChoosePuzzleIsHeldInsideItsAnchorNode)
{
    std::vector<std::string> triangles;
    KVPopupFactory::Hooks hooks;
    // Notes the point handed to the triangle. The cast to int keeps the decimals of std::to_string
    // out of the text.
    hooks.placeTriangle = [&triangles](KVPopup*, const Vec2& anchor, bool above) {
        triangles.push_back(std::to_string(static_cast<int>(anchor.x)) + "," + std::to_string(static_cast<int>(anchor.y)) +
                            (above ? " above" : " below"));
    };
    KVPopupFactory::SetHooks(hooks);
    engine::Node* anchor = engine::Node::create();
    // closeAll() drains the pool after each case, and the node has to last through all three.
    anchor->retain();
    anchor->setPosition(100, 0); // spans x 50..150
    anchor->setContentSize(engine::Size(100, 10));
    // With half a width of 20, x must stay between 50 + 20 and 150 - 20, that is 70 to 130. Half
    // the height, 10, is added to y when the popup goes above the point and taken off when it goes
    // below.
    popupSize = engine::Size(40, 20);
    struct Case
    {
        Vec2 point;
        bool above;
        Vec2 expected;
    };
    // The second case goes from 55 to the limit of 70 and from 60 down to 50. The third goes from
    // 140 back to 130 and from 60 up to 70.
    const std::vector<Case> cases = {
        {Vec2(100, 60), true, Vec2(100, 70)}, // inside: only raised by half its height
        {Vec2(55, 60), false, Vec2(70, 50)},  // past the left edge: moved right
        {Vec2(140, 60), true, Vec2(130, 70)}, // past the right edge: moved left
    };
    for (const Case& c : cases)
    {
        // The request is made on top of an open popup that reports type 3, opened anew for each
        // case.
        openOfType(3);
        ASSERT_TRUE(_scene->TryToAddPopup(15, new ChoosePuzzlePopupData(anchor, kObject, kOther, c.point, c.above), false));
        EXPECT_EQ(calls.back().name, "ChoosePuzzlePopup::create");
        EXPECT_EQ(calls.back().popup->getPosition(), c.expected);
        closeAll();
    }
    // The triangle gets the point as requested, not the shifted one: it stays at 55 although the
    // popup was moved to 70, so it still marks the chosen spot.
    EXPECT_EQ(triangles, (std::vector<std::string>{"100,60 above", "55,60 below", "140,60 above"}));
    anchor->release();
}

TEST_F(KVPopupFactoryTest, ExtrasOfLevelUpPromotionsAndTheSharingConsent)
{
    ASSERT_TRUE(_scene->TryToAddPopup(6, new VillagePopupData(kVillage, false), false));
    // Like the discovery, the level-up popup holds notifications back while it is open.
    EXPECT_FALSE(_scene->AreNotificationsAllowed());
    closeAll();
    for (KVPopupType type : {38, 39})
    {
        // Cleared for each type, so the text left by 38 cannot make 39 pass.
        Profile::GetInstance()->msPromoSource.clear();
        _scene->TryToAddPopup(type, type == 38 ? new SpecialOfferPopupData(kOffer, false) : nullptr, false);
        EXPECT_EQ(Profile::GetInstance()->msPromoSource, "Popup promo");
        closeAll();
    }

    // Sharing off: the consent (its popup is of type 44); yes turns sharing on and asks again.
    Settings::GetInstance()->mbPictureShareEnabled = false;
    // The request is for 42, but what opens is the consent, so the recorder has to report 44 for
    // it. Afterwards popupType returns to 42 for the share popup that may follow.
    popupType = 44;
    ASSERT_TRUE(_scene->TryToAddPopup(42, new SharePopupData(7), false));
    ASSERT_EQ(calls.back().name, "ConfirmationPopup::createSharedContentConfirmation");
    popupType = 42;
    std::function<void()> yes, no;
    // Replaces the plain recorder to get hold of the two actions, at places 1 and 2 after the
    // scene. The any_cast throws if an argument is not exactly this function type, so a changed
    // signature shows up at once. The name given to record() is only a label in calls.
    KVPopupFactory::SetCreateFunction("ConfirmationPopup::createSharedContentConfirmation",
                                      [&](const KVPopupFactory::Arguments& arguments) {
                                          yes = std::any_cast<std::function<void()>>(arguments[1]);
                                          no = std::any_cast<std::function<void()>>(arguments[2]);
                                          return record("consent", arguments);
                                      });
    closeAll();
    popupType = 44;
    ASSERT_TRUE(_scene->TryToAddPopup(42, new SharePopupData(7), false));
    popupType = 42;
    // Declining closes the consent and leaves the setting off, and no share popup follows.
    no();
    settle();
    EXPECT_FALSE(_scene->HasOpenPopups());
    EXPECT_FALSE(Settings::GetInstance()->mbPictureShareEnabled);

    popupType = 44;
    ASSERT_TRUE(_scene->TryToAddPopup(42, new SharePopupData(7), false));
    popupType = 42;
    calls.clear();
    yes();
    // The setting changes within the call itself, before the consent has finished closing.
    EXPECT_TRUE(Settings::GetInstance()->mbPictureShareEnabled);
    settle();
    // The new request waited in the queue for the closing consent, then opened.
    _scene->ShowNextQueuedPopup();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().name, "SharePopup::create");
    EXPECT_EQ(calls.back().arguments, "scene 7");

    // Invitation: ok closes it; the second action is empty.
    closeAll();
    std::function<void()> ok;
    KVPopupFactory::SetCreateFunction("ConfirmationPopup::createInviteConfirmation",
                                      [&](const KVPopupFactory::Arguments& arguments) {
                                          // Place 2, as the flag comes between the scene and the
                                          // first action.
                                          ok = std::any_cast<std::function<void()>>(arguments[2]);
                                          return record("invite", arguments);
                                      });
    popupType = 49;
    ASSERT_TRUE(_scene->TryToAddPopup(49, nullptr, false));
    // Without a payload the flag is false, while the table's IntData(1) makes it true.
    EXPECT_EQ(calls.back().arguments, "scene false fn nofn");
    ok();
    settle();
    EXPECT_FALSE(_scene->HasOpenPopups());
}

} // namespace
