#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"

#include "Debug/DebugMenu.h"
#include "Foundation/SamAnimNode.h"
#include "Kingdom/KingdomLabel.h"
#include "Progress/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/KVPopup.h"
#include "UI/PNManager.h"
#include "UI/RibbonLabel.h"
#include "Village/VillageScreenshotHooks.h"

#include "core/Director.h"
#include "core/Log.h"
#include "data/FileUtils.h"
#include "renderer/RenderTexture.h"
#include "renderer/Renderer.h"
#include "scene/Menu.h"

#include <climits>
#include <vector>

namespace {

const char* const kScreenshotFile = "villageSceneScreenshot.jpg";
const char* const kPlateFile = "Animations/kingdom_name.sam";
const char* const kPlateSprite = "kingdom_name_309x103.png";
constexpr int kFingerTag = 310;
constexpr int kKingdomNameFontStyle = 10;
constexpr float kPlateRise = 768.0f / 2.0f - 85.0f;
const engine::Vec2 kLabelOffset(49.0f, -25.0f);

std::string kingdomName()
{
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr ? profile->GetKingdomName() : std::string();
}

} // namespace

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
    std::vector<engine::Node*> hidden = {
        bar,
        mpBuildingIconsMenu,
        getChildByTag(PNManager::GetNotificationNodeTag()),
        DebugMenu::GetInstance()->GetRootNode(),
        GetTopPopup(),
        mpMapNode != nullptr ? mpMapNode->getChildByTag(kFingerTag) : static_cast<engine::Node*>(nullptr),
    };
    if (bar != nullptr)
        hidden.push_back(BottomMenuBar::GetRunningSceneChildByFixedTag());

    const bool overlayWasVisible = IsShadowOverlayVisible();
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

    engine::Director* director = engine::Director::getInstance();
    const engine::Size window = director->getWinSize();
    std::vector<engine::Node*> added;
    SamAnim::SamAnimNode* plate =
        SamAnim::SamAnimNode::Create(engine::FileUtils::getInstance()->fullPathForFilename(kPlateFile));
    RibbonLabel* label = plate != nullptr ? RibbonLabel::create(619, 103) : nullptr;
    if (plate == nullptr)
        engine::log("VillageScene::PrepareSceneScreenshot: %s did not load, the picture goes without the name", kPlateFile);
    if (plate != nullptr && label != nullptr)
    {
        plate->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        plate->setPosition(engine::Vec2(window.width / 2, window.height / 2 + kPlateRise));
        plate->PlaySectionOnceAndRemove("01");
        addChild(plate, INT_MAX - 1);

        label->setPosition(engine::Vec2::ZERO);
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        label->SetTextColor(engine::Color3B(255, 255, 255));
        label->SetShadowColor(engine::Color4B(218, 103, 16, 255));
        label->setText(kingdomName(), kKingdomNameFontStyle);

        sbScreenshotLabelFrozen = false;
        plate->SetSpriteTransformCallback(
            kPlateSprite, [label](const std::string&, const std::vector<SamAnim::SamAnimTransformation>* drawn) {
                if (!sbScreenshotLabelFrozen)
                    KingdomLabel::FitRibbonToBanner(label, drawn);
            });

        // Half a second in, the plate has unrolled; one visit lays the label along it.
        engine::Renderer* renderer = director->getRenderer();
        plate->update(0.5f);
        plate->visit(renderer, getNodeToWorldTransform(), true);
        label->setPosition(plate->getPosition() + kLabelOffset);
        addChild(label, INT_MAX);

        // One draw of its own renders the name into the label's texture before the capture.
        engine::RenderTexture* target = engine::RenderTexture::create(619, 103);
        if (target != nullptr)
        {
            target->beginWithClear(0, 0, 0, 0);
            label->visit(renderer, engine::Mat4::IDENTITY, true);
            target->end();
        }
        renderer->render();
        sbScreenshotLabelFrozen = true;
        added = {plate, label};
    }

    engine::Size mapSize;
    engine::Vec2 mapOrigin;
    if (mpMapNode != nullptr)
    {
        mapSize = mpMapNode->getContentSize();
        engine::Node* parent = mpMapNode->getParent();
        const engine::Vec2 position =
            parent != nullptr ? parent->convertToWorldSpace(mpMapNode->getPosition()) : mpMapNode->getPosition();
        mapOrigin = position - engine::Vec2(mapSize.width / 2, mapSize.height / 2);
    }

    engine::Size pictureSize;
    std::vector<engine::Node*> overlays;
    decorate(kScreenshotFile, pictureSize, this, hidden, overlays, added, onPrepare, mapSize, mapOrigin);

    if (plate != nullptr)
    {
        plate->SetSpriteTransformCallback(kPlateSprite, nullptr);
        if (label != nullptr)
            label->removeFromParentAndCleanup(true);
        plate->removeFromParentAndCleanup(true);
    }
    return kScreenshotFile;
}
