/*
 * Draws the puzzle piece discovery and the daily reward book on several days. openBook replaces
 * the profile's rewards manager with one set to the wanted day before the popup is opened, so that
 * the book finds that state. The tooltip screen also runs some frames and sends a touch through
 * the event dispatcher, as a player's finger would.
 */
#include "Gallery.h"

#include "Config/Config.h"
#include "Popups/DailyRewardPopup.h"
#include "Popups/PuzzleDiscoveryPopup.h"
#include "Progress/DailyRewardsManager.h"
#include "Progress/Profile.h"
#include "UI/KVPopupFactory.h"
#include "UI/PuzzleDiscoveryPopupData.h"

#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventTouch.h"
#include "events/Touch.h"
#include "renderer/Renderer.h"
#include "scene/Sprite.h"
#include "support/RunningScene.h"

#include <cstdlib>
#include <vector>

namespace {

void registerPopups()
{
    KVPopupFactory::RegisterCreators();
    PuzzleDiscoveryPopup::Register();
    DailyRewardPopup::Register();
}

// The daily reward book on `day` (counted from 0) with the special prizes already taken.
DailyRewardPopup* openBook(gallery::Screen& screen, int day, const std::vector<int>& taken)
{
    registerPopups();
    Profile* profile = Profile::GetInstance();
    // The profile holds the manager by raw pointer, so the old one is deleted before it is
    // replaced; deleting null does nothing.
    delete profile->mpDailyRewardsManager;
    profile->mpDailyRewardsManager = new DailyRewardsManager();
    profile->mpDailyRewardsManager->InitFromProfile(0, 0, day, taken);
    screen.scene->TryToAddPopup(48, nullptr, false);
    // A missing popup stays null through the cast, and the tooltip screen checks for that.
    return static_cast<DailyRewardPopup*>(screen.scene->GetPopupOfType(48));
}

void tap(const engine::Vec2& world)
{
    const float height = engine::Director::getInstance()->getWinSize().height;
    engine::Touch* point = new engine::Touch();
    // Touches count y from the top and world points from the bottom, so it is turned over: at a
    // height of 768, world y 100 becomes 668.
    point->setTouchInfo(0, world.x, height - world.y);
    engine::EventTouch event;
    event.setEventCode(engine::EventTouch::EventCode::BEGAN);
    event.setTouches({point});
    engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    // Gives back the reference that new made. Only BEGAN is sent, so the touch is never lifted.
    point->release();
}

} // namespace

GALLERY_SCREEN("rewards", "piece discovery")
{
    registerPopups();
    // A fixed seed makes std::rand give the same sequence on each run.
    std::srand(3);
    screen.scene->TryToAddPopup(16, new PuzzleDiscoveryPopupData(Config::GetInstance()->GetPuzzleDefinition(121), 1,
                                                                 "Challenge"),
                                false);
    // The piece stands, its name has faded in.
    screen.settle = 4.5f;
}

GALLERY_SCREEN("rewards", "daily reward, mid-block day")
{
    openBook(screen, 7, {5});
}

GALLERY_SCREEN("rewards", "daily reward, fifth day")
{
    // Day 9 counted from 0 is the tenth day.
    openBook(screen, 9, {5, 10});
}

GALLERY_SCREEN("rewards", "daily reward, special piece today")
{
    openBook(screen, 4, {});
}

GALLERY_SCREEN("rewards", "daily reward, special piece tooltip")
{
    DailyRewardPopup* book = openBook(screen, 1, {});
    if (book == nullptr || book->GetSpecialPrizeSprite() == nullptr)
        return;
    // After the pop-in, the touch on the prize opens its bubble.
    for (int frame = 0; frame < 20; ++frame)
    {
        // Twenty steps of a sixtieth make a third of a second.
        support::stepFrame(1.0f / 60.0f);
        engine::Director::getInstance()->getRenderer()->clean();
    }
    engine::Node* prize = book->GetSpecialPrizeSprite();
    // The prize's position is in its parent's space, so the parent converts it.
    tap(prize->getParent()->convertToWorldSpace(prize->getPosition()));
}
