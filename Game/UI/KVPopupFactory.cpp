/*
 * Turns a popup request into a popup by way of two tables. RegisterCreators hands the scene class
 * a row for each type; a row checks the payload, gathers arguments and has make run the function
 * registered under a popup class's name. The result passes through placedAt or a helper built on
 * it, which sets position and shadow. The name table and the hooks are shared by the whole program
 * and read at request time, so they may be filled before or after the rows but must be ready
 * before the first request.
 */
#include "UI/KVPopupFactory.h"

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
#include "UI/KVPopup.h"
#include "UI/KVScene.h"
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

#include "Foundation/Settings.h"
#include "Progress/Profile.h"
#include "UI/TermsPopupData.h"

#include "base/Log.h"
#include "director/Director.h"

#include <map>
#include <utility>

namespace {

using Arguments = KVPopupFactory::Arguments;

// Out of 255, so about three quarters dark. Shared by the puzzle discovery and chest popups.
constexpr std::uint8_t kBoardPopupShadowOpacity = 191;
constexpr float kBoardPopupShadowFade = 0.33f;
const char kPopupPromoSource[] = "Popup promo";

std::map<std::string, KVPopupFactory::CreateFunction>& createFunctions()
{
    // Built on the first call, so a registration made during static initialisation finds the table
    // ready.
    static std::map<std::string, KVPopupFactory::CreateFunction> table;
    return table;
}

KVPopupFactory::Hooks& hooks()
{
    static KVPopupFactory::Hooks instance;
    return instance;
}

// An unknown name and an empty function both give null, which the rows pass on as a failed
// request. The list carries mixed values by position, so a row and the function registered under
// its name must agree on their order and types.
KVPopup* make(const std::string& name, Arguments arguments)
{
    const auto found = createFunctions().find(name);
    if (found == createFunctions().end() || !found->second)
    {
        engine::log("KVPopupFactory::make %s: no such popup class", name.c_str());
        return nullptr;
    }
    return found->second(arguments);
}

// Gives null for a missing payload as well as for one of another class, so one test in a row
// covers both.
template <typename Payload>
Payload* as(PopupData* payload)
{
    return dynamic_cast<Payload*>(payload);
}

engine::Size window()
{
    return engine::Director::getInstance()->getWinSize();
}

engine::Vec2 windowCentre()
{
    const engine::Size size = window();
    return engine::Vec2(size.width / 2, size.height / 2);
}

// Accepts a null popup and passes it through unplaced, so most rows can hand over the result of
// make without testing it. The position is meant for the popup's middle, hence the centred anchor.
KVPopupCreation placedAt(KVPopup* popup, const engine::Vec2& position, bool shadow)
{
    KVPopupCreation made;
    made.popup = popup;
    made.usesShadowOverlay = shadow;
    if (popup != nullptr)
    {
        popup->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        popup->setPosition(position);
        made.placed = true;
    }
    return made;
}

KVPopupCreation centred(KVPopup* popup, bool shadow)
{
    return placedAt(popup, windowCentre(), shadow);
}

// Differs from the window's centre when only part of the window is visible: an origin of (0, 60)
// with a visible size of 960 by 520 gives (480, 320).
KVPopupCreation atVisibleCentre(KVPopup* popup, bool shadow)
{
    engine::Director* director = engine::Director::getInstance();
    return placedAt(popup, director->getVisibleOrigin() +
                                    engine::Vec2(director->getVisibleSize().width / 2, director->getVisibleSize().height / 2), shadow);
}

KVPopupCreation inBook(KVPopup* popup)
{
    // The offset hook works on an existing popup, so a failed one leaves before it is called.
    if (popup == nullptr)
        return {};
    const float offset = hooks().getHorizontalOffset ? hooks().getHorizontalOffset(popup) : 0.0f;
    const engine::Size size = window();
    // Half the offset goes right and half goes down: in a window of 1000 by 600 an offset of 40
    // puts the centre at (520, 280).
    return placedAt(popup, engine::Vec2(size.width / 2 + offset / 2, size.height / 2 - offset / 2), true);
}

// Null without the hook; callers then fall back to the window or give up.
engine::Node* boardNode(KVScene* scene)
{
    return hooks().getBoardNode ? hooks().getBoardNode(scene) : nullptr;
}

engine::Vec2 boardCentre(const engine::Node* board)
{
    // Takes the board's position as its lower-left corner and adds half its size.
    return board->getPosition() + engine::Vec2(board->getContentSize().width / 2, board->getContentSize().height / 2);
}

void setPromoSource()
{
    // Without a profile nothing is recorded.
    if (Profile* profile = Profile::GetInstance())
        profile->msPromoSource = kPopupPromoSource;
}

KVPopupCreation failed()
{
    // The defaults say it all: no popup and not taken means the request failed.
    return {};
}

using Row = std::function<KVPopupCreation(KVScene& scene, KVPopupType type, PopupData* payload)>;

// Rows of the types that only need the scene.
Row plain(const char* name, bool shadow)
{
    // The name is captured as a bare pointer and read on each request, so it must be a string
    // literal or live as long as the row.
    return [name, shadow](KVScene& scene, KVPopupType, PopupData*) {
        return centred(make(name, {&scene}), shadow);
    };
}

// Rows of the village popups; `withFlag` adds the entry flag, `fieldTail` the field popup's -1.
Row village(const char* name, bool villageRequired, bool withFlag, bool fieldTail, bool shadow)
{
    return [=](KVScene& scene, KVPopupType, PopupData* payload) {
        auto* data = as<VillagePopupData>(payload);
        // A payload is needed in either case; only the village inside it may be missing when the
        // row does not require one, as for the portal.
        if (data == nullptr || (villageRequired && data->mpVillage == nullptr))
            return failed();
        // The tail is added in a fixed order: the field popup gets scene, village, flag and -1,
        // the cave popup scene, village and flag, the mine popup only scene and village.
        Arguments arguments{&scene, data->mpVillage};
        if (withFlag)
            arguments.emplace_back(data->mbEntryFlag);
        if (fieldTail)
            arguments.emplace_back(-1);
        return centred(make(name, std::move(arguments)), shadow);
    };
}

KVPopupCreation shop(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<VillageShopPopupData>(payload);
    if (data == nullptr)
        return failed();
    // A second shop is not opened over the first. The open one is asked to change its mode, and if
    // there is no hook or it refuses, taken stays false and the request counts as failed.
    if (KVPopup* open = scene.GetPopupOfType(KVPopupTypeShop))
    {
        KVPopupCreation made;
        made.taken = hooks().changeShopMode && hooks().changeShopMode(open, data->miShopMode);
        return made;
    }
    const engine::Size size = window();
    // Slightly above the middle: in a window of 1000 by 600 the popup's centre is at (500, 312).
    return placedAt(make("ShopPopup::create", {&scene, data->miShopMode, data->miSuggestedEntityId}),
                    engine::Vec2(size.width * 0.5f, size.height * 0.52f), false);
}

KVPopupCreation levelUp(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<VillagePopupData>(payload);
    if (data == nullptr || data->mpVillage == nullptr)
        return failed();
    const Profile* profile = Profile::GetInstance();
    // Without a profile the popup is still made, with an empty offer.
    const std::vector<const CrestDefinition*> offer =
        profile != nullptr ? profile->GetCrestOffers() : std::vector<const CrestDefinition*>();
    KVPopupCreation made = centred(make("LevelUpPopup::create", {&scene, offer}), true);
    // Notifications are switched off only once there is a popup, so a failed request leaves them
    // as they were.
    if (made.popup != nullptr)
        scene.SetNotificationsAllowed(false);
    return made;
}

KVPopupCreation boardFinished(KVScene&, KVPopupType, PopupData* payload)
{
    auto* data = as<BoardFinishedData>(payload);
    if (data == nullptr || data->mpBoardRecord == nullptr)
        return failed();
    // The first argument is the scene named in the payload, not the one that received the request.
    return centred(
        make("BoardFinishedPopup::create", {data->mpOwnerScene, data->mpBoardRecord, data->miValue, data->mbFlag}),
        true);
}

KVPopupCreation seaResourceLoad(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<EnterSeaResourceLoadPopupData>(payload);
    if (data == nullptr || data->mpObject == nullptr)
        return failed();
    // The popup hangs 20 below the centre of the one on top, or of the window when none is open.
    // The top popup is also passed on and may be null.
    KVPopup* top = scene.GetTopPopup();
    const engine::Vec2 anchor = top != nullptr ? top->getPosition() : windowCentre();
    KVPopupCreation made = placedAt(make("EnterSeaResourceLoadPopup::create",
                                         {&scene, top, data->mpObject, data->miFirstValue, data->mpPointer,
                                          data->miSecondValue, data->mbFlag}),
                                    anchor - engine::Vec2(0, 20), true);
    // Tells the scene to leave its own input on while this popup is open.
    made.keepsSceneInteractive = true;
    return made;
}

KVPopupCreation inAppShop(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<InAppPopupData>(payload);
    KVPopup* top = scene.GetTopPopup();
    // Only the top popup is looked at. If it is the in-app shop, the request is taken by it: a
    // payload switches its tab, and without one the tab stays as it is.
    if (top != nullptr && hooks().isInAppsPopup && hooks().isInAppsPopup(top))
    {
        if (data != nullptr && hooks().changeInAppTab)
            hooks().changeInAppTab(top, data->miTab);
        KVPopupCreation made;
        made.taken = true;
        return made;
    }
    // This row does without a payload and then opens tab 0.
    return inBook(make("InAppsPopup::create", {&scene, data != nullptr ? data->miTab : 0}));
}

KVPopupCreation paint(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<PaintPopupData>(payload);
    if (data == nullptr)
        return failed();
    return atVisibleCentre(
        make("PaintPopup::create", {&scene, data->mpObject, data->mFirstColor, data->mSecondColor}), false);
}

KVPopupCreation villageName(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<EnterVillageNameData>(payload);
    if (data == nullptr)
        return failed();
    return centred(make("EnterVillageNamePopup::create", {&scene, data->miValue, data->mCallback}), true);
}

KVPopupCreation choosePuzzle(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<ChoosePuzzlePopupData>(payload);
    if (data == nullptr || data->mpAnchorNode == nullptr)
        return failed();
    KVPopup* popup =
        make("ChoosePuzzlePopup::create", {&scene, data->mpAnchorNode, data->mpFirstObject, data->mpSecondObject});
    // The placing below measures the popup, so it has to exist first.
    if (popup == nullptr)
        return failed();
    const float halfHeight = popup->getContentSize().height / 2;
    // The popup's lower or upper edge touches the anchor point: at y 300 a popup 200 high is
    // centred at 400 when above and at 200 when below.
    engine::Vec2 position = data->mAnchorPoint + engine::Vec2(0, data->mbAbove ? halfHeight : -halfHeight);
    // Held inside the anchor node's horizontal extent.
    const float halfWidth = popup->getContentSize().width / 2;
    const engine::Node* anchor = data->mpAnchorNode;
    const float anchorHalfWidth = anchor->getContentSize().width / 2;
    // The anchor node is taken as centred on its position. A node at x 500 and 800 wide spans 100
    // to 900; a popup 300 wide centred at 180 has its left edge at 30, so left is -70 and the
    // centre moves to 250.
    const float left = (position.x - halfWidth) - (anchor->getPositionX() - anchorHalfWidth);
    if (left < 0)
        position.x -= left;
    else
    {
        // Tested only when the left side fits. For a popup wider than the node that sticks out on
        // the left, the left edge is the one that is held.
        const float right = (position.x + halfWidth) - (anchor->getPositionX() + anchorHalfWidth);
        if (right > 0)
            position.x -= right;
    }
    KVPopupCreation made = placedAt(popup, position, true);
    // Comes after the placing because the popup may have been pushed sideways, while the anchor
    // point it refers to has not moved.
    if (hooks().placeTriangle)
        hooks().placeTriangle(popup, data->mAnchorPoint, data->mbAbove);
    return made;
}

KVPopupCreation puzzleDiscovery(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<PuzzleDiscoveryPopupData>(payload);
    if (data == nullptr || data->mpPuzzle == nullptr)
        return failed();
    scene.SetNotificationsAllowed(false);
    scene.SetInteractive(false);
    KVPopup* popup =
        make("PuzzleDiscoveryPopup::create", {&scene, data->mpPuzzle, data->miKind, scene.GetVillageDefinition()});
    engine::Node* board = boardNode(&scene);
    // Centred on the board, unless there is none or the almanac is open; then the window's centre
    // is used.
    const engine::Vec2 position =
        board != nullptr && scene.GetPopupOfType(KVPopupTypeAlmanac) == nullptr ? boardCentre(board) : windowCentre();
    KVPopupCreation made = placedAt(popup, position, true);
    // Here the popup's own fields are written, so the null that placedAt lets through needs a
    // test.
    if (popup != nullptr)
    {
        popup->mcShadowOpacity = kBoardPopupShadowOpacity;
        popup->mfShadowFadeDuration = kBoardPopupShadowFade;
    }
    return made;
}

KVPopupCreation almanac(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<AlmanacPopupData>(payload);
    if (data == nullptr)
        return failed();
    // The popup class gets the payload object itself, not its fields. As keepsPayload stays unset,
    // the scene still deletes the object, so the pointer must not be kept beyond the opening.
    return inBook(make("Almanac::create", {&scene, data}));
}

KVPopupCreation chestOpened(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<ChestOpenedPopupData>(payload);
    if (data == nullptr || data->mpChest == nullptr)
        return failed();
    KVPopup* popup = make("ChestOpenedPopup::create",
                          {&scene, data->mpChest, data->mpObject, data->miFirstValue, data->miSecondValue});
    if (popup == nullptr)
        return failed();
    engine::Node* board = boardNode(&scene);
    if (board == nullptr)
    {
        // Never shown: its going must not tell the scene it was open.
        popup->mbRegisteredInScene = false;
        engine::log("KVPopupFactory::chestOpened: a chest popup outside a board scene is discarded");
        return failed();
    }
    // The centre lies 30 below the board's.
    KVPopupCreation made = placedAt(popup, boardCentre(board) - engine::Vec2(0, 30), true);
    // These fields are set before the popup goes back to the scene, which reads them when it opens
    // it.
    popup->mbHidesOtherPopups = true;
    popup->mcShadowOpacity = kBoardPopupShadowOpacity;
    popup->mfShadowFadeDuration = kBoardPopupShadowFade;
    return made;
}

KVPopupCreation confirmation(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<ConfirmationPopupData>(payload);
    if (data == nullptr)
        return failed();
    // The payload decides about the shadow here; in most rows it is fixed.
    return centred(make("ConfirmationPopup::create", {&scene, data->msHeader, data->msText, data->mYesCallback,
                                                      data->mNoCallback, data->msYesLabel, data->msNoLabel}),
                   data->mbShadow);
}

KVPopupCreation inAppConfirmation(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<InAppConfirmationPopupData>(payload);
    if (data == nullptr)
        return failed();
    return centred(make("ConfirmationPopup::createInAppConfirmation",
                        {&scene, data->msHeader, data->msText, data->mbFlag, data->mpOffer, data->mYesCallback,
                         data->msYesLabel}),
                   data->mbShadow);
}

KVPopupCreation passBarrier(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<PassBarrierConfirmationPopupData>(payload);
    if (data == nullptr)
        return failed();
    return centred(make("ConfirmationPopup::createPassBarrierConfirmation",
                        {&scene, data->msHeader, data->msText, data->miPrice, data->mYesCallback, data->mNoCallback}),
                   false);
}

KVPopupCreation caravan(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<CaravanPopupData>(payload);
    if (data == nullptr)
        return failed();
    return centred(
        make("CaravanPopup::create", {&scene, data->mpObject, data->miFirstValue, data->miSecondValue, data->mbFlag}),
        false);
}

KVPopupCreation message(KVScene& scene, KVPopupType type, PopupData* payload)
{
    auto* data = as<MessagePopupData>(payload);
    if (data == nullptr)
        return failed();
    // The type goes along as an argument, because several message types share this row and this
    // popup class.
    return centred(make("MessagePopup::create", {&scene, type, data->mCallback}), false);
}

KVPopupCreation loading(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<LoadingPopupData>(payload);
    if (data == nullptr)
        return failed();
    // One name is called with two argument shapes, scene and object or scene, text and flag, so
    // the function registered for it must tell them apart.
    KVPopup* popup = data->mpObject != nullptr ? make("LoadingPopup::create", {&scene, data->mpObject})
                                               : make("LoadingPopup::create", {&scene, data->msText, data->mbFlag});
    return centred(popup, data->mbShadow);
}

KVPopupCreation leaderboard(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<StringIntData>(payload);
    // Works without a payload, with an empty text and false. The number only serves as a flag: 0
    // gives false, 3 gives true.
    return inBook(make("LeaderboardPopup::create",
                       {&scene, data != nullptr ? data->msText : std::string(), data != nullptr && data->miValue != 0}));
}

KVPopupCreation royalQuest(KVScene& scene, KVPopupType, PopupData*)
{
    KVPopup* leaderboardPopup = scene.GetPopupOfType(KVPopupTypeLeaderboard);
    // Covers the leaderboard when that is open, taking its position, and otherwise sits in the
    // middle of the window.
    return placedAt(make("ChooseNewRoyalQuestPopup::create", {&scene}),
                    leaderboardPopup != nullptr ? leaderboardPopup->getPosition() : windowCentre(), true);
}

// Serves any payload class that has members of these two names; the name given for the popup class
// follows the same lifetime rule as in plain.
template <typename Payload>
Row twoCallbacks(const char* name, bool shadow)
{
    return [name, shadow](KVScene& scene, KVPopupType, PopupData* payload) {
        auto* data = as<Payload>(payload);
        if (data == nullptr)
            return failed();
        return centred(make(name, {&scene, data->mFirstCallback, data->mSecondCallback}), shadow);
    };
}

// Differs from twoCallbacks in the payload members it reads and in its fixed shadow.
template <typename Payload>
Row loginPrompt(const char* name)
{
    return [name](KVScene& scene, KVPopupType, PopupData* payload) {
        auto* data = as<Payload>(payload);
        if (data == nullptr)
            return failed();
        return centred(make(name, {&scene, data->mLoggedInCallback, data->mClosedCallback}), true);
    };
}

KVPopupCreation challengeSummary(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<ChallengeSummaryPopupData>(payload);
    if (data == nullptr)
        return failed();
    return centred(make("ChallengeSummaryPopup::create", {&scene, data->mpChallenge, data->mbFlag}), true);
}

KVPopupCreation boosterBought(KVScene& scene, KVPopupType, PopupData* payload)
{
    // Two payload classes are accepted and tried in turn. The second argument is a number for one
    // and an offer for the other, so the registered function must handle both.
    if (auto* amount = as<IntData>(payload))
        return centred(make("BoosterBoughtPopup::create", {&scene, amount->miValue}), true);
    if (auto* offer = as<SpecialOfferPopupData>(payload))
        return centred(make("BoosterBoughtPopup::create", {&scene, offer->mpOffer}), true);
    return failed();
}

KVPopupCreation specialOffer(KVScene& scene, KVPopupType, PopupData* payload)
{
    setPromoSource();
    auto* data = as<SpecialOfferPopupData>(payload);
    if (data == nullptr)
        return failed();
    return centred(make("SpecialOfferPopup::create", {&scene, data->mpOffer, data->mbFlag}), true);
}

KVPopupCreation rateGame(KVScene& scene, KVPopupType, PopupData*)
{
    setPromoSource();
    return centred(make("RateGamePopup::create", {&scene}), true);
}

KVPopupCreation share(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<SharePopupData>(payload);
    if (data == nullptr)
        return failed();
    Settings* settings = Settings::GetInstance();
    // With sharing already enabled the share popup opens directly. Otherwise, and also when there
    // are no settings, the player is asked for consent first.
    if (settings != nullptr && settings->mbPictureShareEnabled)
        return centred(make("SharePopup::create", {&scene, data->meShareType}), true);
    // Copied because the callbacks run later, when the scene may have deleted the payload. The
    // scene is captured as a pointer and must still be there when a button is pressed.
    const int kind = data->meShareType;
    KVScene* owner = &scene;
    const std::function<void()> yes = [owner, kind] {
        // Saved before the new request below, which reads the flag and then takes the direct way
        // to the share popup.
        if (Settings* shared = Settings::GetInstance())
        {
            shared->mbPictureShareEnabled = true;
            shared->Save();
        }
        // Closing goes by type, so the consent popup has to carry this type even though it was
        // requested as a share popup.
        owner->ClosePopupOfType(KVPopupTypeSharedContentConfirmation);
        // A fresh payload of the same kind, since the first one belongs to the request that opened
        // the consent popup.
        owner->TryToAddPopup(KVPopupTypeShare, new SharePopupData(kind), true);
    };
    const std::function<void()> no = [owner] {
        owner->ClosePopupOfType(KVPopupTypeSharedContentConfirmation);
    };
    return centred(make("ConfirmationPopup::createSharedContentConfirmation", {&scene, yes, no}), true);
}

KVPopupCreation whatsNew(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<WhatsNewPopupData>(payload);
    if (data == nullptr)
        return failed();
    return centred(make("WhatsNewPopup::create", {&scene, data->mpEntry}), true);
}

KVPopupCreation tradeOffers(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<TradeOffersPopupData>(payload);
    if (data == nullptr)
        return failed();
    // In a window 600 high the centre is at y 269.
    return placedAt(make("TradeOffersPopup::create", {&scene, data->mpFirstState, data->mpSecondState}),
                    windowCentre() - engine::Vec2(0, 31), true);
}

KVPopupCreation dailyReward(KVScene& scene, KVPopupType, PopupData*)
{
    // Needs no payload; in a window 600 high the centre is at y 275.
    return placedAt(make("DailyRewardPopup::create", {&scene}), windowCentre() - engine::Vec2(0, 25), true);
}

KVPopupCreation invitation(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<IntData>(payload);
    KVScene* owner = &scene;
    const std::function<void()> ok = [owner] { owner->ClosePopupOfType(KVPopupTypeInviteConfirmation); };
    // Without a payload the flag is false. The last argument is an empty callback, so whoever
    // receives it must test it before a call.
    return centred(make("ConfirmationPopup::createInviteConfirmation",
                        {&scene, data != nullptr && data->miValue != 0, ok, std::function<void()>()}),
                   true);
}

KVPopupCreation terms(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<TermsPopupData>(payload);
    if (data == nullptr)
        return failed();
    // The handler is moved out of the payload, which is therefore good for one popup only.
    return centred(make("marrowick::korvalle::popups::TermsPopups::create", {&scene, std::move(data->mHandler)}),
                   true);
}

KVPopupCreation messageFromDevs(KVScene& scene, KVPopupType, PopupData* payload)
{
    auto* data = as<MessageFromDevsData>(payload);
    if (data == nullptr)
        return failed();
    // As with the terms, the callback leaves the payload; the two numbers are copied.
    return centred(make("marrowick::korvalle::popups::MessageFromDevsPopup::create",
                        {&scene, std::move(data->mCallback), data->miFirstValue, data->miSecondValue}),
                   true);
}

} // namespace

// Gives a creator to each type from the first to the last, so the scene does not meet a type
// without one. Popup functions are looked up when a request comes, not here.
void KVPopupFactory::RegisterCreators()
{
    const std::map<KVPopupType, Row> rows{
        {KVPopupTypeShop, shop},
        {KVPopupTypeEnterField, village("EnterFieldPopup::create", true, true, true, true)},
        {KVPopupTypeEnterCave, village("EnterCavePopup::create", true, true, false, true)},
        {KVPopupTypeEnterMine, village("EnterMinePopup::create", true, false, false, true)},
        {KVPopupTypeLevelUp, levelUp},
        {KVPopupTypeBoardFinished, boardFinished},
        {KVPopupTypeEnterSea, village("EnterSeaPopup::create", true, false, false, true)},
        {KVPopupTypeEnterSeaResourceLoad, seaResourceLoad},
        {KVPopupTypeInApps, inAppShop},
        {KVPopupTypeEndOfVillage, village("EndOfVillagePopup::create", true, false, false, true)},
        {KVPopupTypePaint, paint},
        {KVPopupTypeEnterKingdomName, plain("EnterKingdomNamePopup::create", true)},
        {KVPopupTypeEnterVillageName, villageName},
        {KVPopupTypeChoosePuzzle, choosePuzzle},
        {KVPopupTypePuzzleDiscovery, puzzleDiscovery},
        {KVPopupTypeAlmanac, almanac},
        {KVPopupTypeFriendAlmanac, almanac},
        {KVPopupTypeChestOpened, chestOpened},
        {KVPopupTypeConfirmation, confirmation},
        {KVPopupTypeInAppConfirmation, inAppConfirmation},
        {KVPopupTypePassBarrierConfirmation, passBarrier},
        {KVPopupTypeCoatOfArms, [](KVScene& scene, KVPopupType, PopupData*) {
             // Centred in the visible area instead of the window, as the paint popup is.
             return atVisibleCentre(make("CoatOfArmsPopup::create", {&scene}), true);
         }},
        {KVPopupTypeOptions, plain("OptionsPopup::create", false)},
        {KVPopupTypeCaravan, caravan},
        {KVPopupTypeTutorial1Message, message}, {KVPopupTypeBarrierMessage, message},
        {KVPopupTypeTutorial2Message, message}, {KVPopupTypeTutorial4Message, message},
        {KVPopupTypeTutorial3Message, message}, {KVPopupTypeUpdateMessage, message},
        {KVPopupTypeCloudOffMessage, message}, {KVPopupTypeCloudLoginMessage, message},
        {KVPopupTypePortal, village("PortalPopup::create", false, false, false, false)},
        {KVPopupTypeLoading, loading},
        {KVPopupTypeLeaderboard, leaderboard},
        // Darkened like the developers' message that follows it: the menu behind is not for now.
        {KVPopupTypeChooseSex, plain("ChooseSexPopup::create", true)},
        {KVPopupTypeChooseNewRoyalQuest, royalQuest},
        {KVPopupTypeLoginToFacebook, loginPrompt<LoginToFacebookPopupData>("LoginToFacebookPopup::create")},
        {KVPopupTypeLoginToPlayGames, loginPrompt<LoginToPlayGamesPopupData>("LoginToPlayGamesPopup::create")},
        {KVPopupTypeChallengeSummary, challengeSummary},
        {KVPopupTypeBoosterBought, boosterBought},
        {KVPopupTypeSpecialOffer, specialOffer},
        {KVPopupTypeRateGame, rateGame},
        {KVPopupTypeShare, share},
        {KVPopupTypeWhatsNew, whatsNew},
        {KVPopupTypeTradeOffers, tradeOffers},
        {KVPopupTypeDailyReward, dailyReward},
        {KVPopupTypeInviteConfirmation, invitation},
        {KVPopupTypeStartEndGame, plain("StartEndGamePopup::create", true)},
        {KVPopupTypeGPGCloudWarning,
         twoCallbacks<GPGCloudWarningPopupData>("ConfirmationPopup::createGPGCloudWarning", false)},
        {KVPopupTypeTerms, terms},
        {KVPopupTypeMessageFromDevs, messageFromDevs},
    };
    // Walks the enum and not the table, so a type that lacks a row gets the failing creator below.
    // A new type therefore fails quietly until a row is added.
    for (KVPopupType type = kFirstPopupType; type <= kLastPopupType; ++type)
    {
        const auto row = rows.find(type);
        // The reserved type and the shared-content consent open nothing by request.
        KVScene::SetPopupCreator(type, row != rows.end() ? row->second : Row([](KVScene&, KVPopupType, PopupData*) {
            return failed();
        }));
    }
}

void KVPopupFactory::SetCreateFunction(const std::string& name, CreateFunction function)
{
    // A second registration under the same name replaces the first.
    createFunctions()[name] = std::move(function);
}

bool KVPopupFactory::HasCreateFunction(const std::string& name)
{
    const auto found = createFunctions().find(name);
    // An empty function counts as absent, just as it does in make.
    return found != createFunctions().end() && found->second;
}

void KVPopupFactory::ClearCreateFunctions()
{
    // The rows stay with the scene class; until functions are registered again, their requests end
    // in make's log line and a null popup.
    createFunctions().clear();
}

void KVPopupFactory::SetHooks(Hooks services)
{
    // Replaces the whole set, so a hook left empty in the new one is gone even if it was set
    // before. The rows test a hook before calling it.
    hooks() = std::move(services);
}

const KVPopupFactory::Hooks& KVPopupFactory::GetHooks()
{
    // Refers to the live set, so a later SetHooks shows through a reference kept from here.
    return hooks();
}
