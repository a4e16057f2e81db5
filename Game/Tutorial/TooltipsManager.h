#pragma once

#include "Foundation/MRWEventListener.h"

#include "math/Rect.h"
#include "math/Vec2.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Event;
class EventDispatcher;
class EventListenerTouchOneByOne;
class Node;
class Touch;
}

// Where a bubble may stand beside the touch point.
enum TooltipDirection
{
    kTooltipAbove = 0,
    kTooltipRight = 1,
    kTooltipBelow = 2,
    kTooltipLeft = 3,
};

// One registered tooltip. The functions run when the bubble opens, so its texts are current.
struct TooltipData
{
    engine::Rect area; // world space
    std::function<std::string()> title;
    std::function<std::string()> text;
    std::function<std::string()> text2;
    std::function<engine::Node*()> node; // a node without a parent, or null
    std::vector<int> directions;         // TooltipDirection, the preferred first
};

// Screens register explanation bubbles by id over an area of the screen; a touch inside an area
// opens its bubble at the touch point, any later touch closes it. The manager watches touches
// before the scene graph does, and lives to the end of the run. Main thread only.
class TooltipsManager : public MRWEventListener
{
public:
    class TooltipNode;

    static TooltipsManager* GetInstance();
    static bool HasInstance() { return spInstance != nullptr; }
    // The game keeps the manager for the whole run; tests start over with this.
    static void Destroy();

    ~TooltipsManager() override;

    // A second registration of an id is dropped: the first one stays.
    void AddTooltip(int id, std::function<std::string()> title, std::function<std::string()> text,
                    std::function<std::string()> text2, const engine::Rect& area, std::vector<int> directions);
    void AddTooltip(int id, std::function<std::string()> title, std::function<std::string()> text,
                    std::function<std::string()> text2, std::function<engine::Node*()> node,
                    const engine::Rect& area, std::vector<int> directions);
    // An open bubble of the id stays until the next touch.
    void RemoveTooltip(int id);
    bool HasTooltip(int id) const;
    // The new bubble, added to the running scene; null when that id is already showing or there
    // is no game scene to show it in.
    TooltipNode* ShowTooltip(int id, const engine::Vec2& point);
    // As a touch in the id's area would: the bubble becomes current and the next touch closes it.
    void OpenTooltip(int id, const engine::Vec2& point);

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

    TooltipNode* GetCurrentTooltip() const { return mpCurrentTooltip; }

private:
    TooltipsManager();
    TooltipsManager(const TooltipsManager&) = delete;
    TooltipsManager& operator=(const TooltipsManager&) = delete;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void HideCurrent();

    static TooltipsManager* spInstance;

    std::map<int, std::unique_ptr<TooltipData>> mmTooltips;
    // Retained while current; a hidden bubble removes itself, and one whose scene has gone is let
    // go at the next touch.
    TooltipNode* mpCurrentTooltip = nullptr;
    engine::EventDispatcher* mpEventDispatcher = nullptr; // retained
    engine::EventListenerTouchOneByOne* mpTouchListener = nullptr;
};
