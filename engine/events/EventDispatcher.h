#pragma once

#include "base/Ref.h"
#include "events/EventListener.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Event;
class EventSceneGraph;
class EventTouch;
class Node;

// Delivers events to listeners: negative fixed priorities first, then listeners bound to
// nodes (the node drawn on top first), then positive fixed priorities.
class EventDispatcher : public Ref
{
public:
    // A dispatcher starts disabled; the director switches it on once the view exists.
    EventDispatcher();
    ~EventDispatcher() override;

    // Without one, nodes have no children and do not run, and listeners bound to nodes keep
    // their order until a scene runs. The graph outlives the dispatcher.
    void setSceneGraph(const EventSceneGraph* graph) { _sceneGraph = graph; }

    // Both refuse, with no effect, a null listener, one already registered and one without the
    // callbacks it needs; a fixed priority of 0 (it means "bound to a node") is refused too.
    void addListenerForNode(EventListener* listener, Node* node);
    void addListenerWithFixedPriority(EventListener* listener, int fixedPriority);

    // Null or unregistered listeners are ignored.
    void removeListener(EventListener* listener);
    void removeListenersForNode(Node* node, bool recursive = false);
    void removeListenersForListenerID(const EventListener::ListenerID& listenerID);
    void removeAllListeners();

    void pauseListenersForNode(Node* node, bool recursive = false);
    void resumeListenersForNode(Node* node, bool recursive = false);
    // The node's local or global z order changed: re-sort its listeners before the next event.
    void setDirtyForNode(Node* node);

    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    // The event stays the caller's.
    void dispatchEvent(Event* event);

private:
    enum DirtyFlag : std::uint32_t
    {
        NONE = 0,
        FIXED_PRIORITY = 1,
        SCENE_GRAPH_PRIORITY = 2,
    };
    using ListenerList = std::vector<EventListener*>;

    class EventListenerVector
    {
    public:
        std::size_t size() const;
        bool empty() const;
        void pushBack(EventListener* listener);
        void clearSceneGraphListeners() { _sceneGraphListeners.reset(); }
        void clearFixedPriorityListeners() { _fixedListeners.reset(); }
        ListenerList* getFixedPriorityListeners() const { return _fixedListeners.get(); }
        ListenerList* getSceneGraphPriorityListeners() const { return _sceneGraphListeners.get(); }
        std::ptrdiff_t getGt0Index() const { return _gt0Index; }
        void setGt0Index(std::ptrdiff_t index) { _gt0Index = index; }

    private:
        std::unique_ptr<ListenerList> _fixedListeners;
        std::unique_ptr<ListenerList> _sceneGraphListeners;
        std::ptrdiff_t _gt0Index = 0;
    };

    void addListener(EventListener* listener);
    void forceAddListener(EventListener* listener);
    EventListenerVector* findListeners(const EventListener::ListenerID& listenerID) const;
    void markRemoved(EventListener* listener);
    void dissociate(EventListener* listener);

    void updateDirtyFlagForSceneGraph();
    void setDirty(const EventListener::ListenerID& listenerID, std::uint32_t flag);
    void sortListeners(const EventListener::ListenerID& listenerID);
    void sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID);
    void sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID,
                                                Node* rootNode);
    void visitTarget(Node* node, bool isRootNode);
    template <class Visit>
    void forEachChild(Node* node, Visit visit) const;

    template <class Step>
    void dispatchEventToListeners(const EventListener::ListenerID& listenerID, Step step);
    void dispatchTouchEvent(EventTouch* event);
    void updateListeners();
    bool isLive(const EventListener* listener) const;

    std::unordered_map<EventListener::ListenerID, std::unique_ptr<EventListenerVector>> _listenerMap;
    std::unordered_map<EventListener::ListenerID, std::uint32_t> _priorityDirtyFlagMap;
    std::unordered_map<Node*, std::unique_ptr<ListenerList>> _nodeListenersMap;
    std::unordered_map<Node*, int> _nodePriorityMap;
    std::unordered_map<float, std::vector<Node*>> _globalZOrderNodeMap;
    ListenerList _toAddedListeners;
    std::set<Node*> _dirtyNodes;
    const EventSceneGraph* _sceneGraph = nullptr;
    int _inDispatch = 0;
    bool _isEnabled = false;
    int _nodePriorityIndex = 0;
    std::set<EventListener::ListenerID> _internalCustomListenerIDs;

    // Listeners removed while a dispatch ran; they leave their vectors when the outermost
    // dispatch ends, so that no walk in progress sees its vector shrink.
    ListenerList _removedInDispatch;
    // Ids whose vectors are being walked; their re-sort waits until the walks end.
    std::unordered_map<EventListener::ListenerID, int> _walkingIDs;
};

} // namespace engine
