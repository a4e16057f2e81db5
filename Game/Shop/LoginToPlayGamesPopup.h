#pragma once

#include "Shop/LoginPromptPopup.h"

// Offers the other platform's games-service sign-in (popup type 35); never opened where that
// service is not supported.
class LoginToPlayGamesPopup : public LoginPromptPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeLoginToPlayGames;

    // Null when the popup cannot be built.
    static LoginToPlayGamesPopup* create(KVScene* scene, std::function<void(bool)> loggedInCallback,
                                         std::function<void()> closedCallback);
    // Gives the popup factory the creation function.
    static void Register();

private:
    using LoginPromptPopup::LoginPromptPopup;

    void StartCycle() override;
    bool LoggedIn() const override;
};
