#pragma once

#include "VillageSceneFixture.h"

#include "UI/KVPopup.h"
#include "Foundation/KVPopupType.h"
#include "UI/PopupData.h"

#include <memory>
#include <string>
#include <vector>

class IMRWEventData;
class PopupData;

// A popup that only stands on the scene, so that tests see what was asked for.
class RecordedPopup : public KVPopup
{
public:
    RecordedPopup(KVScene* scene, KVPopupType type) : KVPopup(scene, type) {}
    void SetInteractive(bool) override {}
};

// The village scene fixture with the scene running in the director, and the sounds, popups and
// events of the village road recorded.
class VillageFlowFixture : public VillageSceneFixture
{
protected:
    struct Posted
    {
        int type;
        // Read while the event is handled: the int of an int payload, else -1.
        int value;
        int second;
        bool flag;
        bool hasData;
    };

    void SetUp() override;
    void TearDown() override;

    // Created and running; null when create fails.
    VillageScene* Run(int villageId);
    // The scene made from `layout` (as "Villages/village_01.json") and `entry` (may be empty).
    VillageScene* RunWithLayout(const std::string& layout, const std::string& entry = std::string());
    void Frames(float seconds);
    // Events of the types recorded since the last call, oldest first.
    std::vector<Posted> Events(int type);
    bool Played(int sound) const;

    std::vector<int> mvSounds;
    std::vector<KVPopupType> mvPopups;
    std::vector<std::unique_ptr<PopupData>> mvPopupData;
    std::vector<Posted> mvPosted;
};

// Spots: 1 and 2 of type 1, 2 built with building 3; 3 of type 1 locked in group 5; 4 unlocks
// group 5 and clears remove group 7 with spot 1; 5 of type 501 (fields); 6 of type 505 (trade port);
// 7 of type 502 (mine); 8 of type 503 (sea).
std::string FlowLayout();
