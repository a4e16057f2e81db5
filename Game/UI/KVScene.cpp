// Stands in until the UI framework builds the popups: a popup request is taken and its data
// kept with the scene, but nothing is shown, so no popup is ever found open.
#include "UI/KVScene.h"

#include "UI/PopupData.h"

#include "core/Director.h"

#include <map>
#include <memory>
#include <vector>

namespace {

std::map<const KVScene*, std::vector<std::unique_ptr<PopupData>>>& takenPopups()
{
    static std::map<const KVScene*, std::vector<std::unique_ptr<PopupData>>> popups;
    return popups;
}

} // namespace

KVScene::KVScene() = default;

KVScene::~KVScene()
{
    takenPopups().erase(this);
}

VillageDefinition* KVScene::GetVillageDefinition()
{
    return nullptr;
}

KVPopup* KVScene::GetPopupOfType(KVPopupType type)
{
    return nullptr;
}

KVPopup* KVScene::GetTopPopup()
{
    return nullptr;
}

bool KVScene::HasOpenPopups()
{
    return false;
}

bool KVScene::HasQueuedPopups()
{
    return false;
}

bool KVScene::IsPopupQueued(KVPopupType type)
{
    return false;
}

bool KVScene::TryToAddPopup(KVPopupType type, PopupData* data, bool queueIfRefused)
{
    takenPopups()[this].emplace_back(data);
    return true;
}

KVPopup* KVScene::GetPopupOfTypeInRunningScene(KVPopupType type)
{
    engine::Director* director = engine::Director::getInstance();
    auto* scene = director == nullptr ? nullptr : dynamic_cast<KVScene*>(director->getRunningScene());
    return scene == nullptr ? nullptr : scene->GetPopupOfType(type);
}

engine::Node* KVScene::GetTopBar() const
{
    return nullptr;
}

engine::Node* KVScene::GetBottomMenuBar() const
{
    return nullptr;
}

std::string KVScene::PrepareSceneScreenshot()
{
    return std::string();
}
