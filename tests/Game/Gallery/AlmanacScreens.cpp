/*
 * Stages the almanac book for the gallery, once per tab, page or tutorial hint. Most screens go
 * through openBook, which has prepareBook fill the achievement and challenge managers and the
 * profile, then picks the tab through the profile and adds the popup; the screen may then turn a
 * page or ask for a hint. Managers, factory and hooks are shared by the whole program, so what a
 * screen sets up it also queues in cleanUps to be undone. Another player's book is built by hand
 * from a server record, and the last screen uses the pack's own achievements instead of the
 * made-up rows.
 */
#include "Gallery.h"

#include "Almanac/Almanac.h"
#include "App/AlmanacWiring.h"
#include "App/KingdomWiring.h"
#include "Config/AchievementDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/DialogDefinition.h"
#include "Online/ServerKingdomData.h"
#include "Progress/AchievementManager.h"
#include "Progress/ChallengeManager.h"
#include "Progress/ChallengeManagerInterface.h"
#include "Progress/Profile.h"
#include "Progress/VillageChallengeManager.h"
#include "UI/AlmanacPopupData.h"
#include "UI/DialogNotification.h"
#include "UI/KVPopupFactory.h"
#include "support/RunningScene.h"

#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Achievements and badges of the pack's names: two achievements done (one collected), one on
// its way, and a badge group with its first tier earned.
void addAchievements()
{
    AchievementManager::Create();
    struct Row
    {
        int id;
        bool badge;
        int tier;
        int group;
        int value;
        bool taken;
    };
    // Targets are ten times the tier, so ids 1 and 40 come out done with 10 of 10, while 2 and 41
    // fall short with 10 and 12 of 20. Badges 40 and 41 share group 5, which the badge lesson's
    // screen points at.
    const Row rows[] = {{1, false, 1, 0, 10, true}, {2, false, 2, 1, 10, false}, {3, false, 3, 2, 4, false},
                        {40, true, 1, 5, 10, false}, {41, true, 2, 5, 12, false}, {42, true, 1, 6, 3, false}};
    for (const Row& row : rows)
    {
        auto* definition = new AchievementDefinition();
        definition->miId = row.id;
        definition->mbBadge = row.badge;
        definition->miTrophyTier = row.tier;
        definition->miGroup = row.group;
        // The counter key and the text keys use the same number: id 2 counts under 1002 and is
        // named by achiev_1002_name.
        definition->miCounterKey = 1000 + row.id;
        definition->miTargetValue = 10 * row.tier;
        definition->msNameKey = "achiev_" + std::to_string(1000 + row.id) + "_name";
        definition->msDescriptionKey = "achiev_" + std::to_string(1000 + row.id) + "_desc";
        definition->miValue = row.value;
        definition->mbDone = row.value >= definition->miTargetValue;
        definition->mbRewardTaken = row.taken;
        AchievementManager::GetInstance()->AddAchievement(definition);
    }
    // Comes after the last row is added, so the indexes cover them all.
    AchievementManager::GetInstance()->BuildIndexes();
}

// Three generic challenges of the first village, two rewards each.
void addChallenges()
{
    ChallengeManager::Create();
    // Targets run 10, 15, 20 against progress 0, 3, 6, so none of the three is complete. The first
    // reward grows 20, 30, 40 and the second stays at 5.
    for (int i = 0; i < 3; ++i)
    {
        auto* challenge = new ChallengeDefinition(9100 + i);
        challenge->miManagerType = kChallengeCategoryGeneric;
        challenge->miTier = 78;
        challenge->miType = 5;
        challenge->msText = "challenge_type_5";
        challenge->miTargetAmount = 10 + 5 * i;
        challenge->miProgress = 3 * i;
        challenge->mvRewards = {{1, 20 + 10 * i}, {0, 5}};
        challenge->SetParameterList("0");
        ChallengeManager::GetInstance()->AddChallenge(challenge);
    }
    // The config must already hold village 1, since the pointer is used at once.
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    village->meVillageState = 1;
    ChallengeManager::GetInstance()->SetCurrentVillage(village);
    // The cast is not checked at run time: the generic category's manager has to be a
    // VillageChallengeManager.
    auto* manager =
        static_cast<VillageChallengeManager*>(ChallengeManager::GetInstance()->GetManagerForCategory(kChallengeCategoryGeneric));
    // The same tier the challenges above were given; they must be in the manager before the tier
    // is changed and the slots are filled.
    manager->ChangeTier(78, true);
    // The village's slots filled as a re-roll fills them.
    manager->Reroll();
}

// Shared by the player's own book and another player's. It has to run before the book is made, and
// it queues its own clean-up, so a screen calls it once.
void prepareBook(gallery::Screen& screen)
{
    KVPopupFactory::RegisterCreators();
    AlmanacWiring::Connect();
    addAchievements();
    addChallenges();
    for (const char* sheet : {"Atlases/collections_field.plist", "Atlases/collections_mine.plist",
                              "Atlases/collections_sea.plist"})
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    Profile* profile = Profile::GetInstance();
    // Two items of the meadow's collection found.
    profile->SetCollectionItemFound(1, 0, true);
    profile->SetCollectionItemFound(1, 3, true);
    // The research and active-piece lessons take the first unlocked puzzle without testing for an
    // empty set, so they need at least one here.
    for (const auto& [id, puzzle] : Config::GetInstance()->GetPuzzleDefinitions())
        if (id <= 12)
            profile->UnlockedPuzzles.insert(id);
    // The order matters: an empty scene takes over and the autorelease pool is drained first, so
    // the book can be let go while the managers it shows still exist.
    screen.cleanUps.push_back([] {
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        KVPopupFactory::ClearCreateFunctions();
        KVPopupFactory::SetHooks({});
        ChallengeManager::Destroy();
        AchievementManager::Destroy();
    });
}

// The tab travels through the profile, not the payload, so it is set before the popup is added.
// Returns null when the scene has no almanac popup afterwards, which is why callers test the
// result before using the book.
Almanac* openBook(gallery::Screen& screen, int tab)
{
    prepareBook(screen);
    Profile::GetInstance()->miAlmanacMode = tab;
    screen.scene->TryToAddPopup(Almanac::kType, new AlmanacPopupData(nullptr, screen.village()), false);
    return dynamic_cast<Almanac*>(screen.scene->GetPopupOfType(Almanac::kType));
}

} // namespace

GALLERY_SCREEN("almanac", "book, pieces tab")
{
    openBook(screen, Almanac::kPuzzlesTab);
}

GALLERY_SCREEN("almanac", "book, kingdom and badges")
{
    openBook(screen, Almanac::kBadgesTab);
}

// Takes openBook's steps one by one, because the hook has to go in after AlmanacWiring::Connect
// and before the book is made.
GALLERY_SCREEN("almanac", "book, kingdom page with the castle's paint")
{
    prepareBook(screen);
    // As on the land map with its castle standing.
    AlmanacHooks hooks;
    // The painter handed back draws nothing, but it is a non-empty function, so it still differs
    // from having no painter.
    hooks.castlePainter = [](KVScene*) -> std::function<void()> { return [] {}; };
    Almanac::SetHooks(hooks);
    screen.cleanUps.push_back([] { Almanac::SetHooks({}); });
    Profile::GetInstance()->miAlmanacMode = Almanac::kBadgesTab;
    screen.scene->TryToAddPopup(Almanac::kType, new AlmanacPopupData(nullptr, screen.village()), false);
}

GALLERY_SCREEN("almanac", "book, kingdom and achievements")
{
    if (Almanac* book = openBook(screen, Almanac::kBadgesTab))
        book->ShowRightPage(Almanac::kAchievementsPage);
}

GALLERY_SCREEN("almanac", "book, challenges tab")
{
    openBook(screen, Almanac::kChallengesTab);
}

GALLERY_SCREEN("almanac", "book, badges tab suggested by the tutorial")
{
    // Opens on the pieces tab, so that the tab being suggested is not the one already open.
    if (Almanac* book = openBook(screen, Almanac::kPuzzlesTab))
        book->SuggestOpeningBadgesTab();
}

GALLERY_SCREEN("almanac", "book, badge reward lesson's finger")
{
    // Group 5 is that of badges 40 and 41; the first is done and its reward not taken.
    if (Almanac* book = openBook(screen, Almanac::kPuzzlesTab))
        book->SuggestBadge(5);
    screen.settle = 1.0f;
}

GALLERY_SCREEN("almanac", "book, achievement reward lesson's finger")
{
    if (Almanac* book = openBook(screen, Almanac::kPuzzlesTab))
        book->SuggestAchievement(2);
    screen.settle = 1.0f;
}

GALLERY_SCREEN("almanac", "book, research lesson's finger on the piece")
{
    if (Almanac* book = openBook(screen, Almanac::kPuzzlesTab))
        book->SuggestPuzzle(*Profile::GetInstance()->UnlockedPuzzles.begin());
    screen.settle = 1.0f;
}

GALLERY_SCREEN("almanac", "book, active piece lesson's finger on the description")
{
    if (Almanac* book = openBook(screen, Almanac::kPuzzlesTab))
        book->SuggestPuzzleDescription(*Profile::GetInstance()->UnlockedPuzzles.begin());
    screen.settle = 1.0f;
}

// The active-piece lesson's two lines over the pieces page, as the lesson shows them once the
// researched piece is chosen: each speaker stands whole at its edge, clear of the page's words.
namespace {

void showResearchLine(gallery::Screen& screen, int line)
{
    // The piece chosen, its description open, and no finger yet: the lesson points after its words.
    if (Almanac* book = openBook(screen, Almanac::kPuzzlesTab))
    {
        book->SuggestPuzzleDescription(*Profile::GetInstance()->UnlockedPuzzles.begin());
        book->RemoveTutorialSuggestions();
    }
    // Copied before Connect can replace them, and captured by value because the clean-up runs
    // after this function has returned. Connect must also come before the banner is created, since
    // the banner builds its speech bubble when made.
    const DialogNotificationHooks hooks = DialogNotification::GetHooks();
    KingdomWiring::Connect();
    screen.cleanUps.push_back([hooks] { DialogNotification::SetHooks(hooks); });
    DialogDefinition* dialog = Config::GetInstance()->GetDialogDefinition(119);
    DialogNotification* banner = dialog == nullptr ? nullptr : DialogNotification::create(dialog, line, nullptr);
    // Covers both a missing dialog and a banner that could not be made. ADD_FAILURE does not leave
    // the function, so the return keeps the null banner from being used.
    if (banner == nullptr)
    {
        ADD_FAILURE() << "dialog 119 of the pack makes no banner";
        return;
    }
    screen.scene->addChild(banner, Notification::kZOrder);
    banner->Show(screen.scene);
    screen.settle = 1.0f;
}

} // namespace

GALLERY_SCREEN("almanac", "book, active piece lesson's first line")
{
    showResearchLine(screen, 0);
}

GALLERY_SCREEN("almanac", "book, active piece lesson's second line")
{
    showResearchLine(screen, 1);
}

GALLERY_SCREEN("almanac", "another player's book")
{
    prepareBook(screen);
    // Static because the payload carries its address and the book is still on show after this body
    // ends. The fields are assigned anew on each run.
    static ServerKingdomData record;
    record.KingdomName = "Far Hills";
    record.Level = 14;
    record.KingdomLevel = 3;
    record.VillagesCount = 4;
    record.BuildingsCount = 57;
    record.WorkersCount = 23;
    // 40 and 42 are also ids of badges made in addAchievements.
    record.Badges = {{40, 10}, {42, 2}};
    AlmanacPopupData payload(&record, nullptr);
    Almanac* book = Almanac::create(screen.scene, &payload);
    if (book == nullptr)
        return;
    // The book is added straight to the scene, not through TryToAddPopup, so it is centred and
    // shown by hand.
    book->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    book->setPosition(engine::Vec2(screen.width / 2, screen.height / 2));
    screen.scene->addChild(book, 100);
    book->ShowPopup(0);
}

// The pack's own badges on the book's page, the harvester's first tier earned and its reward
// waiting, with the badge lesson's finger on it.
GALLERY_SCREEN("almanac", "book, the pack's badges, one earned, with the lesson's finger")
{
    KVPopupFactory::RegisterCreators();
    AlmanacWiring::Connect();
    AchievementManager::Create();
    // The manager is created first because loading fills it with the pack's achievements, which
    // are read back below. Clearing beforehand keeps definitions already loaded from being there
    // twice.
    Config::GetInstance()->ClearDynamicConfigs();
    Config::GetInstance()->LoadDynamicConfigs();
    screen.cleanUps.push_back([] {
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
        KVPopupFactory::ClearCreateFunctions();
        KVPopupFactory::SetHooks({});
        AchievementManager::Destroy();
        Config::GetInstance()->ClearDynamicConfigs();
        Config::GetInstance()->LoadDynamicConfigs();
    });
    // Keeps the lowest tier of the counter whatever the order: tiers 3, 1, 2 would pick 3, then 1,
    // and stay there.
    AchievementDefinition* earned = nullptr;
    for (AchievementDefinition* badge : AchievementManager::GetInstance()->GetAllAchievements())
        if (badge->miCounterKey == 1051 && (earned == nullptr || badge->miTrophyTier < earned->miTrophyTier))
            earned = badge;
    if (earned == nullptr)
    {
        ADD_FAILURE() << "the pack holds no harvester badge";
        return;
    }
    // Progress goes through the manager by exactly the first tier's target, so a counter starting
    // at zero just reaches it.
    AchievementManager::GetInstance()->NormalProgressAchievement(1051, AchievementManager::kAnySubType,
                                                                 earned->miTargetValue);
    Profile::GetInstance()->miAlmanacMode = Almanac::kBadgesTab;
    screen.scene->TryToAddPopup(Almanac::kType, new AlmanacPopupData(nullptr, screen.village()), false);
    if (auto* book = dynamic_cast<Almanac*>(screen.scene->GetPopupOfType(Almanac::kType)))
        book->SuggestBadge(earned->miGroup);
    screen.settle = 1.0f;
}
