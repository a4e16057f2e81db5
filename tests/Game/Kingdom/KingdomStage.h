#pragma once

#include "LandStage.h"

#include "UI/KVPopup.h"
#include "Foundation/KVPopupType.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Touch;
}
class KingdomEventLog;
namespace testsupport {
class FrameDriver;
}
class KingdomScene;
class PopupData;

// A popup that only has to exist.
class KingdomStagePopup : public KVPopup
{
public:
    KingdomStagePopup(KVScene* scene, KVPopupType type) : KVPopup(scene, type) {}
    void SetInteractive(bool) override {}
};

// The kingdom scene of the demo pack's land 1 on the land stage, with recorders: the popups
// asked for (types 1, 10, 12, 14, 22, 25, 27, 38 and 39 open as plain popups, or are refused while `refusePopups`),
// the sounds played, the tutorials started (each completes at once) and the events seen.
class KingdomStage : public LandStage
{
protected:
    KingdomStage();
    ~KingdomStage() override;
    void SetUp() override;
    void TearDown() override;

    // A new scene, running.
    KingdomScene* enterKingdom();
    LandLayer* layer() const;
    LandSave* demoSave() const;
    // A point of the map root in world space.
    engine::Vec2 world(const engine::Vec2& mapPoint) const;
    engine::Vec2 worldOf(const engine::Node* node) const;

    // One finger through the director's dispatcher, as the view sends it.
    void touchBegin(const engine::Vec2& world);
    void touchMove(const engine::Vec2& world);
    void touchEnd(const engine::Vec2& world);
    void tap(const engine::Vec2& world);
    void touchCancel(const engine::Vec2& world);
    // Whole director frames, which switch scenes (stepping the scheduler alone does not).
    void mainLoop(int frames);
    int soundCount(int soundId) const;
    int eventCount(int type) const;
    int tutorialCount(int type) const;

    struct Opened
    {
        KVPopupType type;
        std::unique_ptr<PopupData> payload;
    };
    std::vector<Opened> _opened;
    bool _refusePopups = false;
    std::vector<int> _sounds;
    std::vector<int> _tutorials;
    std::vector<std::pair<int, std::vector<int>>> _events; // type, int payload (when one)
    KingdomScene* _scene = nullptr;

private:
    void dispatch(int code, const engine::Vec2& world);
    engine::Touch* _touch = nullptr;
    std::unique_ptr<KingdomEventLog> _log;
    std::unique_ptr<testsupport::FrameDriver> _driver;
};
