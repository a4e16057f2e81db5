#include "Gallery.h"

#include "App/KingdomWiring.h"

#include "Config/AchievementDefinition.h"
#include "Config/ChallengeDefinition.h"
#include "Config/Config.h"
#include "Config/DialogDefinition.h"
#include "UI/AchievementDoneNotification.h"
#include "UI/ChallengeNotification.h"
#include "UI/DialogNotification.h"
#include "UI/Notification.h"
#include "UI/ResearchCompleteNotification.h"
#include "UI/SocialNotification.h"
#include "UI/RoyalQuestFinishedNotification.h"
#include "UI/TaxesNotification.h"
#include "UI/WorkerBoughtNotification.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Banners are shown where the banner queue shows them: plaques from the top edge, challenges from
// the bottom edge, centred.
void showFromTop(gallery::Screen& screen, Notification* banner)
{
    banner->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    banner->setPosition(screen.width / 2, screen.height);
    screen.scene->addChild(banner, Notification::kZOrder);
    banner->Show(screen.scene);
}

void showFromBottom(gallery::Screen& screen, Notification* banner)
{
    banner->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    banner->setPosition(screen.width / 2, 0.0f);
    screen.scene->addChild(banner, Notification::kZOrder);
    banner->Show(screen.scene);
}

ChallengeDefinition* demoChallenge(gallery::Screen& screen)
{
    auto challenge = std::make_shared<ChallengeDefinition>(42);
    challenge->miType = 0;
    challenge->miTargetAmount = 10;
    // Done: the completed kind pays only a goal reached.
    challenge->miProgress = 10;
    challenge->mbCompleted = true;
    challenge->miManagerType = 1;
    challenge->msText = "challenge_type_0";
    challenge->mvRewards = {{1, 20}};
    ChallengeNotificationHooks hooks;
    hooks.getChallengeProgress = [](const ChallengeDefinition*) { return 10; };
    hooks.getCompletedChallengeCount = [](std::int32_t, std::int32_t) { return 7; };
    ChallengeNotification::SetHooks(hooks);
    screen.cleanUps.push_back([challenge] { ChallengeNotification::SetHooks({}); });
    return challenge.get();
}

} // namespace

// Only the completed-challenge kind shows itself; the others hide at once.
GALLERY_SCREEN("banners", "challenge completed")
{
    showFromBottom(screen, ChallengeNotification::create(1, demoChallenge(screen), 0));
    screen.settle = 1.0f;
}

GALLERY_SCREEN("banners", "achievement plaque")
{
    static AchievementDefinition achievement;
    achievement.miId = 7;
    achievement.msNameKey = "achiev_1044_name"; // a real achievement's name under the banner's title
    achievement.miTrophyTier = 2;
    showFromTop(screen, AchievementDoneNotification::create(&achievement));
    screen.settle = 1.0f;
}

GALLERY_SCREEN("banners", "badge plaque")
{
    static AchievementDefinition badge;
    badge.miId = 8;
    badge.mbBadge = true;
    badge.msNameKey = "achiev_1012_name";
    badge.miValue = 250;
    showFromTop(screen, AchievementDoneNotification::create(&badge));
    screen.settle = 1.0f;
}

GALLERY_SCREEN("banners", "dialog banner")
{
    // The first dialog of the pack, as the tutorial shows it after the first level-up, in the
    // speech bubble the game's start-up gives the banners.
    const DialogNotificationHooks hooks = DialogNotification::GetHooks();
    KingdomWiring::Connect();
    screen.cleanUps.push_back([hooks] { DialogNotification::SetHooks(hooks); });
    DialogDefinition* dialog = Config::GetInstance()->GetDialogDefinition(2);
    DialogNotification* banner = dialog == nullptr ? nullptr : DialogNotification::create(dialog, 0, nullptr);
    if (banner == nullptr)
    {
        ADD_FAILURE() << "dialog 2 of the pack makes no banner";
        return;
    }
    screen.scene->addChild(banner, Notification::kZOrder);
    banner->Show(screen.scene);
    screen.settle = 1.0f;
}

// The end of the game's last line: its speaker stands at the right edge.
GALLERY_SCREEN("banners", "dialog banner, the end of the game")
{
    const DialogNotificationHooks hooks = DialogNotification::GetHooks();
    KingdomWiring::Connect();
    screen.cleanUps.push_back([hooks] { DialogNotification::SetHooks(hooks); });
    DialogDefinition* dialog = Config::GetInstance()->GetDialogDefinition(224);
    DialogNotification* banner = dialog == nullptr ? nullptr : DialogNotification::create(dialog, 1, nullptr);
    if (banner == nullptr)
    {
        ADD_FAILURE() << "dialog 224 of the pack makes no banner";
        return;
    }
    screen.scene->addChild(banner, Notification::kZOrder);
    banner->Show(screen.scene);
    screen.settle = 1.0f;
}

namespace {

// Heralds stand at the screen's lower left, as the banner queue places them, and are shown
// once through their entrance.
void showHerald(gallery::Screen& screen, Notification* banner)
{
    if (banner == nullptr)
    {
        ADD_FAILURE() << "the herald was not made";
        return;
    }
    banner->setAnchorPoint(engine::Vec2::ZERO);
    banner->setPosition(0.0f, 0.0f);
    screen.scene->addChild(banner, Notification::kZOrder);
    banner->Show(screen.scene);
    screen.settle = 1.2f;
}

// Worker banners place themselves.
void showWorker(gallery::Screen& screen, Notification* banner)
{
    if (banner == nullptr)
    {
        ADD_FAILURE() << "the worker banner was not made";
        return;
    }
    screen.scene->addChild(banner, Notification::kZOrder);
    banner->Show(screen.scene);
    screen.settle = 1.2f;
}

constexpr int kFarmer = 2001; // a worker and a piece group of the demo pack

} // namespace

GALLERY_SCREEN("banners", "herald, taxes")
{
    showHerald(screen, TaxesNotification::create(1012));
}

GALLERY_SCREEN("banners", "herald, research complete")
{
    showHerald(screen, ResearchCompleteNotification::create(1));
}

GALLERY_SCREEN("banners", "herald, royal quest finished")
{
    showHerald(screen, RoyalQuestFinishedNotification::create("q1"));
}

GALLERY_SCREEN("banners", "worker hired")
{
    // In the speech bubble the game's start-up gives the banners: the banner builds it when made.
    const DialogNotificationHooks hooks = DialogNotification::GetHooks();
    KingdomWiring::Connect();
    screen.cleanUps.push_back([hooks] { DialogNotification::SetHooks(hooks); });
    showWorker(screen, WorkerBoughtNotification::createHired(kFarmer));
}

// The courier comes in from the left edge, whole, with a friend's present.
GALLERY_SCREEN("banners", "presents received")
{
    const DialogNotificationHooks hooks = DialogNotification::GetHooks();
    KingdomWiring::Connect();
    screen.cleanUps.push_back([hooks] { DialogNotification::SetHooks(hooks); });
    showWorker(screen, SocialNotification::create(0, nullptr, {"friend"}));
}
