#pragma once

#include "UI/HeroldNotification.h"

#include <string>

// The herald reads out a local notification that fell due while the game runs, where the
// platform would not show it.
class LocalNotificationBanner : public HeroldNotification
{
public:
    static LocalNotificationBanner* create(const std::string& text);

    const std::string& GetText() const { return msText; }

protected:
    explicit LocalNotificationBanner(std::string text);
    engine::Node* CreateContent() override;

    std::string msText;
};
