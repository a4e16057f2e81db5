/*
 * Fills the callback slots of the dialog notification, the board scene, the reward button and the
 * level-up popup with factories for kingdom widgets. Those users then handle the results as plain
 * nodes.
 */
#include "Kingdom/KingdomWiring.h"

#include "BoardScene/BoardScene.h"
#include "Config/CrestDefinition.h"
#include "Kingdom/CoatOfArms.h"
#include "Kingdom/ExperienceDrop.h"
#include "Kingdom/SpeechBubble.h"
#include "Popups/LevelUpPopup.h"
#include "UI/DialogNotification.h"
#include "UI/KVRewardButton.h"

void KingdomWiring::Connect()
{
    // Starting from the current hooks keeps entries that are not set here; a fresh struct would
    // reset them on SetHooks.
    DialogNotificationHooks hooks = DialogNotification::GetHooks();
    hooks.createSpeechBubble = [](const engine::Size& contentSize, std::int32_t style) -> engine::Node* {
        return SpeechBubble::create(contentSize, style);
    };
    hooks.getBubbleBodyCentre = [](engine::Node* bubble) {
        // A node that is no SpeechBubble falls back to its geometric centre: a size of 200 x 80
        // gives (100, 40).
        if (const auto* speech = dynamic_cast<const SpeechBubble*>(bubble))
            return speech->GetContentCenter();
        const engine::Size& size = bubble->getContentSize();
        return engine::Vec2(size.width * 0.5f, size.height * 0.5f);
    };
    DialogNotification::SetHooks(hooks);

    BoardScene::SetExperienceDropMaker(
        [](int amount) -> engine::Node* { return ExperienceDrop::create(amount, ExperienceDrop::kStarIcon); });
    KVRewardButtonHooks rewards = KVRewardButton::GetHooks();
    rewards.createFloatingAmount = [](std::int32_t amount, std::int32_t kind) -> engine::Node* {
        return ExperienceDrop::create(amount, kind);
    };
    KVRewardButton::SetHooks(rewards);

    LevelUpPopup::Hooks levelUp;
    levelUp.createCrest = [](const CrestDefinition* crest) -> engine::Node* {
        CoatOfArms* coat = CoatOfArms::createWithStyle(CoatOfArms::kStyleCompact);
        // Without a crest the coat is still returned, just with no symbol set here.
        if (coat != nullptr && crest != nullptr)
            coat->SetSymbol(crest->msImageName);
        return coat;
    };
    LevelUpPopup::SetHooks(levelUp);
}
