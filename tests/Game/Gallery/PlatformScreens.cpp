/*
 * Draws the sign-in and achievements views of a LocalGameKit that works in a temporary directory.
 * The achievements screens fill the AchievementManager with definitions, report progress to the
 * kit under the same service ids, and then present the view. Kit and directory are shared with the
 * clean-up, which keeps them alive until the picture is done.
 */
#include "Gallery.h"

#include "Config/AchievementDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "LocalGameKit.h"
#include "Progress/AchievementManager.h"

#include "support/TempDir.h"

#include <memory>
#include <string>

namespace {

// The kit's achievements view over the scene: eight of the pack's achievements, reported from
// nothing to done, the list longer than the panel.
void showAchievementsView(gallery::Screen& screen)
{
    AchievementManager::Create();
    const int progress[] = {100, 100, 64, 40, 12, 0, 0, 100, 5, 0};
    int id = 1;
    for (int percent : progress)
    {
        auto* definition = new AchievementDefinition();
        definition->miId = id;
        // Tiers go from 1 to 6 and start over: id 6 gives 1 + 5 % 6 = 6, and id 7 gives 1 + 6 % 6
        // = 1.
        definition->miTrophyTier = 1 + (id - 1) % 6;
        definition->miGroup = id;
        definition->miCounterKey = 1000 + id;
        definition->miTargetValue = 10;
        definition->msNameKey = "achiev_" + std::to_string(1000 + id) + "_name";
        definition->msDescriptionKey = "achiev_" + std::to_string(1000 + id) + "_desc";
        definition->msServiceId = "kv.achievement." + std::to_string(1000 + id);
        definition->mbDone = percent >= 100;
        AchievementManager::GetInstance()->AddAchievement(definition);
        ++id;
    }
    // Built once, after the last definition has been added.
    AchievementManager::GetInstance()->BuildIndexes();
    auto documents = std::make_shared<testsupport::TempDir>();
    auto kit = std::make_shared<LocalGameKit>(documents->path());
    // Counting starts again at 1 so that each report meets its definition: the first value, 100,
    // goes to kv.achievement.1001.
    id = 1;
    for (int percent : progress)
        kit->reportAchievement("kv.achievement." + std::to_string(1000 + id++), percent, false, nullptr);
    kit->presentGameCenterView(GameKitLayer::kViewStateAchievements, [] {});
    // The lambda is mutable so that it can reset its own captures. The kit goes before the
    // directory whose path it was given.
    screen.cleanUps.push_back([kit, documents]() mutable {
        kit.reset();
        documents.reset();
        AchievementManager::Destroy();
    });
}

} // namespace

GALLERY_SCREEN("platform", "games-service sign-in view")
{
    auto documents = std::make_shared<testsupport::TempDir>();
    auto kit = std::make_shared<LocalGameKit>(documents->path());
    kit->presentSignInView(std::make_shared<GameKitLayer::SignInView>());
    screen.cleanUps.push_back([kit, documents]() mutable {
        kit.reset();
        documents.reset();
    });
}

GALLERY_SCREEN("platform", "games-service achievements view")
{
    showAchievementsView(screen);
}

GALLERY_SCREEN("platform", "games-service achievements view, German")
{
    // The language is changed before the view is built, and English is put back by the clean-up.
    LocalisationManager::GetInstance()->SetLanguage(kLanguageGerman);
    screen.cleanUps.push_back([] { LocalisationManager::GetInstance()->SetLanguage(kLanguageEnglish); });
    showAchievementsView(screen);
}
