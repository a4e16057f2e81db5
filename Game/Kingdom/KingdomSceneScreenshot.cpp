// The kingdom map's shared picture: what it hides, what it switches off for the capture, and the
// banner with the kingdom's name.
#include "Kingdom/KingdomScene.h"

#include "Kingdom/DecorateSceneScreenshot.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/LandVillage.h"
#include "Progress/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/DebugOverlay.h"
#include "UI/KVPopup.h"
#include "UI/KingdomLabel.h"
#include "UI/PNManager.h"
#include "UI/TopBar.h"

#include "base/Log.h"
#include "data/FileUtils.h"
#include "director/Director.h"

#include <climits>
#include <vector>

bool KingdomScene::sbScreenshotLabelFrozen = false;

namespace {

// Doubles as the return value of PrepareSceneScreenshot when the picture was written, so a caller
// gets this bare name and no directory.
const char* const kScreenshotFile = "kingdomSceneScreenshot.jpg";
constexpr int kBottomBarSceneChildTag = 1280;

} // namespace

// Returns the picture's file name, or an empty string when nothing was written. The order matters:
// what shows now is recorded first, then the banner goes in, then the capture runs, then the
// banner comes out.
std::string KingdomScene::PrepareSceneScreenshot()
{
    BottomMenuBar* bottomBar = BottomMenuBar::GetCurrent();
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director != nullptr ? director->getRunningScene() : nullptr;
    // Entries can be null, since the bars, the popup or the label may be absent; the list is
    // handed on unfiltered.
    std::vector<engine::Node*> hidden = {
        bottomBar,
        GetTopBar(),
        getChildByTag(PNManager::GetNotificationNodeTag()),
        DebugOverlay::GetRootNode(),
        GetTopPopup(),
        mpLandLayer != nullptr ? mpLandLayer->mpKingdomLabel : nullptr,
    };
    // This child hangs on the running scene and not on the kingdom scene, so it needs its own
    // lookup.
    if (bottomBar != nullptr && running != nullptr)
        hidden.push_back(running->getChildByTag(kBottomBarSceneChildTag));

    // Switched off for the capture and on again after it: only what showed before.
    LandLayer* layer = mpLandLayer;
    const bool overlayWasVisible = IsShadowOverlayVisible();
    const std::vector<LandVillage*> markedVillages = layer != nullptr ? layer->getVillagesWithMarkers() : std::vector<LandVillage*>();
    const bool castleMarker = layer != nullptr && layer->isCastleMarkerVisible();
    const bool caravanPulsing = layer != nullptr && layer->isCaravanPulsing();
    const bool arrowVisible = layer != nullptr && layer->isTutorialArrowVisible();
    // Called with false it hides, with true it restores. The earlier state is captured by value,
    // so a village whose marker was already hidden is not in the list and does not gain one
    // afterwards.
    const auto onPrepare = [this, layer, overlayWasVisible, markedVillages, castleMarker, caravanPulsing,
                            arrowVisible](bool show) {
        if (overlayWasVisible)
            SetShadowOverlayVisible(show);
        for (LandVillage* village : markedVillages)
            show ? village->showMarker() : village->hideMarker();
        if (layer == nullptr)
            return;
        if (castleMarker)
            show ? layer->showCastleExclamation() : layer->hideCastleExclamation();
        if (caravanPulsing)
            layer->setCaravanPulsing(show);
        if (arrowVisible)
            layer->setTutorialArrowVisible(show);
    };

    const std::vector<engine::Node*> followers =
        KingdomLabel::AddScreenshotBanner(this, sbScreenshotLabelFrozen, "KingdomScene::PrepareSceneScreenshot");

    engine::Vec2 mapOrigin;
    // The layer's position is relative to its parent, so the parent converts it to world space;
    // without a parent the position is used as it is.
    if (layer != nullptr)
        mapOrigin = layer->getParent() != nullptr ? layer->getParent()->convertToWorldSpace(layer->getPosition())
                                                  : layer->getPosition();

    engine::Size pictureSize;
    std::vector<engine::Node*> overlays;
    const bool written = DecorateSceneScreenshot(kScreenshotFile, pictureSize, this, hidden, overlays, followers,
                                                 onPrepare, engine::Size(1137, 768), mapOrigin);

    // Runs whether or not the picture was written, so a failed capture leaves no banner on the
    // map.
    KingdomLabel::RemoveScreenshotBanner(followers);
    return written ? kScreenshotFile : std::string();
}
