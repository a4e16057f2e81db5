/*
 * Runs the book popup: a frame with side tabs, a left and a right page, and a tutorial hand that
 * can point at its controls. init() builds the frame and then either a friend's two fixed pages or
 * the player's tabs. SwitchLeftTab() and ShowRightPage() record the player's choice and make the
 * pages from it, while refresh events and page callbacks go through RebuildLater(). Rebuilding
 * drops the hand, so it is followed by ApplySuggestion(), which works out from the current tab and
 * page where to point next.
 */
#include "Almanac/Almanac.h"

#include "Almanac/AchievementsTab.h"
#include "Almanac/BadgesTab.h"
#include "Almanac/BookFrame.h"
#include "Almanac/CaravanChallengesInstructionsTab.h"
#include "Almanac/FriendBadgesTab.h"
#include "Almanac/GenericChallengesTab.h"
#include "Almanac/KingdomStatisticsTab.h"
#include "Almanac/PuzzleDescriptionTab.h"
#include "Almanac/PuzzlepediaTab.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TutorialType.h"
#include "Online/ServerKingdomData.h"
#include "Progress/Profile.h"
#include "UI/AlmanacPopupData.h"
#include "UI/FingerPointer.h"
#include "UI/KVButton.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScene.h"
#include "UI/PopupTab.h"

#include "actions/CallFunc.h"
#include "base/Log.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "text/Label.h"

#include <algorithm>
#include <any>
#include <memory>

namespace {

// With these figures the left page spans x 44 to 394 and the right one 422 to 772, both from y 24
// to 494.
const engine::Size kPageSize(350, 470);
constexpr float kLeftPageX = 44.0f;
constexpr float kRightPageX = 422.0f;
constexpr float kPageY = 24.0f;
constexpr float kPageButtonWidth = 140.0f;
constexpr int kCurrentPageStyle = 2;
constexpr int kOtherPageStyle = 5;

const BookFrame::TabArt kTabs[Almanac::kLeftTabCount] = {
    {"book_tab_01.png", "gui_almanac_questionmark.png"},
    {"book_tab_02.png", "stats_badge_01.png"},
    {"book_tab_04.png", "achiev_trophy_01.png"},
};

// Indexed by page number, so the order must follow kBadgesPage and kAchievementsPage.
const char* const kPageKeys[2] = {"alm_badges_h", "alm_achievements_h"};

// Never returns null: BuildBadgePages() dereferences the result at once, so a failed creation is
// replaced by a default record.
std::unique_ptr<ServerKingdomData> ownRecord()
{
    std::unique_ptr<ServerKingdomData> record = ServerKingdomData::CreateFromProfile("", "");
    return record != nullptr ? std::move(record) : std::make_unique<ServerKingdomData>();
}

} // namespace

namespace {

AlmanacHooks& almanacHooks()
{
    static AlmanacHooks instance;
    return instance;
}

} // namespace

void Almanac::SetHooks(AlmanacHooks hooks) { almanacHooks() = std::move(hooks); }

const AlmanacHooks& Almanac::GetHooks() { return almanacHooks(); }

void Almanac::Register()
{
    // The arguments are read by exact type: at() throws if one is missing and any_cast throws on
    // another type, so even a null payload must be passed as an AlmanacPopupData*.
    KVPopupFactory::SetCreateFunction("Almanac::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)), std::any_cast<AlmanacPopupData*>(arguments.at(1)));
    });
    KVPopupFactory::Hooks hooks = KVPopupFactory::GetHooks();
    // Other book-placed popups keep theirs.
    auto previous = hooks.getHorizontalOffset;
    // The earlier hook is captured by value, because SetHooks() below replaces it; where there was
    // none, other popups get 0.
    hooks.getHorizontalOffset = [previous](KVPopup* popup) {
        if (auto* book = dynamic_cast<Almanac*>(popup))
            return book->GetHorizontalOffset();
        return previous ? previous(popup) : 0.0f;
    };
    KVPopupFactory::SetHooks(std::move(hooks));
}

Almanac::Almanac(KVScene* scene, KVPopupType type) : KVPopup(scene, type) {}

Almanac::~Almanac()
{
    unregisterFromAllEvents(this);
}

Almanac* Almanac::create(KVScene* scene, AlmanacPopupData* data)
{
    if (data == nullptr)
    {
        engine::log("Almanac::create: no payload");
        return nullptr;
    }
    auto* book = new Almanac(scene, data->mpPlayerRecord != nullptr ? kFriendType : kType);
    return Created(book, book->init(data));
}

// The order matters: BuildFrame() makes the menu that BuildPageButtons() fills, and
// SwitchLeftTab() updates the tabs and page buttons, so these must exist first. A friend's book
// returns before any tabs are made and registers for no events.
bool Almanac::init(AlmanacPopupData* data)
{
    if (!KVPopup::init())
        return false;
    mpVillage = data->mpVillage;
    // The cast is unchecked, so a record in the payload must be a ServerKingdomData.
    mpFriendRecord = static_cast<ServerKingdomData*>(data->mpPlayerRecord);
    BuildFrame();
    if (IsFriendBook())
    {
        BuildFriendPages();
        return true;
    }
    BuildTabs();
    BuildPageButtons();
    const Profile* profile = Profile::GetInstance();
    const int remembered = profile != nullptr ? profile->miAlmanacMode : kChallengesTab;
    // A stored mode outside the tabs, such as -1, or a missing profile opens the challenges tab.
    if (!SwitchLeftTab(remembered >= 0 && remembered < kLeftTabCount ? remembered : kChallengesTab))
        return false;
    if (MRWEventManager::GetInstance() != nullptr)
        RegisterEvents();
    return true;
}

void Almanac::RegisterEvents()
{
    registerForEvent(this, kMRWEventRefreshAchievements);
    registerForEvent(this, kMRWEventRefreshBadges);
    registerForEvent(this, kMRWEventRefreshGenericChallenges);
}

// Only the tab that shows the changed data is rebuilt; another tab's pages are made from scratch
// when it is next opened. Achievements and badges share one tab, so either event refreshes it.
bool Almanac::HandleEvent(const MRWEvent& event)
{
    switch (event.GetType())
    {
    case kMRWEventRefreshAchievements:
    case kMRWEventRefreshBadges:
        if (miCurrentTab == kBadgesTab)
            RebuildLater();
        break;
    case kMRWEventRefreshGenericChallenges:
        if (miCurrentTab == kChallengesTab)
            RebuildLater();
        break;
    default:
        break;
    }
    return false;
}

void Almanac::BuildFrame()
{
    mpMenu = BookFrame::Build(this, [this] { CloseCallback(); });
}

void Almanac::BuildTabs()
{
    mfHorizontalOffset = BookFrame::AddTabs(this, kTabs, kLeftTabCount, [this](int index) { SwitchLeftTab(index); }, mapTabs.data());
}

void Almanac::BuildPageButtons()
{
    for (int page = 0; page < 2; ++page)
    {
        const std::string text = LocalisationManager::Localised(kPageKeys[page]);
        KVButton* button = KVButton::createWithContent(
            page == miRightPage ? kCurrentPageStyle : kOtherPageStyle, LocalisationManager::MakeLabel(text, 3, engine::TextHAlignment::CENTER, 0),
            LocalisationManager::MakeLabel(text, 3, engine::TextHAlignment::CENTER, 0),
            [this, page](engine::Ref*) { ShowRightPage(page); }, kPageButtonWidth);
        if (button == nullptr)
            continue;
        // Clear of the close button in the book's corner.
        button->setPosition(engine::Vec2(kRightPageX + kPageSize.width / 2 - 20 + (page == 0 ? -1.0f : 1.0f) *
                                                                                     (kPageButtonWidth / 2 + 4),
                                         kPageY + kPageSize.height + 30));
        mpMenu->addChild(button);
        mapPageButtons[page] = button;
    }
}

PopupTab* Almanac::GetTabButton(int tab) const
{
    return tab >= 0 && tab < kLeftTabCount ? mapTabs[tab] : nullptr;
}

KVButton* Almanac::GetPageButton(int page) const
{
    return page >= 0 && page < 2 ? mapPageButtons[page] : nullptr;
}

// Also makes the first pages, called from init(). Choosing the current tab again rebuilds its
// pages but posts no mode change.
bool Almanac::SwitchLeftTab(int tab)
{
    if (tab < 0 || tab >= kLeftTabCount || IsFriendBook())
    {
        engine::log("Almanac::SwitchLeftTab: no left tab %d", tab);
        return false;
    }
    const int previous = miCurrentTab;
    Profile* profile = Profile::GetInstance();
    // Done on leaving the challenges tab and not on opening it, so the village's newly unlocked
    // challenges are still listed in the profile while the tab is shown.
    if (previous == kChallengesTab && tab != kChallengesTab && profile != nullptr && mpVillage != nullptr)
        profile->RemoveNewlyUnlockedChallengesOfVillage(mpVillage->GetId());
    miCurrentTab = tab;
    for (PopupTab* button : mapTabs)
    {
        if (button == nullptr)
            continue;
        const bool selected = button->miIndex == tab;
        button->SetSelected(selected);
        const float width = button->getContentSize().width;
        // For a tab 100 wide the selected one sits at -52 and the others at -70, so it stands 18
        // further in and, by the order set below, above the rest.
        button->setPositionX(selected ? -0.48f * width - 4 : -0.65f * width - 5);
        button->setLocalZOrder(selected ? 1 : -1);
    }
    for (KVButton* button : mapPageButtons)
        if (button != nullptr)
            button->setVisible(tab == kBadgesTab);
    RebuildPages();
    if (profile != nullptr)
    {
        // init() reads this back to open the next book on the same tab.
        profile->miAlmanacMode = tab;
        profile->SetAlmanacTabState(tab, 1, false, true);
    }
    // Opening on the remembered tab is no switch: a tutorial waiting for one must not end at once.
    if (previous >= 0 && previous != tab)
        postEvent("MRWEventAlmanacModeChanged", kMRWEventAlmanacModeChanged, new MRWEventData<int>(tab));
    // RebuildPages() dropped the hand and made new pages, so the suggestion has to be placed
    // again.
    ApplySuggestion();
    return true;
}

bool Almanac::ShowRightPage(int page)
{
    if (page != kBadgesPage && page != kAchievementsPage)
    {
        engine::log("Almanac::ShowRightPage: no page %d", page);
        return false;
    }
    // Kept even while another tab is open: BuildBadgeRightPage() uses it when the badges tab comes
    // up.
    miRightPage = page;
    for (int each = 0; each < 2; ++each)
        if (mapPageButtons[each] != nullptr)
            mapPageButtons[each]->SetButtonStyle(each == page ? kCurrentPageStyle : kOtherPageStyle);
    // The kingdom's page on the left stays as it is: only the right one changes.
    if (miCurrentTab == kBadgesTab)
    {
        DropPointer();
        if (mpRightPage != nullptr)
            mpRightPage->removeFromParentAndCleanup(true);
        mpRightPage = nullptr;
        BuildBadgeRightPage();
        // The new page has not been told of an earlier SetInteractive(false), so the state is
        // passed on again.
        SetInteractive(mbInteractive);
        ApplySuggestion();
    }
    return true;
}

void Almanac::RebuildPages()
{
    // Comes first, while mpLeftPage still points at a live page: DropPointer() also asks the
    // puzzle page to remove its own pointer.
    DropPointer();
    if (mpLeftPage != nullptr)
        mpLeftPage->removeFromParentAndCleanup(true);
    if (mpRightPage != nullptr)
        mpRightPage->removeFromParentAndCleanup(true);
    // Cleared before building, because a page that cannot be made leaves its side unset and the
    // old pointer would dangle.
    mpLeftPage = nullptr;
    mpRightPage = nullptr;
    switch (miCurrentTab)
    {
    case kPuzzlesTab: BuildPuzzlePages(); break;
    case kBadgesTab: BuildBadgePages(); break;
    case kChallengesTab: BuildChallengePages(); break;
    default: break;
    }
    SetInteractive(mbInteractive);
}

void Almanac::PlacePage(engine::Node* page, bool left)
{
    if (page == nullptr)
        return;
    page->setAnchorPoint(engine::Vec2::ZERO);
    page->setPosition(engine::Vec2(left ? kLeftPageX : kRightPageX, kPageY));
    addChild(page, 1);
    // A left page must derive from AlmanacPage: otherwise mpLeftPage stays null and RebuildPages()
    // could not remove the page. The right side keeps any node, and SetInteractive() casts it to
    // the classes it knows.
    if (left)
        mpLeftPage = dynamic_cast<AlmanacPage*>(page);
    else
        mpRightPage = page;
}

void Almanac::BuildPuzzlePages()
{
    PuzzlepediaTab* puzzles = PuzzlepediaTab::create(kPageSize);
    if (puzzles != nullptr)
        puzzles->mOnSelected = [this](std::int32_t id) {
            // Picking the suggested puzzle ends the pointing; picking another leaves the hand
            // where it is.
            if (meSuggestion == Suggestion::kPuzzle && id == miSuggestedId)
                DropPointer();
            ShowPuzzleDescription(id);
        };
    PlacePage(puzzles, true);
    const Config* config = Config::GetInstance();
    const Profile* profile = Profile::GetInstance();
    // A choice made earlier survives tab switches. Only a negative id is replaced, by the first
    // unlocked puzzle in the config's order.
    if (miSelectedPuzzle < 0 && config != nullptr && profile != nullptr)
        for (const auto& [id, puzzle] : config->GetPuzzleDefinitions())
            if (profile->IsPuzzleUnlocked(id))
            {
                miSelectedPuzzle = id;
                break;
            }
    ShowPuzzleDescription(miSelectedPuzzle);
}

void Almanac::ShowPuzzleDescription(std::int32_t puzzleId)
{
    const Config* config = Config::GetInstance();
    PuzzleDefinition* puzzle = config != nullptr ? config->GetPuzzleDefinition(puzzleId) : nullptr;
    // Checked before anything is removed, so an unknown id leaves the shown page and the selection
    // as they were.
    if (puzzle == nullptr)
        return;
    miSelectedPuzzle = puzzleId;
    if (mpRightPage != nullptr)
        mpRightPage->removeFromParentAndCleanup(true);
    mpRightPage = nullptr;
    PlacePage(PuzzleDescriptionTab::create(puzzle, kPageSize), false);
}

void Almanac::BuildBadgePages()
{
    const std::unique_ptr<ServerKingdomData> record = ownRecord();
    std::function<void()> paintCastle;
    if (almanacHooks().castlePainter)
        paintCastle = almanacHooks().castlePainter(mpScene);
    PlacePage(KingdomStatisticsTab::create(kPageSize, *record, [this] { OpenCoatOfArms(); }, std::move(paintCastle)),
              true);
    BuildBadgeRightPage();
}

void Almanac::BuildBadgeRightPage()
{
    if (miRightPage == kAchievementsPage)
        PlacePage(AchievementsTab::create(kPageSize), false);
    else
        PlacePage(BadgesTab::create(kPageSize), false);
}

void Almanac::BuildChallengePages()
{
    CaravanChallengesInstructionsTab* story = CaravanChallengesInstructionsTab::create(kPageSize, mpScene);
    // A rebuild removes the page that is calling, so both callbacks here only ask for a later one.
    if (story != nullptr)
        story->mOnChanged = [this] { RebuildLater(); };
    PlacePage(story, true);
    GenericChallengesTab* generic = GenericChallengesTab::create(kPageSize, mpScene);
    if (generic != nullptr)
        generic->mOnRerolled = [this] { RebuildLater(); };
    PlacePage(generic, false);
}

void Almanac::BuildFriendPages()
{
    PlacePage(KingdomStatisticsTab::create(kPageSize, *mpFriendRecord, nullptr), true);
    PlacePage(FriendBadgesTab::create(kPageSize, *mpFriendRecord), false);
}

void Almanac::RebuildLater()
{
    // Pages are rebuilt after the button or event that changed them has returned.
    runAction(engine::CallFunc::create([this] {
        // The tab is read when the action runs, not when it was asked for, so a switch in between
        // is respected. Two requests make two rebuilds.
        RebuildPages();
        ApplySuggestion();
    }));
}

void Almanac::OpenCoatOfArms()
{
    if (mpScene != nullptr)
        mpScene->TryToAddPopup(KVPopupTypeCoatOfArms, nullptr, false);
}

void Almanac::SetInteractive(bool interactive)
{
    mbInteractive = interactive;
    if (mpMenu != nullptr)
        mpMenu->setEnabled(interactive);
    for (PopupTab* tab : mapTabs)
        if (tab != nullptr)
            tab->SetTouchEnabled(interactive);
    if (mpLeftPage != nullptr)
        mpLeftPage->SetTouchEnabled(interactive);
    if (auto* page = dynamic_cast<AlmanacPage*>(mpRightPage))
        page->SetTouchEnabled(interactive);
    if (auto* description = dynamic_cast<PuzzleDescriptionTab*>(mpRightPage))
        description->SetTouchEnabled(interactive);
}

void Almanac::HandleShowAnimationFinished()
{
    KVPopup::HandleShowAnimationFinished();
    postEvent("MRWEventAlmanacOpened", kMRWEventAlmanacOpened);
    if (IsFriendBook())
        return;
    // The coat-of-arms lesson begins at the player's book; once it runs, the book points itself.
    const KVSceneHooks& scenes = KVScene::GetHooks();
    if (scenes.getCurrentTutorial && scenes.getCurrentTutorial() == kTutorialCoatOfArms)
    {
        SuggestOpeningBadgesTab();
        return;
    }
    if (!scenes.tryToPlayTutorial)
        return;
    // Without the wasTutorialPlayed hook this lesson is not tried, but the research one still is.
    if (scenes.wasTutorialPlayed && !scenes.wasTutorialPlayed(kTutorialCoatOfArms))
        scenes.tryToPlayTutorial(mpScene, kTutorialCoatOfArms);
    // The research lesson starts from the player's own open book.
    scenes.tryToPlayTutorial(mpScene, kTutorialResearch);
}

void Almanac::CloseCallback()
{
    // Unregistered before the closing event, so that nothing it sets off asks the closing book to
    // rebuild.
    unregisterFromAllEvents(this);
    postEvent("MRWEventAlmanacClosed", kMRWEventAlmanacClosed);
    ClosePopup();
}

// Tutorial hooks.

void Almanac::SuggestPuzzle(std::int32_t puzzleId)
{
    // The suggestion is stored and not only shown: it is applied again after a rebuild or tab
    // switch, until RemoveTutorialSuggestions() or another suggestion replaces it.
    meSuggestion = Suggestion::kPuzzle;
    miSuggestedId = puzzleId;
    ApplySuggestion();
}

void Almanac::SuggestPuzzleDescription(std::int32_t puzzleId)
{
    meSuggestion = Suggestion::kPuzzleDescription;
    miSuggestedId = puzzleId;
    // On another tab only the choice is stored; BuildPuzzlePages() opens it when the player gets
    // there.
    if (miCurrentTab == kPuzzlesTab)
        ShowPuzzleDescription(puzzleId);
    else
        miSelectedPuzzle = puzzleId;
    ApplySuggestion();
}

void Almanac::SuggestBadge(std::int32_t badgeGroup)
{
    meSuggestion = Suggestion::kBadge;
    miSuggestedId = badgeGroup;
    ApplySuggestion();
}

void Almanac::SuggestAchievement(std::int32_t achievementId)
{
    meSuggestion = Suggestion::kAchievement;
    miSuggestedId = achievementId;
    ApplySuggestion();
}

void Almanac::SuggestOpeningBadgesTab()
{
    // With no suggestion stored the hand is shown once: a rebuild, as after a tab switch, drops it
    // and ApplySuggestion() puts nothing back.
    meSuggestion = Suggestion::kNone;
    PointAtTab(kBadgesTab, kTutorialAngle);
}

void Almanac::SuggestOpeningChallengesTab()
{
    meSuggestion = Suggestion::kNone;
    PointAtTab(kChallengesTab, kTutorialAngle);
}

void Almanac::RemoveTutorialSuggestions()
{
    meSuggestion = Suggestion::kNone;
    miSuggestedId = -1;
    // The hand is left to fade out, so both pointers are cleared now and DropPointer() will not
    // cut the fade short.
    if (mpTutorialPointer != nullptr)
        mpTutorialPointer->FadeOutAndRemove();
    mpTutorialPointer = nullptr;
    mpPointerTarget = nullptr;
    if (auto* puzzles = dynamic_cast<PuzzlepediaTab*>(mpLeftPage))
        puzzles->RemovePointer();
    if (auto* badges = dynamic_cast<BadgesTab*>(mpRightPage))
        badges->ClearHighlights();
    if (auto* achievements = dynamic_cast<AchievementsTab*>(mpRightPage))
        achievements->ClearHighlights();
}

// Leads the player one step at a time. For an achievement, with the puzzles tab open the hand
// points at the badges tab; once there with the badges page showing, at the achievements button;
// and with the achievements page open the hand goes and the record is highlighted. Each switch of
// tab or page calls this again for the next step.
void Almanac::ApplySuggestion()
{
    switch (meSuggestion)
    {
    case Suggestion::kNone:
        return;
    case Suggestion::kPuzzle:
    case Suggestion::kPuzzleDescription:
        if (miCurrentTab != kPuzzlesTab)
        {
            PointAtTab(kPuzzlesTab, 0.0f);
            return;
        }
        DropPointer();
        if (meSuggestion == Suggestion::kPuzzle)
            if (auto* puzzles = dynamic_cast<PuzzlepediaTab*>(mpLeftPage))
                puzzles->PointAt(miSuggestedId);
        return;
    case Suggestion::kBadge:
        if (miCurrentTab != kBadgesTab)
        {
            PointAtTab(kBadgesTab, 0.0f);
            return;
        }
        if (miRightPage != kBadgesPage)
        {
            PointAtNode(mapPageButtons[kBadgesPage], 0.0f);
            return;
        }
        DropPointer();
        if (auto* badges = dynamic_cast<BadgesTab*>(mpRightPage))
            badges->Highlight(miSuggestedId);
        return;
    case Suggestion::kAchievement:
        if (miCurrentTab != kBadgesTab)
        {
            PointAtTab(kBadgesTab, 0.0f);
            return;
        }
        if (miRightPage != kAchievementsPage)
        {
            PointAtNode(mapPageButtons[kAchievementsPage], 0.0f);
            return;
        }
        DropPointer();
        if (auto* achievements = dynamic_cast<AchievementsTab*>(mpRightPage))
            achievements->Highlight(miSuggestedId);
        return;
    }
}

void Almanac::PointAtTab(int tab, float angle)
{
    PointAtNode(GetTabButton(tab), angle);
}

void Almanac::PointAtNode(engine::Node* target, float angle)
{
    DropPointer();
    if (target == nullptr)
    {
        engine::log("Almanac: nothing to point at");
        return;
    }
    mpTutorialPointer = FingerPointer::create(kFingerPointerTap, angle);
    if (mpTutorialPointer == nullptr)
        return;
    // On the book itself: a tab that is not selected lies under the pages.
    const engine::Vec2 centre(target->getContentSize().width / 2, target->getContentSize().height / 2);
    // The target's centre goes through world space into the book's, since a page button lives in
    // the menu and not directly on the book.
    mpTutorialPointer->setPosition(convertToNodeSpace(target->convertToWorldSpace(centre)));
    addChild(mpTutorialPointer, 20);
    mpPointerTarget = target;
    // A tab or button the hand lies over keeps its own taps.
    mpTutorialPointer->ForwardTapsTo([this] { TapPointerTarget(); },
                                     [this](const engine::Vec2& point) { return HasControlAt(point); });
    mpTutorialPointer->FadeIn();
}

void Almanac::TapPointerTarget()
{
    // The target may have been cleared since, and a tap on the hand must do nothing while the book
    // is not interactive.
    if (!mbInteractive || mpPointerTarget == nullptr)
        return;
    if (auto* tab = dynamic_cast<PopupTab*>(mpPointerTarget))
    {
        if (tab->mbTouchEnabled && tab->mOnTabClicked)
            tab->mOnTabClicked(tab->miIndex);
    }
    else if (auto* item = dynamic_cast<engine::MenuItem*>(mpPointerTarget))
    {
        item->activate();
    }
}

bool Almanac::HasControlAt(const engine::Vec2& worldPoint) const
{
    // The target is left out, since a tap there is what the hand forwards. A bounding box is in
    // its parent's space, so the point is converted by the parent.
    for (const PopupTab* tab : mapTabs)
        if (tab != nullptr && tab != mpPointerTarget && tab->mbTouchEnabled && tab->isVisible() &&
            tab->getParent() != nullptr &&
            tab->getBoundingBox().containsPoint(tab->getParent()->convertToNodeSpace(worldPoint)))
            return true;
    return FingerPointer::HasItemAt(this, worldPoint, mpPointerTarget);
}

void Almanac::DropPointer()
{
    if (mpTutorialPointer != nullptr)
        mpTutorialPointer->removeFromParentAndCleanup(true);
    mpTutorialPointer = nullptr;
    mpPointerTarget = nullptr;
    // PointAt() gives the puzzle page a pointer of its own, which has to go together with the
    // book's hand.
    if (auto* puzzles = dynamic_cast<PuzzlepediaTab*>(mpLeftPage))
        puzzles->RemovePointer();
}
