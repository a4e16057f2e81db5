/*
 * Fills the hook tables through which the herald banner, the bottom bar and the banner queue reach
 * the book, and gives the caravan popup its maker of challenge cells. Each table is copied out,
 * changed in the fields named here and set again, so whatever it already held in other fields
 * stays. The book in turn gets a castle painter, which it can ask about a scene.
 */
#include "App/AlmanacWiring.h"

#include "Almanac/Almanac.h"
#include "Almanac/ChooseNewRoyalQuestPopup.h"
#include "Almanac/LeaderboardPopup.h"
#include "Almanac/StoryChallengeCell.h"
#include "Config/CastleEntityDefinition.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "Popups/CaravanPopup.h"
#include "Progress/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/HeroldNotification.h"
#include "UI/PNManager.h"

#include <utility>

// The returned callable holds a bare pointer to the land layer, so it may be called only while
// that layer lives. An empty function means there is nothing to paint, so test it before calling.
std::function<void()> AlmanacWiring::CastlePainter(KVScene* scene)
{
    // Only the land map paints its castle from the paint popup's answer.
    auto* kingdom = dynamic_cast<KingdomScene*>(scene);
    LandLayer* layer = kingdom != nullptr ? kingdom->GetLandLayer() : nullptr;
    const CastleEntityDefinition* castle = layer != nullptr ? layer->getBuiltCastle() : nullptr;
    if (castle == nullptr || !castle->IsPaintable())
        return {};
    return [layer] { layer->openCastlePaint(); };
}

void AlmanacWiring::Connect()
{
    Almanac::Register();
    LeaderboardPopup::Register();
    ChooseNewRoyalQuestPopup::Register();

    AlmanacHooks book = Almanac::GetHooks();
    book.castlePainter = &AlmanacWiring::CastlePainter;
    Almanac::SetHooks(std::move(book));

    HeroldNotificationHooks herold = HeroldNotification::GetHooks();
    // A friend's book is the same class, so the cast alone would count it as the player's own.
    herold.isAlmanac = [](KVPopup* popup) {
        auto* book = dynamic_cast<Almanac*>(popup);
        return book != nullptr && !book->IsFriendBook();
    };
    herold.switchAlmanacTab = [](KVPopup* popup, std::int32_t tab) {
        if (auto* book = dynamic_cast<Almanac*>(popup))
            book->SwitchLeftTab(tab);
    };
    HeroldNotification::SetHooks(std::move(herold));

    BottomMenuBarHooks bar = BottomMenuBar::GetHooks();
    bar.countAlmanacNews = [] {
        const Profile* profile = Profile::GetInstance();
        return profile != nullptr ? profile->GetAlmanacMarksSum(profile->GetAlmanacKindsWithMarks(), -1) : 0;
    };
    BottomMenuBar::SetHooks(std::move(bar));

    PNManagerHooks queue = PNManager::GetHooks();
    queue.getAlmanacLeftTab = [](engine::Node* popup) {
        auto* book = dynamic_cast<Almanac*>(popup);
        // -1 marks a popup that is not the book.
        return book != nullptr ? book->GetCurrentLeftTab() : -1;
    };
    PNManager::SetHooks(std::move(queue));

    CaravanPopup::SetChallengeCellFactory([](ChallengeDefinition* challenge, const engine::Size& size) -> engine::Node* {
        return StoryChallengeCell::create(challenge, size);
    });
}
