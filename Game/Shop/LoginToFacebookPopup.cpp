/*
 * Supplies the Facebook texts, button style and log-in calls to the shared prompt, which does the
 * layout and runs the sequence.
 */
#include "Shop/LoginToFacebookPopup.h"

#include "Online/SocialManager.h"
#include "UI/KVPopupFactory.h"

#include <any>
#include <utility>

void LoginToFacebookPopup::Register()
{
    // The arguments must hold exactly these types: a bare lambda stored in place of the
    // std::function makes any_cast throw.
    KVPopupFactory::SetCreateFunction("LoginToFacebookPopup::create", [](const KVPopupFactory::Arguments& arguments) -> KVPopup* {
        return create(std::any_cast<KVScene*>(arguments.at(0)),
                      std::any_cast<std::function<void(bool)>>(arguments.at(1)),
                      std::any_cast<std::function<void()>>(arguments.at(2)));
    });
}

LoginToFacebookPopup* LoginToFacebookPopup::create(KVScene* scene, std::function<void(bool)> loggedInCallback,
                                                   std::function<void()> closedCallback)
{
    auto* popup = new LoginToFacebookPopup(scene, kType, std::move(loggedInCallback), std::move(closedCallback));
    return Created(popup, popup->initWithLook({"fb_login_h", "fb_login_t", "mm_fb_login", "fb_login_wait", 6, false}));
}

void LoginToFacebookPopup::StartCycle()
{
    // Used without a check because the base calls StartCycle only after finding the manager.
    SocialManager::getInstance()->performFacebookServerAuthentication(false);
}

bool LoginToFacebookPopup::LoggedIn() const
{
    return SocialManager::isLoggedInToFacebook();
}
