/*
 * Fills in the callbacks through which the banners, the bars, the reward buttons, the level-up
 * popup, the board scene and the village reach the kingdom's classes and the player's progress.
 * For the dialog, the bars and the reward buttons, the current hooks are fetched, a few fields are
 * replaced and the whole set is stored back, so entries not named here are kept. The screenshot
 * and level-up hooks start from a fresh struct instead. The lambdas capture nothing and look up
 * the profile, the land's save or the scene when they are called, so connecting them does not need
 * any of these to exist yet.
 */
#include "App/KingdomWiring.h"

#include "App/MenuReturn.h"
#include "BoardScene/BoardScene.h"
#include "Config/CrestDefinition.h"
#include "Config/LandDefinition.h"
#include "Foundation/TransitionDissolveClouds.h"
#include "Kingdom/DecorateSceneScreenshot.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/SpeechBubble.h"
#include "Popups/LevelUpPopup.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/CoatOfArms.h"
#include "UI/DialogNotification.h"
#include "UI/ExperienceDrop.h"
#include "UI/KVRewardButton.h"
#include "UI/TopBar.h"
#include "Village/VillageScreenshotHooks.h"

#include <utility>

void KingdomWiring::ConnectScreenshots()
{
    // The village's shared picture is decorated and written as the kingdom's is.
    VillageScreenshotHooks screenshots;
    // The arguments go through unchanged. outSize, hiddenNodes and overlayNodes are plain
    // references, so what DecorateSceneScreenshot writes into them lands in the caller's own
    // objects.
    screenshots.decorateSceneScreenshot = [](const std::string& fileName, engine::Size& outSize, KVScene* scene,
                                             std::vector<engine::Node*>& hiddenNodes,
                                             std::vector<engine::Node*>& overlayNodes,
                                             const std::vector<engine::Node*>& followerNodes,
                                             const std::function<void(bool)>& onPrepare,
                                             const engine::Size& captureSize, const engine::Vec2& mapOrigin) {
        return DecorateSceneScreenshot(fileName, outSize, scene, hiddenNodes, overlayNodes, followerNodes, onPrepare,
                                       captureSize, mapOrigin);
    };
    VillageScreenshotHooks::SetHooks(std::move(screenshots));
}

void KingdomWiring::Connect()
{
    ConnectScreenshots();

    DialogNotificationHooks hooks = DialogNotification::GetHooks();
    hooks.createSpeechBubble = [](const engine::Size& contentSize, std::int32_t style) -> engine::Node* {
        return SpeechBubble::create(contentSize, style);
    };
    // A SpeechBubble tells its own centre. Another kind of node falls back to the middle of its
    // content size, so 200 by 80 gives (100, 40). That fallback dereferences the pointer, so
    // bubble must not be null.
    hooks.getBubbleBodyCentre = [](engine::Node* bubble) {
        if (const auto* speech = dynamic_cast<const SpeechBubble*>(bubble))
            return speech->GetContentCenter();
        const engine::Size& size = bubble->getContentSize();
        return engine::Vec2(size.width * 0.5f, size.height * 0.5f);
    };
    DialogNotification::SetHooks(hooks);

    // The back button of the kingdom map leaves for the main menu, through the scene's one way out.
    TopBarHooks bar = TopBar::GetHooks();
    // dynamic_cast turns a null scene into null, so no scene answers false like a scene of another
    // kind.
    bar.isKingdomScene = [](KVScene* scene) { return dynamic_cast<KingdomScene*>(scene) != nullptr; };
    bar.leaveKingdomToMainMenu = [](KVScene* scene) {
        auto* kingdom = dynamic_cast<KingdomScene*>(scene);
        if (kingdom == nullptr)
            return;
        // A builder is handed over rather than a finished transition, which leaves it to
        // ChangeScene when the main menu gets built.
        kingdom->ChangeScene([]() -> engine::Scene* {
            return MenuReturnTransition<TransitionDissolveClouds>();
        });
    };
    TopBar::SetHooks(std::move(bar));

    // The bottom bar's castle button reads the land: decorations to place, and the castle
    // button switched on (by the second village or the tutorial).
    BottomMenuBarHooks bottom = BottomMenuBar::GetHooks();
    // The refresh has to come before the read, or the answer would be as old as the last refresh.
    // With no land, no save or the button switched off, the refresh is skipped and the answer is
    // false.
    bottom.castleShopAvailable = [](LandDefinition* land) {
        LandSave* save = land != nullptr ? land->GetLandSave() : nullptr;
        if (save == nullptr || !save->mbCastleButtonEnabled)
            return false;
        save->RefreshAvailableDecors();
        return !save->GetAvailableDecors().empty();
    };
    // Does not look at mbCastleButtonEnabled, so it can answer true while castleShopAvailable
    // answers false for the same land.
    bottom.canAffordAnyDecor = [](LandDefinition* land) {
        LandSave* save = land != nullptr ? land->GetLandSave() : nullptr;
        if (save == nullptr)
            return false;
        save->RefreshAvailableDecors();
        return save->HasBuyableDecor(true);
    };
    bottom.isOnKingdomMap = [] {
        const Profile* profile = Profile::GetInstance();
        return profile != nullptr && profile->PlayerOnKingdom;
    };
    // This hook and inAppsUnlocked are set only while empty, so a reader connected earlier keeps
    // its place.
    if (!bottom.sharingUnlocked)
        bottom.sharingUnlocked = [] {
            const Profile* profile = Profile::GetInstance();
            return profile != nullptr && profile->SharingUnlocked;
        };
    if (!bottom.inAppsUnlocked)
        bottom.inAppsUnlocked = [] {
            const Profile* profile = Profile::GetInstance();
            return profile != nullptr && profile->InAppsUnlocked;
        };
    BottomMenuBar::SetHooks(std::move(bottom));
    BoardScene::SetExperienceDropMaker(
        [](int amount) -> engine::Node* { return ExperienceDrop::create(amount, ExperienceDrop::kStarIcon); });
    KVRewardButtonHooks rewards = KVRewardButton::GetHooks();
    rewards.createFloatingAmount = [](std::int32_t amount, std::int32_t kind) -> engine::Node* {
        return ExperienceDrop::create(amount, kind);
    };
    KVRewardButton::SetHooks(rewards);

    LevelUpPopup::Hooks levelUp;
    // A null crest still gives a coat, only without a symbol set on it. A coat that could not be
    // created is returned as null.
    levelUp.createCrest = [](const CrestDefinition* crest) -> engine::Node* {
        CoatOfArms* coat = CoatOfArms::createWithStyle(CoatOfArms::kStyleCompact);
        if (coat != nullptr && crest != nullptr)
            coat->SetSymbol(crest->msImageName);
        return coat;
    };
    LevelUpPopup::SetHooks(levelUp);
}
