// Stands in until the kingdom map is built: an empty scene whose tutorial hooks do nothing.
#include "Kingdom/KingdomScene.h"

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

bool KingdomScene::HasLandLayer()
{
    return false;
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
