#include "Kingdom/KingdomWiring.h"

#include "Kingdom/SpeechBubble.h"
#include "UI/DialogNotification.h"

void KingdomWiring::Connect()
{
    DialogNotificationHooks hooks = DialogNotification::GetHooks();
    hooks.createSpeechBubble = [](const engine::Size& contentSize, std::int32_t style) -> engine::Node* {
        return SpeechBubble::create(contentSize, style);
    };
    hooks.getBubbleBodyCentre = [](engine::Node* bubble) {
        if (const auto* speech = dynamic_cast<const SpeechBubble*>(bubble))
            return speech->GetContentCenter();
        const engine::Size& size = bubble->getContentSize();
        return engine::Vec2(size.width * 0.5f, size.height * 0.5f);
    };
    DialogNotification::SetHooks(hooks);
}
