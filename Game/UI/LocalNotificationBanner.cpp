/*
 * Builds an autoreleased banner around one text: create deletes it and returns null when
 * initHerald fails, and CreateContent supplies the label to show.
 */
#include "UI/LocalNotificationBanner.h"

#include "UI/PNManager.h"

#include "text/Label.h"

#include <utility>

LocalNotificationBanner::LocalNotificationBanner(std::string text)
    : HeroldNotification(PNManager::kNotificationLocal), msText(std::move(text))
{
}

LocalNotificationBanner* LocalNotificationBanner::create(const std::string& text)
{
    auto* banner = new LocalNotificationBanner(text);
    if (!banner->initHerald())
    {
        delete banner;
        return nullptr;
    }
    banner->autorelease();
    return banner;
}

engine::Node* LocalNotificationBanner::CreateContent()
{
    engine::Label* label = CreateMessageLabel(msText, 203);
    // A missing label is replaced by an empty node, so a null label is not passed on.
    return label != nullptr ? static_cast<engine::Node*>(label) : engine::Node::create();
}
