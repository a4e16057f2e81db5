/*
 * Keeps the registered tooltips by id and at most one current bubble, which it retains. A touch or
 * a direct request looks up the id, builds a bubble from freshly evaluated texts, picks the side
 * that needs the least correction to fit the window and adds it to the running scene. ShowTooltip
 * leaves the current bubble alone; its callers here retain the new one and let the old one go. A
 * hide event closes the current bubble as well.
 */
#include "Tutorial/TooltipsManager.h"

#include "Config/Config.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Tutorial/TooltipNode.h"
#include "UI/DebugOverlay.h"
#include "UI/KVScene.h"

#include "base/Macros.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/Touch.h"

#include <climits>
#include <cmath>
#include <utility>

using engine::Vec2;

namespace {

// Before the scene-graph listeners (0), which would otherwise hear a touch the manager claims,
// and after the developer menu's.
constexpr int kTouchPriority = -1;

// A bubble whose scene has gone is only let go: it has nowhere left to shrink away.
void letGo(TooltipsManager::TooltipNode* bubble)
{
    // The scene's reference keeps the bubble alive while it shrinks, so the manager can give up
    // its own at once.
    if (bubble->isRunning())
        bubble->Hide();
    bubble->release();
}

// Per axis, how far the span [low, high] must move to lie within [min, max]; 0 when it does.
float shiftInto(float low, float high, float min, float max)
{
    // A span of -30 to 170 in a window from 0 to 1000 gives 30; one of 900 to 1100 gives -100. A
    // span too long for the window on both ends is aligned to the lower edge.
    if (low < min)
        return min - low;
    if (high > max)
        return max - high;
    return 0.0f;
}

std::string evaluate(const std::function<std::string()>& text)
{
    return text ? text() : std::string();
}

} // namespace

TooltipsManager* TooltipsManager::spInstance = nullptr;

TooltipsManager* TooltipsManager::GetInstance()
{
    if (spInstance == nullptr)
        spInstance = new TooltipsManager();
    return spInstance;
}

// The next GetInstance makes a fresh manager with no registrations.
void TooltipsManager::Destroy()
{
    delete spInstance;
    spInstance = nullptr;
}

TooltipsManager::TooltipsManager()
{
    engine::Director* director = engine::Director::getInstance();
    ENGINE_ASSERT(director != nullptr);
    mpTouchListener = engine::EventListenerTouchOneByOne::create();
    // A touch for which onTouchBegan returns true is kept from later listeners; one that returns
    // false travels on to the scene.
    mpTouchListener->setConsumesTouches(true);
    mpTouchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    mpTouchListener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
    mpEventDispatcher = director->getEventDispatcher();
    // Retained so that the destructor can still remove the listener through it.
    mpEventDispatcher->retain();
    mpEventDispatcher->addListenerWithFixedPriority(mpTouchListener, kTouchPriority);
    // Before the start-up stages there is no hub; a manager made then hears no hide requests.
    if (MRWEventManager::GetInstance() != nullptr)
        RegisterEvents();
}

TooltipsManager::~TooltipsManager()
{
    engine::safeRelease(mpCurrentTooltip);
    mmTooltips.clear();
    // A listener with a fixed priority is tied to no node, so it has to be removed by hand; its
    // callbacks capture this manager.
    mpEventDispatcher->removeListener(mpTouchListener);
    mpEventDispatcher->release();
}

void TooltipsManager::AddTooltip(int id, std::function<std::string()> title, std::function<std::string()> text,
                                 std::function<std::string()> text2, const engine::Rect& area,
                                 std::vector<int> directions)
{
    // The empty node function means no extra node when the bubble opens.
    AddTooltip(id, std::move(title), std::move(text), std::move(text2), nullptr, area, std::move(directions));
}

void TooltipsManager::AddTooltip(int id, std::function<std::string()> title, std::function<std::string()> text,
                                 std::function<std::string()> text2, std::function<engine::Node*()> node,
                                 const engine::Rect& area, std::vector<int> directions)
{
    if (mmTooltips.count(id) != 0)
        return;
    auto data = std::make_unique<TooltipData>();
    data->area = area;
    data->title = std::move(title);
    data->text = std::move(text);
    data->text2 = std::move(text2);
    data->node = std::move(node);
    data->directions = std::move(directions);
    mmTooltips.emplace(id, std::move(data));
}

void TooltipsManager::RemoveTooltip(int id)
{
    mmTooltips.erase(id);
}

bool TooltipsManager::HasTooltip(int id) const
{
    return mmTooltips.count(id) != 0;
}

// Expects a registered id. The returned bubble is held by the scene alone, so a caller that keeps
// the pointer must retain it.
TooltipsManager::TooltipNode* TooltipsManager::ShowTooltip(int id, const Vec2& point)
{
    auto found = mmTooltips.find(id);
    ENGINE_ASSERT(found != mmTooltips.end() && "You are trying to show tooltip that hasnt been added");
    // The current bubble must still be set when this is called, or a repeated id would open a
    // second bubble.
    if (mpCurrentTooltip != nullptr && mpCurrentTooltip->GetId() == id)
        return nullptr;
    const TooltipData& data = *found->second;

    // The reference taken below keeps the node alive between leaving its old bubble and joining
    // the new one.
    engine::Node* extra = data.node ? data.node() : nullptr;
    // A node shown before still hangs in the bubble that closed; it moves to the new one.
    if (extra != nullptr)
        extra->retain();
    if (extra != nullptr && extra->getParent() != nullptr)
        extra->removeFromParentAndCleanup(false);
    TooltipNode* bubble =
        TooltipNode::create(id, evaluate(data.title), evaluate(data.text), evaluate(data.text2), extra);
    engine::safeRelease(extra);
    if (bubble == nullptr)
        return nullptr;

    engine::Director* director = engine::Director::getInstance();
    const engine::Size window = director->getWinSize();
    const float offset = Config::GetInfoBubbleOffsetY();
    const engine::Size size = bubble->getContentSize();
    // Measured before Show, which sets the scale to 0.5 and would make the box look half as large.
    const engine::Size box = bubble->getBoundingBox().size;

    float bestDistance = 2147483648.0f;
    Vec2 bestCentre = point;
    Vec2 bestShift(0.0f, 0.0f);
    int chosen = kTooltipAbove;
    // Each side is tried in order of preference, and the first that needs no shift ends the
    // search. Otherwise the smallest shift wins, the earlier side on a tie. Take a 1000 by 600
    // window, an offset of 20, a 200 by 100 bubble and a touch at (50, 580): above needs a shift
    // of (50, -100), below only (50, 0), so below wins and the centre lands at (100, 510). An
    // empty list centres the bubble on the touch, unshifted.
    for (int direction : data.directions)
    {
        Vec2 centre = point;
        switch (direction)
        {
        case kTooltipAbove: centre.y += offset + size.height / 2; break;
        case kTooltipRight: centre.x += offset + size.width / 2; break;
        case kTooltipBelow: centre.y -= size.height / 2 + offset; break;
        case kTooltipLeft: centre.x -= size.width / 2 + offset; break;
        default: break;
        }
        const Vec2 shift(shiftInto(centre.x - box.width / 2, centre.x + box.width / 2, 0.0f, window.width),
                         shiftInto(centre.y - box.height / 2, centre.y + box.height / 2, 0.0f, window.height));
        const float distance = std::sqrt(shift.x * shift.x + shift.y * shift.y);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            bestCentre = centre;
            bestShift = shift;
            chosen = direction;
        }
        if (shift.x == 0.0f && shift.y == 0.0f)
            break;
    }

    auto* scene = dynamic_cast<KVScene*>(director->getRunningScene());
    if (scene == nullptr)
        return nullptr;
    scene->addChild(bubble, INT_MAX);
    // The position computed above is the bubble's centre, and the pop-in scales around it too.
    bubble->setAnchorPoint(Vec2(0.5f, 0.5f));
    bubble->setPosition(Vec2(bestCentre.x + bestShift.x, bestCentre.y + bestShift.y));
    bubble->AddTail(chosen);
    bubble->Show();
    if (MRWEventManager::GetInstance() != nullptr)
        sendEvent(new MRWEventTooltipShowed("tooltip showed", kMRWEventTooltipShowed, new MRWEventData<int>(id)));
    return bubble;
}

bool TooltipsManager::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director != nullptr ? director->getRunningScene() : nullptr;
    if (running == nullptr || !running->isRunning())
        return false;
    const Vec2 location = touch->getLocation();
    engine::Node* debugRoot = DebugOverlay::GetRootNode();
    // Touches on the debug overlay are left to it, and an open bubble stays open.
    if (debugRoot != nullptr && debugRoot->getBoundingBox().containsPoint(location))
        return false;

    // The bubble of a scene that has gone is forgotten before this scene's areas are tried.
    if (mpCurrentTooltip != nullptr && !mpCurrentTooltip->isRunning())
        HideCurrent();
    // This touch's reference to the old bubble; the manager takes one on the new bubble.
    TooltipNode* old = mpCurrentTooltip;
    bool hit = false;
    // The map runs in ascending id order, so the lowest id wins where areas overlap.
    for (const auto& [id, data] : mmTooltips)
    {
        if (!data->area.containsPoint(location))
            continue;
        TooltipNode* shown = ShowTooltip(id, location);
        // Touching the area of the bubble already open yields null here: the old bubble closes,
        // none replaces it, and the touch still counts as a hit.
        mpCurrentTooltip = shown;
        if (shown != nullptr)
            shown->retain();
        hit = true;
        break;
    }
    if (old != nullptr)
    {
        if (!hit)
            mpCurrentTooltip = nullptr;
        // Let go only now, because ShowTooltip compares the id with the old bubble.
        letGo(old);
    }
    return hit;
}

void TooltipsManager::OpenTooltip(int id, const Vec2& point)
{
    if (mmTooltips.count(id) == 0)
        return;
    TooltipNode* shown = ShowTooltip(id, point);
    // Unlike a touch, a repeated request for the open id leaves its bubble standing.
    if (shown == nullptr)
        return;
    HideCurrent();
    shown->retain();
    mpCurrentTooltip = shown;
}

void TooltipsManager::onTouchEnded(engine::Touch*, engine::Event*)
{
}

void TooltipsManager::HideCurrent()
{
    if (mpCurrentTooltip == nullptr)
        return;
    TooltipNode* current = mpCurrentTooltip;
    // Cleared before letting go, so the member does not keep a pointer whose reference has been
    // given up.
    mpCurrentTooltip = nullptr;
    letGo(current);
}

bool TooltipsManager::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() == kMRWEventHideTopBarTooltips)
        HideCurrent();
    return false;
}

void TooltipsManager::RegisterEvents()
{
    registerForEvent(this, kMRWEventHideTopBarTooltips);
}
