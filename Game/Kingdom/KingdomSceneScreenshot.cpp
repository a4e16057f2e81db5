// The kingdom map's shared picture: what it hides, what it switches off for the capture, and the
// banner with the kingdom's name.
#include "Kingdom/KingdomScene.h"

#include "Debug/DebugMenu.h"
#include "Foundation/SamAnimNode.h"
#include "Kingdom/DecorateSceneScreenshot.h"
#include "Kingdom/KingdomLabel.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/LandVillage.h"
#include "Progress/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/KVPopup.h"
#include "UI/PNManager.h"
#include "UI/RibbonLabel.h"
#include "UI/TopBar.h"

#include "core/Director.h"
#include "core/Log.h"
#include "data/FileUtils.h"
#include "renderer/RenderTexture.h"
#include "renderer/Renderer.h"

#include <climits>
#include <vector>

bool KingdomScene::sbScreenshotLabelFrozen = false;

namespace {

const char* const kScreenshotFile = "kingdomSceneScreenshot.jpg";
const char* const kBannerFile = "Animations/kingdom_name.sam";
const char* const kBannerSprite = "kingdom_name_309x103.png";
constexpr int kBottomBarSceneChildTag = 1280;
constexpr int kKingdomNameFontStyle = 10;
constexpr float kBannerRise = 768.0f / 2.0f - 85.0f;
const engine::Vec2 kRibbonOffset(49.0f, -25.0f);

} // namespace

std::string KingdomScene::PrepareSceneScreenshot()
{
    BottomMenuBar* bottomBar = BottomMenuBar::GetCurrent();
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director != nullptr ? director->getRunningScene() : nullptr;
    std::vector<engine::Node*> hidden = {
        bottomBar,
        GetTopBar(),
        getChildByTag(PNManager::GetNotificationNodeTag()),
        DebugMenu::GetInstance() != nullptr ? DebugMenu::GetInstance()->GetRootNode() : nullptr,
        GetTopPopup(),
        mpLandLayer != nullptr ? mpLandLayer->mpKingdomLabel : nullptr,
    };
    if (bottomBar != nullptr && running != nullptr)
        hidden.push_back(running->getChildByTag(kBottomBarSceneChildTag));

    // Switched off for the capture and on again after it: only what showed before.
    LandLayer* layer = mpLandLayer;
    const bool overlayWasVisible = IsShadowOverlayVisible();
    const std::vector<LandVillage*> markedVillages = layer != nullptr ? layer->getVillagesWithMarkers() : std::vector<LandVillage*>();
    const bool castleMarker = layer != nullptr && layer->isCastleMarkerVisible();
    const bool caravanPulsing = layer != nullptr && layer->isCaravanPulsing();
    const bool arrowVisible = layer != nullptr && layer->isTutorialArrowVisible();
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

    const engine::Size window = director != nullptr ? director->getWinSize() : engine::Size();
    std::vector<engine::Node*> followers;
    const std::string bannerPath = engine::FileUtils::getInstance()->fullPathForFilename(kBannerFile);
    SamAnim::SamAnimNode* banner = bannerPath.empty() ? nullptr : SamAnim::SamAnimNode::Create(bannerPath);
    RibbonLabel* ribbon = banner != nullptr ? RibbonLabel::create(619, 103) : nullptr;
    if (banner == nullptr || ribbon == nullptr)
        engine::log("KingdomScene::PrepareSceneScreenshot: %s did not load, the picture goes without the name",
                    kBannerFile);
    if (banner != nullptr && ribbon != nullptr && director != nullptr)
    {
        banner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        banner->setPosition(engine::Vec2(window.width / 2, window.height / 2 + kBannerRise));
        banner->PlaySectionOnceAndRemove("01");
        addChild(banner, INT_MAX - 1);

        ribbon->setPosition(engine::Vec2::ZERO);
        ribbon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        ribbon->SetTextColor(engine::Color3B(255, 255, 255));
        ribbon->SetShadowColor(engine::Color4B(218, 103, 16, 255));
        const Profile* profile = Profile::GetInstance();
        ribbon->setText(profile != nullptr ? profile->GetKingdomName() : std::string(), kKingdomNameFontStyle);

        sbScreenshotLabelFrozen = false;
        banner->SetSpriteTransformCallback(
            kBannerSprite, [ribbon](const std::string&, const std::vector<SamAnim::SamAnimTransformation>* drawn) {
                if (!sbScreenshotLabelFrozen)
                    KingdomLabel::FitRibbonToBanner(ribbon, drawn);
            });

        // Half a second in, the banner has unrolled; one visit lays the ribbon along it.
        engine::Renderer* renderer = director->getRenderer();
        banner->update(0.5f);
        banner->visit(renderer, getNodeToWorldTransform(), true);
        ribbon->setPosition(banner->getPosition() + kRibbonOffset);
        addChild(ribbon, INT_MAX);
        // The name is drawn into the ribbon's texture once before the capture.
        if (engine::RenderTexture* target = engine::RenderTexture::create(619, 103))
        {
            target->beginWithClear(0, 0, 0, 0);
            ribbon->visit(renderer, engine::Mat4::IDENTITY, true);
            target->end();
        }
        renderer->render();
        sbScreenshotLabelFrozen = true;
        followers = {ribbon, banner};
    }

    engine::Vec2 mapOrigin;
    if (layer != nullptr)
        mapOrigin = layer->getParent() != nullptr ? layer->getParent()->convertToWorldSpace(layer->getPosition())
                                                  : layer->getPosition();

    engine::Size pictureSize;
    std::vector<engine::Node*> overlays;
    const bool written = DecorateSceneScreenshot(kScreenshotFile, pictureSize, this, hidden, overlays, followers,
                                                 onPrepare, engine::Size(1137, 768), mapOrigin);

    if (banner != nullptr)
    {
        banner->SetSpriteTransformCallback(kBannerSprite, nullptr);
        if (ribbon != nullptr)
            ribbon->removeFromParentAndCleanup(true);
        banner->removeFromParentAndCleanup(true);
    }
    return written ? kScreenshotFile : std::string();
}
