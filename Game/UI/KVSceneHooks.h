#pragma once

#include <functional>
#include <map>
#include <vector>

namespace engine {
class Node;
}

class InAppDefinition;
class KVPopup;
class KVScene;
class LandDefinition;
class UpdatePopupDefinition;
class VillageDefinition;

// One what's-new entry of the configuration, as the scene walks them on entry.
struct WhatsNewEntry
{
    const UpdatePopupDefinition* definition = nullptr;
    bool enabled = false;
};

// What the scene base asks of the banner queue, the bars, the profile, the configuration, the
// tutorial and of popup classes that are built elsewhere; those connect here. Unset functions
// read as: no banner queue (nothing showing, idle, no back key taken), no bars, no what's-new
// entries, no offers, every tutorial played, and popups that are none of the named classes.
struct KVSceneHooks
{
    // Banner queue.
    std::function<bool()> isBannerShowing;
    std::function<bool()> isBannerQueueIdle; // nothing queued and nothing on screen
    std::function<bool()> hasQueuedBanners;
    std::function<void()> showNextNotification;
    std::function<bool()> handleBannerBackButton; // true when the queue took the back key

    // Bars; null when the bar cannot be made.

    // Profile.
    std::function<bool()> isWhatsNewPending;
    std::function<bool(int id)> wasWhatsNewSeen;
    std::function<void(int id)> markWhatsNewSeen;
    std::function<bool()> isRateGameDue; // both the "ShowRateGamePopup" and the rate-game-due flags

    // Configuration.
    std::function<std::map<int, WhatsNewEntry>()> getWhatsNewEntries;
    std::function<InAppDefinition*(int id)> getInAppDefinition;
    std::function<std::vector<InAppDefinition*>()> getSpecialOffers; // in table order
    std::function<int(const InAppDefinition* offer)> getOfferMode;
    std::function<int(const InAppDefinition* offer)> getOfferOrder;

    // Popup classes of other subsystems.
    std::function<InAppDefinition*(KVPopup* popup)> getSpecialOfferOfPopup; // null unless a special offer
    std::function<void(KVPopup* popup)> runConfirmationBackButton;          // the cancel action of a confirmation
    std::function<void(KVPopup* seaEntryPopup, bool interactive)> setSeaEntryMenuInteractive;
    std::function<int(KVPopup* shopPopup)> getShopMode;

    // Tutorial.
    std::function<bool(int tutorial)> wasTutorialPlayed;
    std::function<void(KVScene* scene, int tutorial)> tryToPlayTutorial;
    std::function<int()> getCurrentTutorial; // -1 when none
};
