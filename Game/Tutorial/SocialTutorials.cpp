/*
 * Runs the lessons about leaderboards, royal quests, challenges, the coat of arms and influence,
 * and keeps the hooks through which they reach the popups. A start function tests its conditions
 * and returns Failed while one is unmet; otherwise it shows a dialog or a pointer and sets up
 * waits for popup, tab or tooltip events. Those waits move or remove the pointers and call the
 * run's finish. The hooks sit in one shared object that is read at the moment of use, so SetHooks
 * also affects lessons already under way. Callbacks look the scene and popups up again, since
 * either may have gone meanwhile.
 */
#include "Tutorial/SocialTutorials.h"

#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventType.h"
#include "Tutorial/TooltipsManager.h"
#include "Tutorial/TutorialManager.h"
#include "Tutorial/TutorialWait.h"
#include "UI/BottomMenuBar.h"
#include "UI/KVPopup.h"
#include "UI/KVScene.h"
#include "UI/PNManager.h"
#include "UI/RunWhenNotificationsFinish.h"
#include "UI/TopBar.h"

#include "director/Director.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int kRoyalQuestsTab = 0;
constexpr int kLeaderboardsTab = 1;
// Compared with the mode in the almanac's event, whereas the two values above are compared with
// the tab of the leaderboard popup.
constexpr int kChallengesTab = 2;
constexpr int kInfluenceTooltip = 1;
constexpr std::int32_t kCoatOfArmsVillage = 2;

// The object is created on first use, with its hooks empty, so code that asks before SetHooks gets
// unbound hooks and not an uninitialised object.
SocialTutorialHooks& storedHooks()
{
    static SocialTutorialHooks hooks;
    return hooks;
}

const SocialTutorialHooks& hooks()
{
    return storedHooks();
}

// An unbound hook counts as a no. A lesson that needs a yes therefore does not start, while a
// condition that needs a no, such as isNewVersionStart, is met.
bool ask(const std::function<bool()>& hook)
{
    return hook && hook();
}

bool ask(const std::function<bool(KVPopup*)>& hook, KVPopup* popup)
{
    return popup != nullptr && hook && hook(popup);
}

void tell(const std::function<void(KVPopup*)>& hook, KVPopup* popup)
{
    if (popup != nullptr && hook)
        hook(popup);
}

// Gives -1 for a missing popup or an unbound hook, so a test for 0 or more covers both cases along
// with the tab itself.
int leaderboardTab(KVPopup* popup)
{
    return popup != nullptr && hooks().getLeaderboardTab ? hooks().getLeaderboardTab(popup) : -1;
}

// Null as well when the running scene is not a KVScene.
KVScene* runningScene()
{
    engine::Director* director = engine::Director::getInstance();
    return director != nullptr ? dynamic_cast<KVScene*>(director->getRunningScene()) : nullptr;
}

// Uses the TutorialManager's hooks and not the ones stored here; an unbound hook gives null.
VillageScene* asVillageScene(KVScene* scene)
{
    const TutorialManagerHooks& scenes = TutorialManager::GetHooks();
    return scene != nullptr && scenes.asVillageScene ? scenes.asVillageScene(scene) : nullptr;
}

KVPopup* runningPopupOfType(KVPopupType type)
{
    KVScene* scene = runningScene();
    return scene != nullptr ? scene->GetPopupOfType(type) : nullptr;
}

// The running scene when it is the village scene of that village.
VillageScene* runningVillageSceneOf(std::int32_t villageId)
{
    KVScene* scene = runningScene();
    const VillageDefinition* village = scene != nullptr ? scene->GetVillageDefinition() : nullptr;
    return village != nullptr && village->GetId() == villageId ? asVillageScene(scene) : nullptr;
}

// Null when the event carries no payload or one of another type, so callers check before they use
// it.
KVPopup* popupOf(const MRWEvent& event)
{
    const auto* data = dynamic_cast<const MRWEventData<KVPopup*>*>(event.GetData());
    return data != nullptr ? data->GetValue() : nullptr;
}

// Gives 0 when the event carries no popup.
KVPopupType popupTypeOf(const MRWEvent& event)
{
    KVPopup* popup = popupOf(event);
    return popup != nullptr ? popup->GetPopupType() : 0;
}

// Lets a wait that is still listening find out whether its lesson is the one being played.
bool isCurrent(TutorialType type)
{
    const TutorialManager* manager = TutorialManager::GetInstance();
    return manager != nullptr && manager->GetCurrentTutorial() == type;
}

DialogDefinition* dialog(std::int32_t id)
{
    const Config* config = Config::GetInstance();
    return config != nullptr ? config->GetDialogDefinition(id) : nullptr;
}

// True when a line of the dialog was queued.
bool showDialog(TutorialManager& manager, std::int32_t id, bool force, std::function<void()> then,
                bool thenAlsoWhenNothingShown)
{
    // An id without a definition shows nothing and runs neither callback, whatever the last
    // argument says.
    DialogDefinition* definition = dialog(id);
    if (definition == nullptr)
        return false;
    // Copied before the next line moves then away; the other way round the copy could come out
    // empty.
    std::function<void()> nothingShown = thenAlsoWhenNothingShown ? then : nullptr;
    return manager.DisplayDialog(definition, -1, force, std::move(then), std::move(nothingShown));
}

TutorialStart startedIf(bool started)
{
    return started ? TutorialStart::Started : TutorialStart::Failed;
}

// Points at the leaderboards button and finishes when the leaderboard popup is about to open. The
// hooks for the button and for the pointer must be bound, or the start fails before anything is
// shown.
TutorialStart StartLeaderboardsButton(TutorialManager&, const TutorialRun& run)
{
    VillageScene* village = run.villageScene;
    if (village == nullptr || !ask(hooks().isAnySocialServiceAvailable) || !hooks().hasLeaderboardsButton ||
        !hooks().hasLeaderboardsButton(village) || !hooks().suggestOpeningLeaderboardsPopup)
        return TutorialStart::Failed;
    hooks().suggestOpeningLeaderboardsPopup(village);
    // Stays after the finish until the scene goes; the run's finish is a no-op once it is over.
    const std::function<void()> finish = run.finish;
    TutorialWait opening = TutorialWait::Run(kMRWEventPopupWillOpen, [finish](const MRWEvent& event) {
        KVPopup* popup = popupOf(event);
        // The type alone is not enough: a tab must also be readable from the popup.
        if (popup != nullptr && popup->GetPopupType() == KVPopupTypeLeaderboard && leaderboardTab(popup) >= 0)
            finish();
        return false;
    });
    GuardTutorialWaits({opening}, nullptr);
    return TutorialStart::Started;
}

// Starts with the leaderboard popup open on tab 1, leaderboards cached and the server
// authenticated. After dialog 129 it points at the friends' books and finishes straight away,
// without waiting for the player to open one.
TutorialStart StartFriendsAlmanac(TutorialManager& manager, const TutorialRun& run)
{
    KVPopup* leaderboards = run.scene != nullptr ? run.scene->GetPopupOfType(KVPopupTypeLeaderboard) : nullptr;
    if (run.villageScene == nullptr || !ask(hooks().isAnySocialServiceAvailable) || leaderboards == nullptr ||
        !ask(hooks().hasCachedLeaderboards) || !ask(hooks().isServerAuthenticated) ||
        leaderboardTab(leaderboards) != kLeaderboardsTab || dialog(129) == nullptr)
        return TutorialStart::Failed;

    const std::function<void()> finish = run.finish;
    return startedIf(showDialog(manager, 129, true, [finish] {
        // The popup from the start may have closed during the dialog, so it is looked up again. If
        // it is gone the pointer is skipped, but the lesson still finishes.
        KVPopup* open = runningPopupOfType(KVPopupTypeLeaderboard);
        if (leaderboardTab(open) >= 0)
            tell(hooks().suggestOpeningFriendsAlmanac, open);
        finish();
        // Only takes the pointer away once a friend's book opens.
        TutorialWait friendBook = TutorialWait::Run(kMRWEventPopupWillOpen, [](const MRWEvent& event) {
            if (popupTypeOf(event) == KVPopupTypeFriendAlmanac)
            {
                KVPopup* book = runningPopupOfType(KVPopupTypeLeaderboard);
                if (leaderboardTab(book) >= 0)
                    tell(hooks().removeLeaderboardSuggestions, book);
            }
            // Stays active, so the clearing is repeated whenever a friend's book opens in this
            // scene.
            return false;
        });
        GuardTutorialWaits({friendBook}, nullptr);
    }, false));
}

// Like the friends lesson, but on tab 0 and with a royal quests user id required; an unbound hook
// for that id counts as an empty one.
TutorialStart StartRoyalQuest(TutorialManager& manager, const TutorialRun& run)
{
    KVPopup* leaderboards = run.scene != nullptr ? run.scene->GetPopupOfType(KVPopupTypeLeaderboard) : nullptr;
    const std::string userId = hooks().getRoyalQuestsUserId ? hooks().getRoyalQuestsUserId() : std::string();
    if (run.villageScene == nullptr || !ask(hooks().isAnySocialServiceAvailable) || leaderboards == nullptr ||
        userId.empty() || leaderboardTab(leaderboards) != kRoyalQuestsTab || dialog(130) == nullptr)
        return TutorialStart::Failed;

    const std::function<void()> finish = run.finish;
    return startedIf(showDialog(manager, 130, true, [finish] {
        // A book closed during the dialog leaves the lesson current for the next entry.
        KVPopup* open = runningPopupOfType(KVPopupTypeLeaderboard);
        if (leaderboardTab(open) >= 0)
        {
            // The pointer and finish belong together here, unlike in the friends lesson, where
            // finish runs even without the popup.
            tell(hooks().suggestStartingRoyalQuest, open);
            finish();
        }
        // Clears the pointer when the player goes on to choose a quest. It acts once and then
        // ends, even if the leaderboard popup has closed by then.
        TutorialWait choosing = TutorialWait::Run(kMRWEventPopupWillOpen, [](const MRWEvent& event) {
            if (popupTypeOf(event) != KVPopupTypeChooseNewRoyalQuest)
                return false;
            KVPopup* book = runningPopupOfType(KVPopupTypeLeaderboard);
            if (leaderboardTab(book) >= 0)
                tell(hooks().removeLeaderboardSuggestions, book);
            return true;
        });
        GuardTutorialWaits({choosing}, nullptr);
    }, false));
}

// Goes through several stages: dialog 3, the end of the notifications, the pointer to the almanac,
// the switch to tab 2, dialog 140, and last the challenge at the labor office. The value returned
// here depends only on whether dialog 3 was queued.
TutorialStart StartChallengesTab(TutorialManager& manager, const TutorialRun& run)
{
    KVScene* scene = run.scene;
    if (scene == nullptr || scene->GetBottomMenuBar() == nullptr || dialog(3) == nullptr)
        return TutorialStart::Failed;

    const std::function<void()> finish = run.finish;
    auto afterBanners = [scene, finish] {
        // Another scene took the queue over: the lesson waits, current, for the next entry.
        const PNManager* queue = PNManager::GetInstance();
        // The captured scene may have gone by now, so its address is only compared here; it is
        // used further down once the queue is known to belong to it.
        if (queue == nullptr || queue->GetScene() != scene)
            return;
        // Listens for the rest of the scene or until the tab is switched, so reopening the book
        // brings the pointer back.
        TutorialWait opened = TutorialWait::Run(kMRWEventAlmanacOpened, [](const MRWEvent&) {
            KVScene* running = runningScene();
            KVPopup* top = running != nullptr ? running->GetTopPopup() : nullptr;
            if (ask(hooks().isAlmanac, top))
                tell(hooks().suggestOpeningChallengesTab, top);
            return false;
        });
        TutorialWait switched = TutorialWait::Run(kMRWEventAlmanacModeChanged, [opened, finish](const MRWEvent& event) mutable {
            const auto* tab = dynamic_cast<const MRWEventData<int>*>(event.GetData());
            // Other tabs leave the lesson waiting: a mode of 0 or 1 is ignored, 2 goes on.
            if (tab == nullptr || tab->GetValue() != kChallengesTab)
                return false;
            // With the tab reached, the opening wait would only bring back a pointer that is no
            // longer wanted.
            opened.Remove();
            KVScene* running = runningScene();
            KVPopup* top = running != nullptr ? running->GetTopPopup() : nullptr;
            if (ask(hooks().isAlmanac, top))
                tell(hooks().removeAlmanacSuggestions, top);
            if (BottomMenuBar* bar = running != nullptr ? running->GetBottomMenuBar() : nullptr)
                bar->RemoveFingerPointer();
            if (TutorialManager* tutorials = TutorialManager::GetInstance())
            {
                showDialog(*tutorials, 140, true, [finish] {
                    // The last pointer needs a village scene. Elsewhere it is left out and the
                    // lesson still finishes.
                    VillageScene* village = asVillageScene(runningScene());
                    if (village != nullptr && hooks().showChallengeAtLaborOffice)
                        hooks().showChallengeAtLaborOffice(village);
                    finish();
                }, false);
            }
            return true;
        });
        GuardTutorialWaits({opened, switched}, nullptr);
        // The waits are in place before the player is sent to the almanac, so its opening is not
        // missed.
        scene->GetBottomMenuBar()->ForceClickingOnAlmanac();
    };
    return startedIf(showDialog(manager, 3, true, [afterBanners] { RunWhenNotificationsFinish(afterBanners); }, false));
}

// Its waits come with its start and go with its end or the scene; each acts only while the
// lesson is current, so a later crest change ends no other lesson.
TutorialStart StartCoatOfArms(TutorialManager& manager, const TutorialRun& run)
{
    // Needs the leaderboards button lesson played, village 2, and the almanac on top. The pointers
    // then follow the player: on the badges tab while the crest popup is closed, on the crest
    // popup while it is open. A changed coat of arms ends the lesson.
    KVPopup* top = run.scene != nullptr ? run.scene->GetTopPopup() : nullptr;
    const VillageDefinition* village = run.scene != nullptr ? run.scene->GetVillageDefinition() : nullptr;
    if (!manager.WasTutorialPlayed(kTutorialLeaderboardsButton) || run.villageScene == nullptr || village == nullptr ||
        village->GetId() != kCoatOfArmsVillage || !ask(hooks().isAlmanac, top))
        return TutorialStart::Failed;
    tell(hooks().suggestOpeningBadgesTab, top);

    const TutorialType type = run.type;
    const std::function<void()> finish = run.finish;
    // The popup type, the hook's own check and the village must agree; an unbound
    // isCoatOfArmsPopup makes this false.
    auto isCoatOfArmsInVillage = [](KVPopup* popup) {
        return popup != nullptr && popup->GetPopupType() == KVPopupTypeCoatOfArms &&
               ask(hooks().isCoatOfArmsPopup, popup) && runningVillageSceneOf(kCoatOfArmsVillage) != nullptr;
    };
    // Returns false throughout, so the player can open and close the crest popup repeatedly and
    // the pointer moves along each time.
    TutorialWait opened = TutorialWait::Run(kMRWEventPopupOpened, [type, isCoatOfArmsInVillage](const MRWEvent& event) {
        KVPopup* popup = popupOf(event);
        if (!isCurrent(type) || !isCoatOfArmsInVillage(popup))
            return false;
        TutorialManager* tutorials = TutorialManager::GetInstance();
        if (tutorials != nullptr && dialog(165) != nullptr)
        {
            // The crest popup is looked up again: it may have closed during the dialog.
            showDialog(*tutorials, 165, false, [] {
                KVPopup* crest = runningPopupOfType(KVPopupTypeCoatOfArms);
                if (ask(hooks().isCoatOfArmsPopup, crest))
                    tell(hooks().showCoatOfArmsPointer, crest);
            }, true);
        }
        // Looked up by type because the crest popup may now lie on top of the book.
        KVPopup* almanac = runningPopupOfType(KVPopupTypeAlmanac);
        if (ask(hooks().isAlmanac, almanac))
            tell(hooks().removeAlmanacSuggestions, almanac);
        return false;
    });
    // The reverse of the opening wait: the badges tab gets its pointer back if the book is still
    // open, and the crest pointer is hidden.
    TutorialWait closed = TutorialWait::Run(kMRWEventPopupClosed, [type, isCoatOfArmsInVillage](const MRWEvent& event) {
        KVPopup* popup = popupOf(event);
        if (!isCurrent(type) || !isCoatOfArmsInVillage(popup))
            return false;
        KVPopup* almanac = runningPopupOfType(KVPopupTypeAlmanac);
        if (ask(hooks().isAlmanac, almanac))
            tell(hooks().suggestOpeningBadgesTab, almanac);
        tell(hooks().hideCoatOfArmsPointer, popup);
        return false;
    });
    TutorialWait changed = TutorialWait::Run(kMRWEventChangedCoatOfArms, [type, finish, opened, closed](const MRWEvent&) mutable {
        if (!isCurrent(type))
            return false;
        // Only the clearing of pointers depends on being in village 2; the lesson ends on the
        // change wherever it happens.
        if (runningVillageSceneOf(kCoatOfArmsVillage) != nullptr)
        {
            KVPopup* almanac = runningPopupOfType(KVPopupTypeAlmanac);
            if (ask(hooks().isAlmanac, almanac))
                tell(hooks().removeAlmanacSuggestions, almanac);
            KVPopup* crest = runningPopupOfType(KVPopupTypeCoatOfArms);
            if (ask(hooks().isCoatOfArmsPopup, crest))
                tell(hooks().hideCoatOfArmsPointer, crest);
        }
        // The waits go before finish, so a crest popup that closes later does not bring the badges
        // pointer back.
        opened.Remove();
        closed.Remove();
        finish();
        return true;
    });
    GuardTutorialWaits({opened, closed, changed}, nullptr);
    return TutorialStart::Started;
}

TopBar* runningTopBar()
{
    KVScene* scene = runningScene();
    return scene != nullptr ? scene->GetTopBar() : nullptr;
}

// The popups that only interrupt the influence lesson: the pointer hides under them and returns.
// Popups of other types end the lesson.
bool coversTopBar(KVPopupType type)
{
    return type == KVPopupTypeLevelUp || type == KVPopupTypeConfirmation || type == KVPopupTypeSpecialOffer;
}

// Looks at popups already open and at those still queued. A lone level-up popup gives false; add a
// queued popup outside the three types and the result is true. With nothing open or queued it is
// false.
bool holdsTheFingerBack(const KVScene& scene)
{
    for (const KVPopup* open : scene.GetOpenPopups())
        if (!coversTopBar(open->GetPopupType()))
            return true;
    const std::vector<KVPopupType> queued = scene.GetQueuedPopupTypes();
    return std::any_of(queued.begin(), queued.end(), [](KVPopupType type) { return !coversTopBar(type); });
}

// Points at the influence group in the top bar until its tooltip is shown, another popup opens or
// the scene changes. The group must be visible and tooltip 1 must exist.
TutorialStart StartInfluenceTooltip(TutorialManager&, const TutorialRun& run)
{
    TopBar* bar = run.scene != nullptr ? run.scene->GetTopBar() : nullptr;
    engine::Node* influence = bar != nullptr ? bar->GetGroup(TopBar::kInfluenceGroup) : nullptr;
    if (run.villageScene == nullptr || influence == nullptr || !influence->isVisible() ||
        !TooltipsManager::HasInstance() || !TooltipsManager::GetInstance()->HasTooltip(kInfluenceTooltip))
        return TutorialStart::Failed;
    // Another popup opening ends the lesson, so one the game has still to show (the day's reward
    // on arrival) would take the finger before the player could follow it. It waits in the queue
    // until the popups are done: the top bar asks again as each one goes.
    if (holdsTheFingerBack(*run.scene))
        return TutorialStart::Failed;

    bar->ShowInfluencePointer();
    // The pointer is shown first and then hidden, so that it exists for the hiding wait to reveal
    // once the level-up popup goes.
    if (run.scene->GetPopupOfType(KVPopupTypeLevelUp) != nullptr || run.scene->IsPopupQueued(KVPopupTypeLevelUp))
        bar->HideInfluencePointer();

    const std::function<void()> finish = run.finish;
    TutorialWait shown = TutorialWait::Run(kMRWEventTooltipShowed, [finish](const MRWEvent& event) {
        const auto* id = dynamic_cast<const MRWEventData<int>*>(event.GetData());
        TopBar* current = runningTopBar();
        // Other tooltips leave the pointer and the lesson as they are.
        if (id == nullptr || id->GetValue() != kInfluenceTooltip || current == nullptr)
            return false;
        current->RemoveInfluencePointer();
        finish();
        return true;
    });
    TutorialWait opening = TutorialWait::Run(kMRWEventPopupWillOpen, [finish](const MRWEvent& event) {
        KVPopup* popup = popupOf(event);
        TopBar* current = runningTopBar();
        // Once the tooltip has removed the pointer there is none to find, so a later popup does
        // nothing here.
        if (popup == nullptr || current == nullptr || !current->HasInfluencePointer())
            return false;
        // A covering popup hides the pointer and keeps the wait; any other type removes the
        // pointer and finishes.
        if (coversTopBar(popup->GetPopupType()))
        {
            current->HideInfluencePointer();
            return false;
        }
        current->RemoveInfluencePointer();
        finish();
        return true;
    });
    // Brings back what the opening wait hid, but only when the popup going away is of a covering
    // type.
    TutorialWait hiding = TutorialWait::Run(kMRWEventPopupWillHide, [](const MRWEvent& event) {
        TopBar* current = runningTopBar();
        if (current != nullptr && current->HasInfluencePointer() && coversTopBar(popupTypeOf(event)))
            current->RevealInfluencePointer();
        return false;
    });
    // Leaving the village counts the lesson as played.
    TutorialWait::Run(kMRWEventSceneChangingEvent,
                      [waits = std::vector<TutorialWait>{shown, opening, hiding}, finish](const MRWEvent&) mutable {
                          // This wait replaces the usual scene guard because it also has to finish
                          // the lesson. The other three are removed first, so they cannot act on
                          // the next scene.
                          RemoveTutorialWaits(waits);
                          // If the tooltip or a popup has already ended the lesson, this second
                          // call changes nothing.
                          finish();
                          return true;
                      });
    return TutorialStart::Started;
}

// Needs two earlier lessons played, a social service, the leaderboards icon allowed and dialog 216
// defined, and it holds back on the start of a new version.
TutorialStart StartLeaderboardsReminder(TutorialManager& manager, const TutorialRun& run)
{
    if (ask(hooks().isNewVersionStart) || !ask(hooks().isAnySocialServiceAvailable) ||
        run.villageScene == nullptr || !manager.WasTutorialPlayed(kTutorialAfterFirstVillage) ||
        !manager.WasTutorialPlayed(kTutorialLeaderboardsButton) ||
        !ask(hooks().canShowLeaderboardsIcon) || dialog(216) == nullptr)
        return TutorialStart::Failed;

    const std::function<void()> finish = run.finish;
    // The result is not needed: with the last argument true, the step also runs when no line of
    // the dialog was queued.
    showDialog(manager, 216, false, [finish] {
        // The tab is set before the player is pointed to the popup, so the choice is in place when
        // it opens.
        if (hooks().setRememberedLeaderboardTab)
            hooks().setRememberedLeaderboardTab(kLeaderboardsTab);
        VillageScene* village = asVillageScene(runningScene());
        if (village != nullptr && hooks().suggestOpeningLeaderboardsPopup)
            hooks().suggestOpeningLeaderboardsPopup(village);
        TutorialWait opened = TutorialWait::Run(kMRWEventPopupOpened, [finish](const MRWEvent& event) {
            // Ends on the popup's type alone, without asking for its tab as the button lesson
            // does.
            if (popupTypeOf(event) == KVPopupTypeLeaderboard)
                finish();
            return false;
        });
        GuardTutorialWaits({opened}, nullptr);
    }, true);
    return TutorialStart::Started;
}

} // namespace

// An entry already in the table for one of these types is replaced.
void SocialTutorials::Add(std::map<TutorialType, TutorialScriptStart>& scripts)
{
    scripts[kTutorialLeaderboardsButton] = StartLeaderboardsButton;
    scripts[kTutorialFriendsAlmanac] = StartFriendsAlmanac;
    scripts[kTutorialRoyalQuest] = StartRoyalQuest;
    scripts[kTutorialChallengesTab] = StartChallengesTab;
    scripts[kTutorialCoatOfArms] = StartCoatOfArms;
    scripts[kTutorialInfluenceTooltip] = StartInfluenceTooltip;
    scripts[kTutorialLeaderboardsReminder] = StartLeaderboardsReminder;
}

// Replaces the whole set, so a hook left empty in the new one becomes unbound even if it was bound
// before.
void SocialTutorials::SetHooks(SocialTutorialHooks hooks)
{
    storedHooks() = std::move(hooks);
}

const SocialTutorialHooks& SocialTutorials::GetHooks()
{
    return storedHooks();
}
