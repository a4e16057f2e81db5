#pragma once

#include "base/Vector.h"
#include "math/Mat4.h"
#include "renderer/BlendFunc.h"
#include "scene/Node.h"

#include <string>

namespace editor {

class Armature;
class BaseData;
class BoneData;
class ColliderDetector;
class DisplayManager;
class FrameData;
class Tween;

// One bone of an armature. Its node parent is the armature; `getParentBone` is the bone it hangs
// from. Every update turns the tween data, the bone data, the node's own values and the parent
// bones into a transform in the armature's space.
class Bone : public engine::Node
{
public:
    // Null when init fails.
    static Bone* create(const std::string& name = "");

    ~Bone() override;

    void update(float dt) override;
    // The armature's world transform after the bone's.
    engine::Mat4 getNodeToWorldTransform() const override;
    // A bone always shows its parent's displayed colour and opacity.
    void updateDisplayedOpacity(std::uint8_t parentOpacity) override;
    void updateDisplayedColor(const engine::Color3B& parentColor) override;
    bool init() override { return init(""); }
    // The displayed colour times the tween colour, on the shown node.
    void updateColor() override;

    virtual bool init(const std::string& name);
    virtual void setTransformDirty(bool dirty) { _boneTransformDirty = dirty; }
    virtual bool isTransformDirty() const { return _boneTransformDirty; }
    virtual engine::Mat4 getNodeToArmatureTransform() const { return _worldTransform; }
    // The current slot's, or null.
    virtual ColliderDetector* getColliderDetector() const;
    // Retained; rebuilds the display list and takes the data's name and z order.
    virtual void setBoneData(BoneData* boneData);
    virtual BoneData* getBoneData() const { return _boneData; }
    // Takes the armature's animation, data version and parent bone; the armature must have data.
    virtual void setArmature(Armature* armature);
    virtual Armature* getArmature() const { return _armature; }
    // Retained.
    virtual void setChildArmature(Armature* armature);
    virtual Armature* getChildArmature() const { return _childArmature; }
    virtual DisplayManager* getDisplayManager() const { return _displayManager; }
    // Set: a movement that does not animate this bone leaves its display alone.
    virtual void setIgnoreMovementBoneData(bool ignore) { _ignoreMovementBoneData = ignore; }
    virtual bool isIgnoreMovementBoneData() const { return _ignoreMovementBoneData; }
    virtual bool getIgnoreMovementBoneData() const { return isIgnoreMovementBoneData(); }
    // Marks the blend dirty when it differs.
    virtual void setBlendFunc(const engine::BlendFunc& blendFunc);
    virtual const engine::BlendFunc& getBlendFunc() const { return _blendFunc; }
    virtual void setBlendDirty(bool dirty) { _blendDirty = dirty; }
    virtual bool isBlendDirty() const { return _blendDirty; }
    // The interpolated values, relative to the bone data from the combined version on.
    virtual FrameData* getTweenData() const { return _tweenData; }
    virtual BaseData* getWorldInfo() const { return _worldInfo; }

    // Kept once however often it is added.
    void addChildBone(Bone* child);
    void removeChildBone(Bone* child, bool recursion);
    void removeFromParentBone(bool recursion);
    void setParentBone(Bone* parent) { _parentBone = parent; }
    Bone* getParentBone() const { return _parentBone; }
    // Retained; not scene-graph children.
    const engine::Vector<Bone*>& getChildBones() const { return _childBones; }
    // Leaves the child's display as it is.
    void detachChildBone(Bone* child);
    Tween* getTween() const { return _tween; }
    void changeDisplayWithIndex(int index, bool force);
    engine::Node* getDisplayRenderNode() const;
    int getDisplayRenderNodeType() const;
    void updateZOrder();
    void applyParentTransform(Bone* parent);

protected:
    Bone() = default;

private:
    BoneData* _boneData = nullptr;         // retained
    Armature* _armature = nullptr;         // the owner
    Armature* _childArmature = nullptr;    // retained
    DisplayManager* _displayManager = nullptr; // owned
    bool _ignoreMovementBoneData = false;
    engine::BlendFunc _blendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    bool _blendDirty = false;
    Tween* _tween = nullptr;         // owned
    FrameData* _tweenData = nullptr; // owned
    Bone* _parentBone = nullptr;     // holds this bone among its child bones
    bool _boneTransformDirty = true;
    engine::Mat4 _worldTransform;
    BaseData* _worldInfo = nullptr; // owned
    // The parent bone of the armature when that armature is a child armature.
    Bone* _armatureParentBone = nullptr;
    float _dataVersion = 0.0f;
    engine::Vector<Bone*> _childBones;
};

} // namespace editor
