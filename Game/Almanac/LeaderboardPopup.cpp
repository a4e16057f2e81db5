/*
 * Shows one of two pages inside a book frame and replaces the whole page whenever its data
 * changes. SwitchTab sets the current tab, and RebuildPage creates the matching page from it;
 * events, server answers and the page's own callbacks lead back to RebuildPage, mostly through
 * RebuildLater. What must outlast a page, such as the touch state and the tutorial suggestions, is
 * kept in the popup and applied to each new page. The remembered tab and the log-in flag are
 * static, so they carry over from one popup to the next.
 */
#include "Almanac/LeaderboardPopup.h"

#include "Almanac/BookFrame.h"
#include "Almanac/LeaderboardTab.h"
#include "Almanac/RoyalQuestsTab.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TutorialType.h"
#include "Online/ServerDataManager.h"
#include "Online/ServerKingdomData.h"
#include "Online/ServerManager.h"
#include "Online/SocialManager.h"
#include "Progress/ChallengeManager.h"
#include "UI/AlmanacPopupData.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScene.h"
#include "UI/LoginToFacebookPopupData.h"
#include "UI/PopupTab.h"
#include "UI/StringIntData.h"

#include "actions/CallFunc.h"
#include "base/Log.h"
#include "scene/Menu.h"

#include <algorithm>
#include <any>

namespace {

const engine::Size kPageSize(728, 470);
const engine::Vec2 kPagePosition(44, 24);

// Indexed by tab number: entry 0 is the royal quests' art, entry 1 the leaderboards'.
const BookFrame::TabArt kTabs[2] = {
    {"book_tab_06.png", "gui_castle_icon.png"},
    {"book_tab_02.png", "stats_badge_01.png"},
};

} // namespace

int LeaderboardPopup::siRememberedTab = LeaderboardPopup::kLeaderboardsTab;
bool LeaderboardPopup::sbLoginPrompted = false;

// Makes the popup known to the factory under its name. The arguments must be a KVScene*, a
// std::string and a bool, in that order and of exactly these types, or any_cast throws.
void LeaderboardPopup::Register()
{
    KVPopupFactory::SetCreateFunction("LeaderboardPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)), std::any_cast<std::string>(arguments.at(1)),
                      std::any_cast<bool>(arguments.at(2)));
    });
    // The hook set earlier is captured and still called for other popups, so only this book's
    // offset is answered here; with no earlier hook the offset is 0.
    KVPopupFactory::Hooks hooks = KVPopupFactory::GetHooks();
    auto previous = hooks.getHorizontalOffset;
    hooks.getHorizontalOffset = [previous](KVPopup* popup) {
        if (auto* book = dynamic_cast<LeaderboardPopup*>(popup))
            return book->GetHorizontalOffset();
        return previous ? previous(popup) : 0.0f;
    };
    KVPopupFactory::SetHooks(std::move(hooks));
}

LeaderboardPopup::LeaderboardPopup(KVScene* scene) : KVPopup(scene, kType) {}

LeaderboardPopup* LeaderboardPopup::create(KVScene* scene, const std::string&, bool royalQuests)
{
    auto* popup = new LeaderboardPopup(scene);
    return Created(popup, popup->init(royalQuests));
}

// The status listener holds a plain pointer to this popup, so it has to go before the popup does.
LeaderboardPopup::~LeaderboardPopup()
{
    unregisterFromAllEvents(this);
    if (SocialManager* social = SocialManager::getInstance())
        social->removeStatusListener(this);
}

// An unknown number leaves the remembered tab as it was. The value is read in init, so a popup
// already open does not change.
void LeaderboardPopup::SetRememberedTab(int tab)
{
    if (tab != kRoyalQuestsTab && tab != kLeaderboardsTab)
    {
        engine::log("LeaderboardPopup::SetRememberedTab: no tab %d", tab);
        return;
    }
    siRememberedTab = tab;
}

// The frame and the tab buttons come before SwitchTab, which places those buttons and builds the
// first page. Opening for the royal quests overrides the remembered tab and, through SwitchTab,
// also becomes the remembered one.
bool LeaderboardPopup::init(bool royalQuests)
{
    if (!KVPopup::init())
        return false;
    BuildFrame();
    BuildTabs();
    if (ServerDataManager::HasInstance())
        ServerDataManager::GetInstance()->refreshServerTime(true, {});
    if (!SwitchTab(royalQuests ? kRoyalQuestsTab : siRememberedTab))
        return false;
    if (MRWEventManager::GetInstance() != nullptr)
        RegisterEvents();
    return true;
}

void LeaderboardPopup::RegisterEvents()
{
    registerForEvent(this, kMRWEventFriendXPBonusRefreshed);
    registerForEvent(this, kMRWEventLeaderboardsRefreshed);
    registerForEvent(this, kMRWEventStartNewRoyalQuest);
    registerForEvent(this, kMRWEventJoinRoyalQuest);
}

// Each event matters only while its own tab is showing. The result is false for every event,
// whether it was acted on or not.
bool LeaderboardPopup::HandleEvent(const MRWEvent& event)
{
    // A quest started or joined from the book: listed at once, not after the next server refresh.
    if ((event.GetType() == kMRWEventStartNewRoyalQuest || event.GetType() == kMRWEventJoinRoyalQuest) &&
        miCurrentTab == kRoyalQuestsTab)
    {
        // The manager's list is refreshed first, since the rebuilt page is to show the new quest.
        if (ChallengeManager* challenges = ChallengeManager::GetInstance())
            challenges->RefreshRoyalQuests();
        RebuildLater();
    }
    if (event.GetType() == kMRWEventFriendXPBonusRefreshed && miCurrentTab == kLeaderboardsTab)
        RebuildLater();
    if (event.GetType() == kMRWEventLeaderboardsRefreshed && miCurrentTab == kLeaderboardsTab)
    {
        // An event without a bool payload gives null here and is ignored, as is one that carries
        // false.
        const auto* refreshed = dynamic_cast<const MRWEventData<bool>*>(event.GetData());
        if (refreshed != nullptr && refreshed->GetValue())
        {
            // The friends' records came: the page shows them before the lesson points at one.
            RebuildPage();
            const KVSceneHooks& scenes = KVScene::GetHooks();
            if (scenes.tryToPlayTutorial && scenes.wasTutorialPlayed &&
                !scenes.wasTutorialPlayed(kTutorialFriendsAlmanac))
                scenes.tryToPlayTutorial(mpScene, kTutorialFriendsAlmanac);
        }
    }
    return false;
}

void LeaderboardPopup::BuildFrame()
{
    mpMenu = BookFrame::Build(this, [this] { ClosePopup(); });
}

// AddTabs writes the two buttons into mapTabs, which therefore needs at least as many places as
// the count passed.
void LeaderboardPopup::BuildTabs()
{
    mfHorizontalOffset = BookFrame::AddTabs(this, kTabs, 2, [this](int index) { SwitchTab(index); }, mapTabs.data());
}

PopupTab* LeaderboardPopup::GetTabButton(int tab) const
{
    return tab == 0 || tab == 1 ? mapTabs[tab] : nullptr;
}

// An unknown tab is refused before anything changes. Choosing the tab already showing is allowed
// and builds its page anew.
bool LeaderboardPopup::SwitchTab(int tab)
{
    if (tab != kRoyalQuestsTab && tab != kLeaderboardsTab)
    {
        engine::log("LeaderboardPopup::SwitchTab: no tab %d", tab);
        return false;
    }
    // Set before RebuildPage, which chooses the page by it.
    miCurrentTab = tab;
    siRememberedTab = tab;
    for (PopupTab* button : mapTabs)
    {
        if (button == nullptr)
            continue;
        const bool selected = button->miIndex == tab;
        button->SetSelected(selected);
        const float width = button->getContentSize().width;
        // The selected tab sticks out differently from the other: for a button 100 wide, x is -52
        // when selected and -70 when not.
        button->setPositionX(selected ? -0.48f * width - 4 : -0.65f * width - 5);
        button->setLocalZOrder(selected ? 1 : -1);
    }
    RebuildPage();
    if (tab == kRoyalQuestsTab)
    {
        // The page is already up with the quests known locally; the server's answers rebuild it
        // later.
        RefreshRoyalQuests();
        // Before the show ends the popup is not open yet; the end of the show tells it then.
        if (mbShown)
            postEvent("Entered royal quests tab", kMRWEventEnteredRoyalQuestsTab);
    }
    return true;
}

void LeaderboardPopup::RefreshRoyalQuests()
{
    if (!ServerDataManager::HasInstance())
        return;
    // The answers may come after the popup is gone. The token is tested first, before any member
    // is touched through the captured pointer; an answer is also dropped when it failed or the
    // player has moved to the other tab.
    std::weak_ptr<int> alive = mpLifeToken;
    const auto refreshed = [this, alive](bool success) {
        if (alive.expired() || !success || miCurrentTab != kRoyalQuestsTab)
            return;
        if (ChallengeManager* challenges = ChallengeManager::GetInstance())
            challenges->RefreshRoyalQuests();
        RebuildLater();
    };
    ServerDataManager* server = ServerDataManager::GetInstance();
    // Two requests share one callback, so the page may be rebuilt once for each answer.
    server->refreshDataUserRoyalQuest(true, refreshed);
    server->refreshDataFriendsRoyalQuests(true, refreshed);
}

// Drops the old page and creates the current tab's. Creation may fail, which leaves mpPage null,
// so the other methods test it before use.
void LeaderboardPopup::RebuildPage()
{
    if (mpPage != nullptr)
        mpPage->removeFromParentAndCleanup(true);
    mpPage = nullptr;
    if (miCurrentTab == kRoyalQuestsTab)
    {
        RoyalQuestsTab* quests = RoyalQuestsTab::create(kPageSize, mpScene);
        if (quests != nullptr)
        {
            // The page calls this from within itself, so the rebuild is put off: removing the page
            // at once could destroy it while its code still runs.
            quests->mOnChanged = [this] { RebuildLater(); };
            quests->mCloseBook = [this] { ClosePopup(); };
        }
        mpPage = quests;
    }
    else
    {
        LeaderboardTab* friends = LeaderboardTab::create(kPageSize);
        if (friends != nullptr)
            friends->mOpenFriendBook = [this](const ServerKingdomData& record) { OpenFriendBook(record); };
        mpPage = friends;
    }
    if (mpPage != nullptr)
    {
        mpPage->setAnchorPoint(engine::Vec2::ZERO);
        mpPage->setPosition(kPagePosition);
        addChild(mpPage, 1);
        // A new page knows nothing of an earlier SetInteractive or Suggest call, so both states
        // are applied again here.
        mpPage->SetTouchEnabled(mbInteractive);
    }
    ApplySuggestions();
}

void LeaderboardPopup::RebuildLater()
{
    // After the button or event that changed the page has returned.
    runAction(engine::CallFunc::create([this] { RebuildPage(); }));
}

void LeaderboardPopup::OpenFriendBook(const ServerKingdomData& record)
{
    if (mpScene == nullptr)
        return;
    // The record passed in belongs to the page's list and goes with the page at the next rebuild.
    // The friend's book gets a pointer to this copy instead, which is replaced when another
    // friend's book is opened.
    mpShownFriend = std::make_unique<ServerKingdomData>(record);
    mpScene->TryToAddPopup(KVPopupTypeFriendAlmanac, new AlmanacPopupData(mpShownFriend.get(), nullptr), false);
}

void LeaderboardPopup::SuggestOpeningFriendsAlmanac()
{
    mbSuggestFriendsAlmanac = true;
    ApplySuggestions();
}

void LeaderboardPopup::SuggestStartingRoyalQuest()
{
    mbSuggestStart = true;
    ApplySuggestions();
}

void LeaderboardPopup::RemoveTutorialSuggestions()
{
    mbSuggestFriendsAlmanac = false;
    mbSuggestStart = false;
    ApplySuggestions();
}

// The casts find out which page is up, so at most one branch runs, and none when there is no page.
// The flag for the other tab waits until that tab is shown.
void LeaderboardPopup::ApplySuggestions()
{
    if (auto* friends = dynamic_cast<LeaderboardTab*>(mpPage))
        friends->SetAlmanacPointers(mbSuggestFriendsAlmanac);
    if (auto* quests = dynamic_cast<RoyalQuestsTab*>(mpPage))
        quests->SetStartPointer(mbSuggestStart);
}

void LeaderboardPopup::SetInteractive(bool interactive)
{
    // Kept as well as applied, for pages built later.
    mbInteractive = interactive;
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
    for (PopupTab* tab : mapTabs)
        if (tab != nullptr)
            tab->SetTouchEnabled(interactive);
    if (mpPage != nullptr)
        mpPage->SetTouchEnabled(interactive);
}

void LeaderboardPopup::HandleShowAnimationFinished()
{
    KVPopup::HandleShowAnimationFinished();
    // From here on SwitchTab posts the tab event itself; the one it held back during the show is
    // posted below.
    mbShown = true;
    if (miCurrentTab == kRoyalQuestsTab)
        postEvent("Entered royal quests tab", kMRWEventEnteredRoyalQuestsTab);
    SocialManager* social = SocialManager::getInstance();
    if (social == nullptr)
        return;
    // The listener is in place before authentication starts, so a status reported right away is
    // not missed.
    social->addStatusListener(this, [this](SocialStatus status) { OnSocialStatus(status); });
    social->performSocialServerAuthentication(true, true, SecondarySocialTypeAny);
}

void LeaderboardPopup::OnSocialStatus(int status)
{
    if (status != kLoggedOutStatus || sbLoginPrompted || !SocialManager::isFacebookAllowed() || mpScene == nullptr)
        return;
    // Set before the prompt is added, so further logged-out reports, in this popup or a later one,
    // add no second prompt.
    sbLoginPrompted = true;
    // The prompt's log-in tells the server client, which authenticates anew.
    mpScene->TryToAddPopup(KVPopupTypeLoginToFacebook,
                           new LoginToFacebookPopupData(
                               [](bool) {
                                   if (ServerManager* server = ServerManager::getInstance())
                                       server->onSocialFrameworkStatusChanged(nullptr);
                               },
                               [] {}),
                           false);
}
