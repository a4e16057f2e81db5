// The "Save" and "3rd party / In App" pages of the debug menu: wiping the progress, the cloud
// status, the advertising identifier and the ad-mediation debug screen.

#include "Debug/DebugMenu.h"

#include "Foundation/CloudSaveManager.h"
#include "Foundation/DeviceInfo.h"
#include "Foundation/TransitionClouds.h"
#include "Kingdom/MainMenuScene.h"

#include "base/Log.h"
#include "director/Director.h"
#include "platform/MessageBox.h"

#include <utility>

// Builds the save and device pages and carries out their commands. The two larger wipes do not
// delete at the press: each hands a delete function to restartAfter, which runs it while the
// transition makes the next scene and then leads to the main menu. Removing the profile file
// happens at once and restarts nothing. The remaining commands only report through the log or a
// message box, or open the advertising screen.
std::vector<DebugMenuItem> DebugMenu::saveItems()
{
    const DebugMenuItem spacer = DebugMenuItem::Spacer();
    return {
        DebugMenuItem::Item("Clear WHOLE SAVE", [this](engine::Ref*) { clearSave(); }),
        spacer,
        DebugMenuItem::Item("Clear cloud save", [this](engine::Ref*) { clearCloudSave(); }),
        spacer,
        DebugMenuItem::Item("Clear PROFILE", [this](engine::Ref*) { clearProfile(); }),
        spacer,
        DebugMenuItem::Item("CLOUD STATUS", [this](engine::Ref*) { cloudStatus(); }),
    };
}

std::vector<DebugMenuItem> DebugMenu::deviceItems()
{
    return {
        DebugMenuItem::Item("Print device's IDFA", [this](engine::Ref*) { printAdvertisingIdentifier(); }),
        DebugMenuItem::Item("Ad mediation debug menu", [this](engine::Ref*) { openAdDebugScreen(); }),
    };
}

// Puts the wipe, the clean-up and the new main menu into one function given to the transition, in
// that order. The title is kept as a bare pointer and read later, so it must outlive this call;
// the callers pass string literals.
void DebugMenu::restartAfter(const char* title, std::function<bool()> wipe)
{
    engine::Director* director = engine::Director::getInstance();
    TransitionClouds* transition = TransitionClouds::create([title, wipe = std::move(wipe)]() -> engine::Scene* {
        CloudSaveManager* saves = CloudSaveManager::GetInstance();
        // A false result only adds a message; the restart goes on either way.
        if (!wipe())
            // Restarting on the old files would look like a wipe that worked.
            engine::showMessageBox("The save files could not be deleted; the game restarts on what is left.", title);
        // The start-up's own stages, as the save source's switch restarts.
        const CloudSaveHooks& stages = saves->getHooks();
        // Both hooks are optional. The clean-up runs before the menu is created, so it cannot
        // touch the new scene; without a menu hook, MainMenuScene is created directly.
        if (stages.cleanupAllDynamics)
            stages.cleanupAllDynamics();
        return stages.createMainMenu ? stages.createMainMenu() : MainMenuScene::create(true);
    });
    // The current scene stays if no transition could be made.
    if (transition != nullptr)
        director->replaceScene(transition);
}

void DebugMenu::clearSave()
{
    engine::log("DebugMenu::clearSave");
    restartAfter("Clear WHOLE SAVE", [] { return CloudSaveManager::GetInstance()->deleteWholeSave(); });
}

void DebugMenu::clearCloudSave()
{
    engine::log("DebugMenu::clearCloudSave");
    restartAfter("Clear cloud save", [] { return CloudSaveManager::GetInstance()->deleteCloudSave(); });
}

// Deletes the one file only. The Profile object in memory is not touched here, and there is no
// restart to reload it.
void DebugMenu::clearProfile()
{
    engine::log("DebugMenu::clearProfile");
    CloudSaveManager::GetInstance()->removeSave("profile.mrw", false);
}

void DebugMenu::cloudStatus()
{
    engine::log("DebugMenu::cloudStatus");
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    // The leading std::string makes each + a concatenation; two bare literals could not be added.
    const std::string text = std::string("IsCloudSupported ") + (CloudSaveManager::IsCloudSupported() ? "1" : "0") +
                             "\nStatus = " + saves->getCloudDebugInfoString() + "\n";
    engine::showMessageBox(text.c_str(), "CloudSave Status");
}

void DebugMenu::printAdvertisingIdentifier()
{
    // The identifier is passed as an argument and not as the format, so a percent sign in it would
    // print as it is.
    engine::log("%s", DeviceInfo::GetAdvertisingIdentifier().c_str());
}

void DebugMenu::openAdDebugScreen()
{
    DeviceInfo::ShowAdDebugScreen();
}
