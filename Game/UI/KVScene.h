#pragma once

#include "UI/KVPopupType.h"
#include "UI/PopupData.h"

#include "scene/Scene.h"

#include <memory>
#include <vector>

// The base of the game's scenes. Stands in with its popups only: it keeps the popups it opened
// and queued with their data, for the scene's own code and for tests to read and answer.
class KVScene : public engine::Scene
{
public:
    struct Popup
    {
        KVPopupType type;
        std::unique_ptr<PopupData> data;
    };

    static KVScene* create();

    // Opens the popup on `scene` and answers true; when the scene refuses it (or there is no
    // scene), queues it if `queue` and answers false. The data belongs to the popup from then
    // on and is deleted when the popup is neither opened nor queued.
    static bool TryToAddPopup(KVScene* scene, KVPopupType type, PopupData* data, bool queue);

    const std::vector<Popup>& GetOpenPopups() const { return mvOpenPopups; }
    const std::vector<Popup>& GetQueuedPopups() const { return mvQueuedPopups; }
    // The data of the last open popup of the type, or null.
    PopupData* GetOpenPopupData(KVPopupType type) const;

    // While set, every popup is refused.
    bool mbRefusesPopups = false;

private:
    std::vector<Popup> mvOpenPopups;
    std::vector<Popup> mvQueuedPopups;
};
