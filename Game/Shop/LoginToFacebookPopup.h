#pragma once

#include "Shop/LoginPromptPopup.h"

// Offers the social network's log-in (popup type 34).
class LoginToFacebookPopup : public LoginPromptPopup
{
public:
    static constexpr KVPopupType kType = KVPopupTypeLoginToFacebook;

    // Null when the popup cannot be built.
    static LoginToFacebookPopup* create(KVScene* scene, std::function<void(bool)> loggedInCallback,
                                        std::function<void()> closedCallback);
    // Gives the popup factory the creation function.
    static void Register();

private:
    using LoginPromptPopup::LoginPromptPopup;

    void StartCycle() override;
    bool LoggedIn() const override;
};
