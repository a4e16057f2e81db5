/*
 * Takes a picture of the village through a bound decorator and returns its file name, or an empty
 * string if none was written. The method gathers what the decorator needs: the nodes to hide, a
 * callback for the indicators, a temporary banner and the place of the map. The banner is taken
 * off again whatever the result.
 */
#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"

#include "UI/BottomMenuBar.h"
#include "UI/DebugOverlay.h"
#include "UI/KVPopup.h"
#include "UI/KingdomLabel.h"
#include "UI/PNManager.h"
#include "Village/VillageScreenshotHooks.h"

#include "base/Log.h"
#include "director/Director.h"
#include "scene/Menu.h"

#include <vector>

namespace {

const char* const kScreenshotFile = "villageSceneScreenshot.jpg";
constexpr int kFingerTag = 310;

} // namespace

// Shared by all village scenes and handed on to the banner each time.
bool VillageScene::sbScreenshotLabelFrozen = false;

std::string VillageScene::PrepareSceneScreenshot()
{
    const VillageScreenshotHooks::Decorate& decorate = VillageScreenshotHooks::GetHooks().decorateSceneScreenshot;
    if (!decorate)
    {
        engine::log("VillageScene::PrepareSceneScreenshot: no screenshot decorator is bound, no picture written");
        return std::string();
    }

    BottomMenuBar* bar = BottomMenuBar::GetCurrent();
    // Entries may be null, for instance when there is no menu bar or no map.
    std::vector<engine::Node*> hidden = {
        bar,
        mpBuildingIconsMenu,
        getChildByTag(PNManager::GetNotificationNodeTag()),
        DebugOverlay::GetRootNode(),
        GetTopPopup(),
        mpMapNode != nullptr ? mpMapNode->getChildByTag(kFingerTag) : static_cast<engine::Node*>(nullptr),
    };
    if (bar != nullptr)
        hidden.push_back(BottomMenuBar::GetRunningSceneChildByFixedTag());

    // Read before anything is hidden, so that the callback does not bring up an overlay that was
    // off beforehand.
    const bool overlayWasVisible = IsShadowOverlayVisible();
    // Called with false it hides the indicators and the challenge bubble, with true it shows them
    // again.
    const auto onPrepare = [this, overlayWasVisible](bool shown) {
        if (shown)
            ShowBuildingIndicators();
        else
            HideBuildingIndicators();
        if (mpWalkerLaborOffice != nullptr)
            mpWalkerLaborOffice->setChallengeBubbleVisible(shown);
        if (overlayWasVisible)
            SetShadowOverlayVisible(shown);
    };

    const std::vector<engine::Node*> added =
        KingdomLabel::AddScreenshotBanner(this, sbScreenshotLabelFrozen, "VillageScene::PrepareSceneScreenshot");

    engine::Size mapSize;
    engine::Vec2 mapOrigin;
    if (mpMapNode != nullptr)
    {
        mapSize = engine::Size(mpMapNode->getContentSize().width * mpMapNode->getScaleX(),
                               mpMapNode->getContentSize().height * mpMapNode->getScaleY());
        engine::Node* parent = mpMapNode->getParent();
        const engine::Vec2 position =
            parent != nullptr ? parent->convertToWorldSpace(mpMapNode->getPosition()) : mpMapNode->getPosition();
        // Works out the map's lower left corner, taking its position as its middle. A map of 2000
        // by 1000 at scale 0.5 measures 1000 by 500; placed at 400, 300 it starts at -100, 50.
        mapOrigin = position - engine::Vec2(mapSize.width / 2, mapSize.height / 2);
    }

    engine::Size pictureSize;
    std::vector<engine::Node*> overlays;
    const bool written = decorate(kScreenshotFile, pictureSize, this, hidden, overlays, added, onPrepare, mapSize,
                                  mapOrigin);

    KingdomLabel::RemoveScreenshotBanner(added);
    // An older picture may still lie there: only a new one is named.
    return written ? kScreenshotFile : std::string();
}
