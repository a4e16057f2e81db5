// Stands in until the kingdom map is built: a scene that shows the land map of land 1 and whose
// tutorial hooks do nothing.
#include "Kingdom/KingdomScene.h"

#include "Config/Config.h"
#include "Kingdom/LandLayer.h"

#include "core/Log.h"

KingdomScene::KingdomScene() : KVScene(1) {}
KingdomScene::~KingdomScene() = default;

KingdomScene* KingdomScene::create()
{
    auto* scene = new KingdomScene();
    if (!scene->init())
    {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool KingdomScene::init()
{
    if (!KVScene::init())
        return false;
    const Config* config = Config::GetInstance();
    LandDefinition* land = config != nullptr ? config->GetLandDefinition(1) : nullptr;
    if (land == nullptr)
    {
        engine::log("KingdomScene: Config/land.csv has no land 1; the map stays empty");
        return true;
    }
    mpLandLayer = LandLayer::create(this, land);
    if (mpLandLayer != nullptr)
        addChild(mpLandLayer);
    return true;
}

bool KingdomScene::HasLandLayer()
{
    return mpLandLayer != nullptr;
}

bool KingdomScene::HasCastle()
{
    return false;
}

void KingdomScene::EnableCastlePurchase() {}
void KingdomScene::TutorialSuggestClickingOnSpot(std::int32_t, std::function<void()>) {}
void KingdomScene::TutorialSuggestBuyingCastle(std::int32_t, std::function<void()>) {}
void KingdomScene::TutorialSuggestChangingKingdomName(std::function<void()>) {}
void KingdomScene::RunCaravanArrival(std::int32_t, std::function<void()>) {}
void KingdomScene::TryToBuildNextCastle() {}
void KingdomScene::HideUI() {}
void KingdomScene::ShowUI() {}

std::string KingdomScene::PrepareSceneScreenshot()
{
    return std::string();
}
