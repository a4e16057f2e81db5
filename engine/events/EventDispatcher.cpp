/*
 * Files listeners by listener ID and hands events to them in priority order: negative fixed
 * priorities, then scene graph listeners, then positive ones. Callbacks may add or remove
 * listeners and dispatch further events, so while _inDispatch is above 0 the vectors keep their
 * length: additions wait in _toAddedListeners, and removed listeners stay in place, flagged, until
 * the outermost dispatch runs updateListeners. Sorting is lazy: changes only set dirty bits, and
 * the next dispatch for that ID sorts first. A registration holds one reference to its listener,
 * taken in addListener and given back on removal.
 */
#include "events/EventDispatcher.h"

#include "events/EventCustom.h"
#include "events/EventListenerAcceleration.h"
#include "events/EventListenerFocus.h"
#include "events/EventListenerKeyboard.h"
#include "events/EventListenerMouse.h"
#include "events/EventListenerTouchAllAtOnce.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/EventSceneGraph.h"
#include "events/EventTouch.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// Listeners filed under these two names survive removeAllListeners, except when the destructor
// calls it.
const char* const EVENT_COME_TO_FOREGROUND = "event_come_to_foreground";
const char* const EVENT_COME_TO_BACKGROUND = "event_come_to_background";

// Custom events use their own name as the ID, so a listener hears them only when filed under
// exactly that name. Touch events must not come here, because one touch event serves two IDs.
EventListener::ListenerID listenerIdForEvent(Event* event)
{
    switch (event->getType())
    {
    case Event::Type::KEYBOARD:
        return EventListenerKeyboard::LISTENER_ID;
    case Event::Type::ACCELERATION:
        return EventListenerAcceleration::LISTENER_ID;
    case Event::Type::MOUSE:
        return EventListenerMouse::LISTENER_ID;
    case Event::Type::FOCUS:
        return EventListenerFocus::LISTENER_ID;
    case Event::Type::CUSTOM:
        return static_cast<EventCustom*>(event)->getEventName();
    case Event::Type::TOUCH:
        break;
    }
    ENGINE_ASSERT(false && "touch events have two listener ids; dispatchTouchEvent handles them");
    return {};
}

// Erases the first match only and reports whether there was one, which updateListeners uses to
// learn which vector held the listener.
bool eraseOne(std::vector<EventListener*>& list, EventListener* listener)
{
    auto it = std::find(list.begin(), list.end(), listener);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

} // namespace

std::size_t EventDispatcher::EventListenerVector::size() const
{
    return (_fixedListeners ? _fixedListeners->size() : 0) +
           (_sceneGraphListeners ? _sceneGraphListeners->size() : 0);
}

bool EventDispatcher::EventListenerVector::empty() const
{
    return (!_fixedListeners || _fixedListeners->empty()) &&
           (!_sceneGraphListeners || _sceneGraphListeners->empty());
}

// Priority 0 is what marks a scene graph listener, so the priority must be set before this call: 0
// goes to the scene graph list, -1 or 5 to the fixed one. Each list is created on first use.
void EventDispatcher::EventListenerVector::pushBack(EventListener* listener)
{
    std::unique_ptr<ListenerList>& list =
        listener->getFixedPriority() == 0 ? _sceneGraphListeners : _fixedListeners;
    if (!list)
    {
        list = std::make_unique<ListenerList>();
        list->reserve(100);
    }
    list->push_back(listener);
}

EventDispatcher::EventDispatcher()
{
    _toAddedListeners.reserve(50);
    _internalCustomListenerIDs.insert(EVENT_COME_TO_FOREGROUND);
    _internalCustomListenerIDs.insert(EVENT_COME_TO_BACKGROUND);
}

EventDispatcher::~EventDispatcher()
{
    // Emptied first, so that removeAllListeners finds no internal IDs to spare and drops those
    // listeners too.
    _internalCustomListenerIDs.clear();
    removeAllListeners();
}

// Null arguments, a listener that is already registered and one that fails checkAvailable are
// ignored silently. The paused state is left as it is; forceAddListener clears it once the node is
// running.
void EventDispatcher::addListenerForNode(EventListener* listener, Node* node)
{
    if (listener == nullptr || node == nullptr || listener->isRegistered() ||
        !listener->checkAvailable())
        return;
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    listener->setRegistered(true);
    addListener(listener);
}

void EventDispatcher::addListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    // Priority 0 is refused because it would file the listener with the scene graph ones, without
    // a node to sort it by.
    if (listener == nullptr || fixedPriority == 0 || listener->isRegistered() ||
        !listener->checkAvailable())
        return;
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setRegistered(true);
    // No node will ever resume a fixed-priority listener, so it is unpaused here.
    listener->setPaused(false);
    addListener(listener);
}

void EventDispatcher::addListener(EventListener* listener)
{
    // During a dispatch the listener only joins the queue, so it does not hear the event being
    // delivered.
    if (_inDispatch == 0)
        forceAddListener(listener);
    else
        _toAddedListeners.push_back(listener);
    // The registration's reference, taken for queued listeners as well; forceAddListener therefore
    // must not retain again when the queue is emptied.
    listener->retain();
}

void EventDispatcher::forceAddListener(EventListener* listener)
{
    const EventListener::ListenerID& listenerID = listener->getListenerID();
    std::unique_ptr<EventListenerVector>& listeners = _listenerMap[listenerID];
    if (!listeners)
        listeners = std::make_unique<EventListenerVector>();
    listeners->pushBack(listener);

    // Fixed-priority listeners have no node, so they stay out of the node map and need no resume.
    if (listener->getFixedPriority() != 0)
    {
        setDirty(listenerID, FIXED_PRIORITY);
        return;
    }

    setDirty(listenerID, SCENE_GRAPH_PRIORITY);
    Node* node = listener->getAssociatedNode();
    std::unique_ptr<ListenerList>& nodeListeners = _nodeListenersMap[node];
    if (!nodeListeners)
        nodeListeners = std::make_unique<ListenerList>();
    nodeListeners->push_back(listener);
    // A node that is already running gets its listeners resumed at once; otherwise they wait for
    // resumeListenersForNode.
    if (_sceneGraph != nullptr && _sceneGraph->isRunning(node))
        resumeListenersForNode(node, false);
}

EventDispatcher::EventListenerVector*
EventDispatcher::findListeners(const EventListener::ListenerID& listenerID) const
{
    auto found = _listenerMap.find(listenerID);
    return found == _listenerMap.end() ? nullptr : found->second.get();
}

// Both tests are needed: a listener removed and added again during one dispatch is registered once
// more, yet its old place is still flagged and must not be called before updateListeners has run.
bool EventDispatcher::isLive(const EventListener* listener) const
{
    return listener->isRegistered() && !listener->_removedInDispatch;
}

// The caller must leave one reference standing for the dead place; updateListeners releases it
// when it erases the place.
void EventDispatcher::markRemoved(EventListener* listener)
{
    listener->_removedInDispatch = true;
    _removedInDispatch.push_back(listener);
}

void EventDispatcher::dissociate(EventListener* listener)
{
    Node* node = listener->getAssociatedNode();
    if (node == nullptr)
        return;
    auto found = _nodeListenersMap.find(node);
    if (found != _nodeListenersMap.end())
    {
        eraseOne(*found->second, listener);
        // Empty lists are dropped so that a node's presence in the map means it has listeners,
        // which setDirtyForNode and visitTarget rely on.
        if (found->second->empty())
            _nodeListenersMap.erase(found);
    }
    listener->setAssociatedNode(nullptr);
}

// Looks for the listener in the vectors first, then in the queue of additions. A listener found in
// neither is left untouched, so no reference is given back for it.
void EventDispatcher::removeListener(EventListener* listener)
{
    if (listener == nullptr)
        return;

    // A listener already removed in this dispatch has only a dead place in its vector.
    const EventListener::ListenerID listenerID = listener->getListenerID();
    auto entry = listener->_removedInDispatch ? _listenerMap.end() : _listenerMap.find(listenerID);
    if (entry != _listenerMap.end())
    {
        EventListenerVector* listeners = entry->second.get();
        ListenerList* sceneGraph = listeners->getSceneGraphPriorityListeners();
        ListenerList* fixed = listeners->getFixedPriorityListeners();
        ListenerList* holder = nullptr;
        if (sceneGraph != nullptr &&
            std::find(sceneGraph->begin(), sceneGraph->end(), listener) != sceneGraph->end())
            holder = sceneGraph;
        else if (fixed != nullptr && std::find(fixed->begin(), fixed->end(), listener) != fixed->end())
            holder = fixed;

        if (holder != nullptr)
        {
            // Outside a dispatch this extra reference only spans the erase. During one it stays
            // with the dead place until updateListeners, while the registration's own reference is
            // still given back below.
            listener->retain();
            listener->setRegistered(false);
            dissociate(listener);
            if (_inDispatch == 0)
            {
                eraseOne(*holder, listener);
                listener->release();
            }
            else
            {
                markRemoved(listener);
            }
            setDirty(listenerID, holder == sceneGraph ? SCENE_GRAPH_PRIORITY : FIXED_PRIORITY);

            // Not reached during a dispatch, because the dead place still counts as an element.
            if (listeners->empty())
            {
                _priorityDirtyFlagMap.erase(listenerID);
                _listenerMap.erase(entry);
            }
            listener->release(); // the registration's reference
            return;
        }
    }

    // A queued listener is in no vector yet, so it can leave the queue at once, even in the middle
    // of a dispatch.
    auto queued = std::find(_toAddedListeners.begin(), _toAddedListeners.end(), listener);
    if (queued != _toAddedListeners.end())
    {
        listener->setRegistered(false);
        _toAddedListeners.erase(queued);
        listener->release();
    }
}

// Without a scene graph there are no children to visit, so the recursive operations then act on
// the given node alone.
template <class Visit>
void EventDispatcher::forEachChild(Node* node, Visit visit) const
{
    if (_sceneGraph == nullptr)
        return;
    for (Node* child : _sceneGraph->getChildren(node))
        visit(child);
}

void EventDispatcher::removeListenersForNode(Node* node, bool recursive)
{
    if (node == nullptr)
        return;
    // These containers are keyed by node pointer, so entries of a node that is being cleared must
    // not stay behind.
    _nodePriorityMap.erase(node);
    _dirtyNodes.erase(node);

    auto found = _nodeListenersMap.find(node);
    if (found != _nodeListenersMap.end())
    {
        // removeListener edits this list and finally erases it from the map, so the loop runs over
        // a copy.
        ListenerList copy = *found->second;
        for (EventListener* listener : copy)
            removeListener(listener);
    }

    // Listeners still waiting to be added belong to the node too. They are released only after the
    // scan, since a release may destroy a listener.
    ListenerList dropped;
    for (auto it = _toAddedListeners.begin(); it != _toAddedListeners.end();)
    {
        if ((*it)->getAssociatedNode() == node)
        {
            (*it)->setAssociatedNode(nullptr);
            (*it)->setRegistered(false);
            dropped.push_back(*it);
            it = _toAddedListeners.erase(it);
        }
        else
        {
            ++it;
        }
    }
    for (EventListener* listener : dropped)
        listener->release();

    if (recursive)
    {
        forEachChild(node, [this](Node* child) { removeListenersForNode(child, true); });
    }
}

// Outside a dispatch the vectors go at once and the references are given back last, when map and
// queue are settled. During a dispatch the places are only flagged and keep the registration's
// reference, which updateListeners releases.
void EventDispatcher::removeListenersForListenerID(const EventListener::ListenerID& listenerID)
{
    ListenerList released;
    auto entry = _listenerMap.find(listenerID);
    if (entry != _listenerMap.end())
    {
        EventListenerVector* listeners = entry->second.get();
        for (ListenerList* list : {listeners->getSceneGraphPriorityListeners(),
                                   listeners->getFixedPriorityListeners()})
        {
            if (list == nullptr)
                continue;
            for (EventListener* listener : *list)
            {
                // Already flagged: marking it twice would release it twice.
                if (listener->_removedInDispatch)
                    continue;
                listener->setRegistered(false);
                dissociate(listener);
                if (_inDispatch == 0)
                    released.push_back(listener);
                else
                    markRemoved(listener);
            }
        }
        _priorityDirtyFlagMap.erase(listenerID);
        if (_inDispatch == 0)
            _listenerMap.erase(entry); // deletes the vectors; the releases come below
    }

    for (auto it = _toAddedListeners.begin(); it != _toAddedListeners.end();)
    {
        if ((*it)->getListenerID() == listenerID)
        {
            (*it)->setRegistered(false);
            released.push_back(*it);
            it = _toAddedListeners.erase(it);
        }
        else
        {
            ++it;
        }
    }
    for (EventListener* listener : released)
        listener->release();
}

void EventDispatcher::removeAllListeners()
{
    bool internalMet = false;
    // The IDs are copied because removing listeners erases entries from the map being listed.
    std::vector<EventListener::ListenerID> ids;
    ids.reserve(_listenerMap.size());
    for (const auto& entry : _listenerMap)
        ids.push_back(entry.first);

    for (const EventListener::ListenerID& id : ids)
    {
        if (_internalCustomListenerIDs.count(id) != 0)
            internalMet = true;
        else
            removeListenersForListenerID(id);
    }
    // During a dispatch the vectors must stay, since some of them are still being walked.
    if (!internalMet && _inDispatch == 0)
        _listenerMap.clear();
}

void EventDispatcher::pauseListenersForNode(Node* node, bool recursive)
{
    auto found = _nodeListenersMap.find(node);
    if (found != _nodeListenersMap.end())
    {
        for (EventListener* listener : *found->second)
            listener->setPaused(true);
    }
    // Queued listeners are not in the node map yet, so the queue is searched as well; otherwise
    // they would miss the pause.
    for (EventListener* listener : _toAddedListeners)
    {
        if (listener->getAssociatedNode() == node)
            listener->setPaused(true);
    }
    if (recursive)
    {
        forEachChild(node, [this](Node* child) { pauseListenersForNode(child, true); });
    }
}

void EventDispatcher::resumeListenersForNode(Node* node, bool recursive)
{
    auto found = _nodeListenersMap.find(node);
    if (found != _nodeListenersMap.end())
    {
        for (EventListener* listener : *found->second)
            listener->setPaused(false);
    }
    for (EventListener* listener : _toAddedListeners)
    {
        if (listener->getAssociatedNode() == node)
            listener->setPaused(false);
    }
    // Marks the whole subtree for sorting, even when only this node is resumed.
    setDirtyForNode(node);
    if (recursive)
    {
        forEachChild(node, [this](Node* child) { resumeListenersForNode(child, true); });
    }
}

// Notes nodes instead of IDs, so repeated changes to one node cost a single entry until the next
// dispatch turns it into dirty bits.
void EventDispatcher::setDirtyForNode(Node* node)
{
    if (_nodeListenersMap.count(node) != 0)
        _dirtyNodes.insert(node);
    forEachChild(node, [this](Node* child) { setDirtyForNode(child); });
}

void EventDispatcher::setDirty(const EventListener::ListenerID& listenerID, std::uint32_t flag)
{
    _priorityDirtyFlagMap[listenerID] |= flag;
}

// Translates the noted nodes into IDs: every ID with a listener on such a node gets its scene
// graph part sorted again. Nodes that have lost their listeners since are passed over.
void EventDispatcher::updateDirtyFlagForSceneGraph()
{
    for (Node* node : _dirtyNodes)
    {
        auto found = _nodeListenersMap.find(node);
        if (found == _nodeListenersMap.end())
            continue;
        for (EventListener* listener : *found->second)
            setDirty(listener->getListenerID(), SCENE_GRAPH_PRIORITY);
    }
    _dirtyNodes.clear();
}

void EventDispatcher::sortListeners(const EventListener::ListenerID& listenerID)
{
    auto dirty = _priorityDirtyFlagMap.find(listenerID);
    if (dirty == _priorityDirtyFlagMap.end() || dirty->second == NONE)
        return;
    // Re-sorting a vector that an outer dispatch is walking would make it ask a listener
    // twice or skip one; the bits stay set for the next dispatch.
    auto walking = _walkingIDs.find(listenerID);
    if (walking != _walkingIDs.end() && walking->second > 0)
        return;

    std::uint32_t flags = dirty->second;
    // Cleared before sorting; the scene graph bit is set again below when no scene is running, so
    // that sort is put off rather than lost.
    dirty->second = NONE;
    if ((flags & FIXED_PRIORITY) != 0)
        sortEventListenersOfFixedPriority(listenerID);
    if ((flags & SCENE_GRAPH_PRIORITY) != 0)
    {
        Node* running = _sceneGraph != nullptr ? _sceneGraph->getRunningScene() : nullptr;
        if (running != nullptr)
            sortEventListenersOfSceneGraphPriority(listenerID, running);
        else
            _priorityDirtyFlagMap[listenerID] |= SCENE_GRAPH_PRIORITY;
    }
}

void EventDispatcher::sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID)
{
    EventListenerVector* listeners = findListeners(listenerID);
    if (listeners == nullptr)
        return;
    ListenerList* fixed = listeners->getFixedPriorityListeners();
    if (fixed == nullptr || fixed->empty())
        return;

    // Ascending and stable, so equal priorities keep their order of registration. Priorities 5,
    // -2, 1, -1 become -2, -1, 1, 5 and the index is 2: the first two are asked before the scene
    // graph listeners, the rest after them.
    std::stable_sort(fixed->begin(), fixed->end(), [](EventListener* a, EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    });
    std::ptrdiff_t index = 0;
    for (EventListener* listener : *fixed)
    {
        if (listener->getFixedPriority() >= 0)
            break;
        ++index;
    }
    listeners->setGt0Index(index);
}

// Numbers the nodes by a walk from the running scene, then sorts descending, so the node numbered
// last is asked first.
void EventDispatcher::sortEventListenersOfSceneGraphPriority(
    const EventListener::ListenerID& listenerID, Node* rootNode)
{
    EventListenerVector* listeners = findListeners(listenerID);
    if (listeners == nullptr)
        return;
    ListenerList* sceneGraph = listeners->getSceneGraphPriorityListeners();
    if (sceneGraph == nullptr || sceneGraph->empty())
        return;

    _nodePriorityIndex = 0;
    // Old numbers must go, or a node that has left the scene would keep its former place.
    _nodePriorityMap.clear();
    visitTarget(rootNode, true);

    // Look every key up once; a node the walk did not reach sorts last.
    std::vector<std::pair<int, EventListener*>> keyed;
    keyed.reserve(sceneGraph->size());
    // A missing node gets 0 from operator[], below the first real number, 1.
    for (EventListener* listener : *sceneGraph)
        keyed.emplace_back(_nodePriorityMap[listener->getAssociatedNode()], listener);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        (*sceneGraph)[i] = keyed[i].second;
}

// Only walked under a running scene, so with a scene graph.
void EventDispatcher::visitTarget(Node* node, bool isRootNode)
{
    // Children with negative local z come before the node and the others after it, so the child
    // list must hold the negative ones first. For P with children A (-1) and B (0), all at one
    // global z, the walk gives A, P, B, numbered 1, 2, 3; listeners are asked in the order B, P,
    // A.
    const Vector<Node*>& children = _sceneGraph->getChildren(node);
    std::size_t count = children.size();
    std::size_t i = 0;
    for (; i < count; ++i)
    {
        Node* child = children.at(i);
        if (_sceneGraph->getLocalZOrder(child) >= 0)
            break;
        visitTarget(child, false);
    }
    if (_nodeListenersMap.count(node) != 0)
        _globalZOrderNodeMap[_sceneGraph->getGlobalZOrder(node)].push_back(node);
    for (; i < count; ++i)
        visitTarget(children.at(i), false);

    // Only the outermost call numbers the nodes, once the whole tree has been collected.
    if (!isRootNode)
        return;
    std::vector<float> globalZOrders;
    globalZOrders.reserve(_globalZOrderNodeMap.size());
    for (const auto& entry : _globalZOrderNodeMap)
        globalZOrders.push_back(entry.first);
    // Global z outranks tree order: nodes walked as A (0), B (1), C (0) are numbered A 1, C 2, B
    // 3, so B is asked first.
    std::sort(globalZOrders.begin(), globalZOrders.end());
    for (float globalZOrder : globalZOrders)
    {
        for (Node* ordered : _globalZOrderNodeMap[globalZOrder])
            _nodePriorityMap[ordered] = ++_nodePriorityIndex;
    }
    _globalZOrderNodeMap.clear();
}

// The step returns true to end the walk. Disabled, paused and removed listeners are passed over
// without reaching it, and the state is read just before each call, so a callback can silence
// listeners further on.
template <class Step>
void EventDispatcher::dispatchEventToListeners(const EventListener::ListenerID& listenerID,
                                               Step step)
{
    EventListenerVector* listeners = findListeners(listenerID);
    if (listeners == nullptr)
        return;
    // Vectors never shrink or grow while any dispatch runs, so indices stay valid.
    ++_walkingIDs[listenerID];

    auto ask = [this, &step](EventListener* listener) {
        return listener->isEnabled() && !listener->isPaused() && isLive(listener) && step(listener);
    };
    ListenerList* fixed = listeners->getFixedPriorityListeners();
    ListenerList* sceneGraph = listeners->getSceneGraphPriorityListeners();
    bool stopped = false;
    std::size_t i = 0;
    if (fixed != nullptr)
    {
        std::size_t negatives =
            std::min(fixed->size(), static_cast<std::size_t>(listeners->getGt0Index()));
        for (; i < negatives && !stopped; ++i)
            stopped = ask((*fixed)[i]);
    }
    if (!stopped && sceneGraph != nullptr)
    {
        std::size_t count = sceneGraph->size();
        for (std::size_t j = 0; j < count && !stopped; ++j)
            stopped = ask((*sceneGraph)[j]);
    }
    if (!stopped && fixed != nullptr)
    {
        // Continues at the index where the negative priorities ended, so no fixed listener is
        // asked twice.
        for (; i < fixed->size() && !stopped; ++i)
            stopped = ask((*fixed)[i]);
    }

    // Looked up again, because nested dispatches add and erase entries of this map during the
    // walk.
    auto walking = _walkingIDs.find(listenerID);
    if (--walking->second == 0)
        _walkingIDs.erase(walking);
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_isEnabled || event == nullptr)
        return;

    // Must come before the sorting below, which looks only at the dirty bits.
    updateDirtyFlagForSceneGraph();
    ++_inDispatch;

    if (event->getType() == Event::Type::TOUCH)
    {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
    }
    else
    {
        const EventListener::ListenerID listenerID = listenerIdForEvent(event);
        sortListeners(listenerID);
        dispatchEventToListeners(listenerID, [event](EventListener* listener) {
            // Set before each callback, so the listener sees its own node as the target, or null
            // with a fixed priority.
            event->setCurrentTarget(listener->getAssociatedNode());
            if (listener->getOnEvent())
                listener->getOnEvent()(event);
            return event->isStopped();
        });
    }

    // Only the outermost dispatch compacts: inner ones would change vectors still being walked.
    if (_inDispatch == 1)
        updateListeners();
    // Lowered only after updateListeners, so a listener added by code that runs during the
    // clean-up is still queued.
    --_inDispatch;
}

// One-by-one listeners see the touches first, one at a time, and may swallow them; the all-at-once
// listeners then get what is left as a single list.
void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    sortListeners(EventListenerTouchOneByOne::LISTENER_ID);
    sortListeners(EventListenerTouchAllAtOnce::LISTENER_ID);

    EventListenerVector* oneByOne = findListeners(EventListenerTouchOneByOne::LISTENER_ID);
    EventListenerVector* allAtOnce = findListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    if (oneByOne == nullptr && allAtOnce == nullptr)
        return;

    // Swallowed touches need to be taken out only when both kinds of listener exist.
    const bool needsMutableSet = oneByOne != nullptr && allAtOnce != nullptr;
    const std::vector<Touch*> originalTouches = event->getTouches();
    std::vector<Touch*> mutableTouches = originalTouches;
    // Index of the current touch in mutableTouches. For touches A, B, C with B swallowed, it is 1
    // at B; erasing there leaves A, C and the cursor stays at 1, now on C.
    std::size_t cursor = 0;

    if (oneByOne != nullptr)
    {
        for (Touch* touch : originalTouches)
        {
            bool consumed = false;
            dispatchEventToListeners(EventListenerTouchOneByOne::LISTENER_ID, [&](EventListener* l) {
                auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
                event->setCurrentTarget(listener->getAssociatedNode());

                bool claimed = false;
                const EventTouch::EventCode code = event->getEventCode();
                if (code == EventTouch::EventCode::BEGAN)
                {
                    if (listener->onTouchBegan)
                    {
                        claimed = listener->onTouchBegan(touch, event);
                        // Remembered so that later moves and the end of this touch reach only
                        // listeners that claimed its beginning. One removed by its own callback
                        // records nothing.
                        if (claimed && isLive(listener))
                            listener->_claimedTouches.push_back(touch);
                    }
                }
                else if (std::find(listener->_claimedTouches.begin(), listener->_claimedTouches.end(),
                                   touch) != listener->_claimedTouches.end())
                {
                    claimed = true;
                    switch (code)
                    {
                    case EventTouch::EventCode::MOVED:
                        if (listener->onTouchMoved)
                            listener->onTouchMoved(touch, event);
                        break;
                    case EventTouch::EventCode::ENDED:
                    case EventTouch::EventCode::CANCELLED: {
                        auto& callback = code == EventTouch::EventCode::ENDED ? listener->onTouchEnded
                                                                              : listener->onTouchCancelled;
                        if (callback)
                            callback(touch, event);
                        if (isLive(listener))
                        {
                            // Found again: a nested dispatch may have ended the touch already.
                            auto& claimedTouches = listener->_claimedTouches;
                            auto it = std::find(claimedTouches.begin(), claimedTouches.end(), touch);
                            if (it != claimedTouches.end())
                                claimedTouches.erase(it);
                        }
                        break;
                    }
                    case EventTouch::EventCode::BEGAN:
                        break;
                    }
                }

                if (event->isStopped())
                    return true;
                // A listener removed by its own callback no longer swallows the touch, so others
                // still get it.
                if (claimed && isLive(listener) && listener->isConsumesTouches())
                {
                    if (needsMutableSet)
                        mutableTouches.erase(mutableTouches.begin() +
                                             static_cast<std::ptrdiff_t>(cursor));
                    consumed = true;
                    return true;
                }
                return false;
            });
            // Stopping the event drops the remaining touches and the all-at-once step as well.
            if (event->isStopped())
                return;
            if (!consumed)
                ++cursor;
        }
    }

    // When every touch has been swallowed, the all-at-once listeners are not called at all.
    if (allAtOnce != nullptr && !mutableTouches.empty())
    {
        dispatchEventToListeners(EventListenerTouchAllAtOnce::LISTENER_ID, [&](EventListener* l) {
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l);
            event->setCurrentTarget(listener->getAssociatedNode());
            // Points at the member of this listener that matches the event code; it may hold no
            // function, hence the test before the call.
            const EventListenerTouchAllAtOnce::TouchesCallback* callback = nullptr;
            switch (event->getEventCode())
            {
            case EventTouch::EventCode::BEGAN:
                callback = &listener->onTouchesBegan;
                break;
            case EventTouch::EventCode::MOVED:
                callback = &listener->onTouchesMoved;
                break;
            case EventTouch::EventCode::ENDED:
                callback = &listener->onTouchesEnded;
                break;
            case EventTouch::EventCode::CANCELLED:
                callback = &listener->onTouchesCancelled;
                break;
            }
            if (*callback)
                (*callback)(mutableTouches, event);
            return event->isStopped();
        });
    }
}

// Runs at the end of the outermost dispatch, when no vector is being walked: erases the dead
// places, drops empty vectors, then files the queued additions.
void EventDispatcher::updateListeners()
{
    ListenerList removed;
    removed.swap(_removedInDispatch);
    for (EventListener* listener : removed)
    {
        // Cleared first, so a listener that was added again during the dispatch counts as live
        // from here on.
        listener->_removedInDispatch = false;
        EventListenerVector* listeners = findListeners(listener->getListenerID());
        if (listeners != nullptr)
        {
            ListenerList* sceneGraph = listeners->getSceneGraphPriorityListeners();
            ListenerList* fixed = listeners->getFixedPriorityListeners();
            if (sceneGraph != nullptr && eraseOne(*sceneGraph, listener))
            {
                if (sceneGraph->empty())
                    listeners->clearSceneGraphListeners();
            }
            else if (fixed != nullptr && eraseOne(*fixed, listener))
            {
                if (fixed->empty())
                    listeners->clearFixedPriorityListeners();
            }
        }
        // Gives back the reference held for the dead place; it may be the last one, so the
        // listener is not used after it.
        listener->release();
    }

    for (auto it = _listenerMap.begin(); it != _listenerMap.end();)
    {
        if (it->second->empty())
        {
            _priorityDirtyFlagMap.erase(it->first);
            it = _listenerMap.erase(it);
        }
        else
        {
            ++it;
        }
    }

    ListenerList queued;
    queued.swap(_toAddedListeners);
    _toAddedListeners.reserve(50);
    // Additions follow the removals: a listener removed from priority 3 and added again for a node
    // would otherwise lose its new scene graph place, since that list is searched first.
    for (EventListener* listener : queued)
        forceAddListener(listener);
}

} // namespace engine
