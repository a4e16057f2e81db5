/*
 * Supplies the Play Games texts, button style and sign-in calls to the shared prompt, which does
 * the layout and runs the sequence.
 */
#include "Shop/LoginToPlayGamesPopup.h"

#include "Online/SocialManager.h"
#include "Progress/Profile.h"
#include "UI/KVPopupFactory.h"

#include "base/Log.h"

#include <any>
#include <utility>

void LoginToPlayGamesPopup::Register()
{
    // The order is scene, logged-in callback, closed callback, and any_cast accepts only these
    // exact types.
    KVPopupFactory::SetCreateFunction("LoginToPlayGamesPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)),
                      std::any_cast<std::function<void(bool)>>(arguments.at(1)),
                      std::any_cast<std::function<void()>>(arguments.at(2)));
    });
}

LoginToPlayGamesPopup* LoginToPlayGamesPopup::create(KVScene* scene, std::function<void(bool)> loggedInCallback,
                                                     std::function<void()> closedCallback)
{
    auto* popup = new LoginToPlayGamesPopup(scene, kType, std::move(loggedInCallback), std::move(closedCallback));
    // The final true lets the header set the width: one 420 wide gives text lines of 420 and a
    // popup at least 480 wide.
    return Created(popup,
                   popup->initWithLook({"gpgs_login_h", "gpgs_login_t", "gpgs_signin", "gpgs_login_wait", 4, true}));
}

void LoginToPlayGamesPopup::StartCycle()
{
    // Relies on the base, which has already found the manager before it calls this.
    SocialManager::getInstance()->performSecondarySocialServerAuthentication(false, SecondarySocialTypePlayGames);
}

bool LoginToPlayGamesPopup::LoggedIn() const
{
    const Profile* profile = Profile::GetInstance();
    const bool signedIn = SocialManager::isLoggedInToPlayGames();
    // The profile only feeds the log, where a missing one counts as 0; it does not affect the
    // result.
    engine::log("IsFreshStart %d", profile != nullptr && profile->IsFreshStart ? 1 : 0);
    engine::log("IsGPSAuthenticated %d", signedIn ? 1 : 0);
    return signedIn;
}
