#pragma once

#include "base/Map.h"
#include "base/Vector.h"
#include "editor/Bone.h"
#include "math/Vec2.h"
#include "renderer/BlendFunc.h"
#include "scene/BlendProtocol.h"
#include "scene/Node.h"

#include <cstddef>
#include <string>

namespace editor {

class ArmatureAnimation;
class ArmatureData;

// The scene-graph node of a skeletal animation: bones built from the data registered under its
// name, played by its own animation. The bones are its children, but it draws their displays
// itself, in its own space; children that are no bones are visited as usual.
class Armature : public engine::Node, public engine::BlendProtocol
{
public:
    // Null when the registry lacks the armature's data or the data is inconsistent (see init).
    static Armature* create(const std::string& name = "");
    static Armature* create(const std::string& name, Bone* parentBone);

    ~Armature() override;

    // Nothing when the point is the current one.
    void setAnchorPoint(const engine::Vec2& point) override;
    using engine::Node::setAnchorPoint;
    // Without the offset of the bounding box.
    const engine::Vec2& getAnchorPointInPoints() const override { return _realAnchorPointInPoints; }
    void onEnter() override;
    void onExit() override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform,
              bool transformUpdated) override;
    using engine::Node::draw;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
               bool parentTransformUpdated) override;
    using engine::Node::visit;
    // Every bone's display box, in the parent's space.
    engine::Rect getBoundingBox() const override;
    void update(float dt) override;
    const engine::Mat4& getNodeToParentTransform() const override;
    bool init() override { return init(""); }

    // The empty name makes "new_armature" with empty data. False when the armature or animation
    // data of a name is missing, the animation has no movement, or a bone's parent is no bone data
    // of the armature, is its own ancestor or lies MAX_BONE_DEPTH bones above it.
    virtual bool init(const std::string& name);
    virtual bool init(const std::string& name, Bone* parentBone);
    // Under the parent of that name when the armature holds one; else a top bone.
    virtual void addBone(Bone* bone, const std::string& parentName);
    virtual Bone* getBone(const std::string& name) const;
    // The empty name detaches the bone from every parent and from the top bones.
    virtual void changeBoneParent(Bone* bone, const std::string& parentName);
    virtual void removeBone(Bone* bone, bool recursion);
    void setBlendFunc(const engine::BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const engine::BlendFunc& getBlendFunc() const override { return _blendFunc; }
    // Fits the content size to the bones and moves the anchor so the bones keep their places.
    virtual void updateOffsetPoint();
    // Takes ownership; the old animation is released.
    virtual void setAnimation(ArmatureAnimation* animation);
    virtual ArmatureAnimation* getAnimation() const { return _animation; }
    // The node's transform changed since the last update.
    virtual bool isArmatureTransformDirty() const { return _armatureTransformDirty; }
    // Draws at once, under the current model-view matrix.
    virtual void drawColliderOutlines();
    // The registry's; not retained.
    virtual void setArmatureData(ArmatureData* data) { _armatureData = data; }
    virtual ArmatureData* getArmatureData() const { return _armatureData; }
    // Every bone takes the new parent bone.
    virtual void setParentBone(Bone* parentBone);
    virtual Bone* getParentBone() const { return _parentBone; }
    virtual void setVersion(float version) { _version = version; }
    virtual float getVersion() const { return _version; }
    virtual void setBatchNode(engine::Node* batchNode) { _batchNode = batchNode; }
    virtual engine::Node* getBatchNode() const { return _batchNode; }

    // Whether one of this armature's bones may show the armature of that name: not when it
    // would show itself or an armature it is shown by, nest deeper than MAX_NESTING_DEPTH, or
    // bring the bones of the child armatures under the outermost one past MAX_NESTED_BONES.
    // Each refusal is logged; an admitted armature's bones count against the budget.
    bool admitChildArmature(const std::string& name);
    static constexpr int MAX_NESTING_DEPTH = 5;
    static constexpr std::size_t MAX_NESTED_BONES = 4096;
    // Bones update and build through their parents: an armature with a deeper chain is refused.
    static constexpr std::size_t MAX_BONE_DEPTH = 512;

    const engine::Map<std::string, Bone*>& getBoneMap() const { return _boneMap; }
    const engine::Vector<Bone*>& getTopBones() const { return _topBones; }

protected:
    Armature() = default;

    Bone* createBone(const std::string& name);

private:
    bool hasSoundBoneTree(const ArmatureData& data) const;
    void buildBones();
    void useEmptyData();

    ArmatureData* _armatureData = nullptr; // the registry's
    engine::Node* _batchNode = nullptr;
    Bone* _parentBone = nullptr; // of another armature, which shows this one
    float _version = 0.0f;
    mutable bool _armatureTransformDirty = true;
    engine::Map<std::string, Bone*> _boneMap;
    engine::Vector<Bone*> _topBones;
    engine::BlendFunc _blendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    engine::Vec2 _offsetPoint;
    engine::Vec2 _realAnchorPointInPoints;
    std::size_t _nestedBones = 0; // of the child armatures admitted under this outermost one
    ArmatureAnimation* _animation = nullptr; // owned
};

} // namespace editor
