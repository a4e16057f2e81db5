#include "UI/KVScene.h"

#include "Foundation/LifecycleLog.h"

#include <string>

KVScene* KVScene::create()
{
    KVScene* scene = new KVScene();
    if (!scene->init())
    {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool KVScene::TryToAddPopup(KVScene* scene, KVPopupType type, PopupData* data, bool queue)
{
    std::unique_ptr<PopupData> owned(data);
    const std::string name = "KVScene::TryToAddPopup " + std::to_string(static_cast<int>(type));
    if (scene != nullptr && !scene->mbRefusesPopups)
    {
        scene->mvOpenPopups.push_back(Popup{type, std::move(owned)});
        LifecycleLog::Record(name + " opened");
        return true;
    }
    if (scene != nullptr && queue)
    {
        scene->mvQueuedPopups.push_back(Popup{type, std::move(owned)});
        LifecycleLog::Record(name + " queued");
        return false;
    }
    LifecycleLog::Record(name + " refused");
    return false;
}

PopupData* KVScene::GetOpenPopupData(KVPopupType type) const
{
    for (auto it = mvOpenPopups.rbegin(); it != mvOpenPopups.rend(); ++it)
        if (it->type == type)
            return it->data.get();
    return nullptr;
}
