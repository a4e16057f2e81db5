#pragma once

#include "scene/Node.h"

namespace engine {

// A node with a second list of children for a composite widget's own parts; the ordinary child
// operations never touch that list.
class ProtectedNode : public Node
{
public:
    static ProtectedNode* create();

    ~ProtectedNode() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;
    // Negative ordinary, negative protected, the node, the other protected, the other ordinary.
    void visit(Renderer* renderer, const Mat4& parentTransform, bool parentTransformUpdated) override;
    using Node::visit;
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void disableCascadeColor() override;

    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, std::int32_t localZOrder);
    virtual void addProtectedChild(Node* child, std::int32_t localZOrder, std::int32_t tag);
    virtual Node* getProtectedChildByTag(std::int32_t tag) const;
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeProtectedChildByTag(std::int32_t tag, bool cleanup = true);
    virtual void removeAllProtectedChildren();
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    virtual void reorderProtectedChild(Node* child, std::int32_t localZOrder);
    virtual void sortAllProtectedChildren();

    const Vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

protected:
    ProtectedNode() = default;

    Vector<Node*> _protectedChildren;
    bool _reorderProtectedChildDirty = false;
};

} // namespace engine
