#pragma once

#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Mat4.h"

namespace editor {

class Bone;
class ColliderBody;
class ContourData;

// The collision outlines of one display slot. Active exactly while its slot is the bone's
// current one; only an active detector follows the bone.
class ColliderDetector : public engine::Ref
{
public:
    static ColliderDetector* create(Bone* bone);

    ColliderDetector() = default;
    ~ColliderDetector() override = default;

    virtual bool init();
    virtual bool init(Bone* bone);
    virtual void setBone(Bone* bone) { _bone = bone; }
    virtual Bone* getBone() const { return _bone; }

    void addContourData(ContourData* contourData);
    void addContourDataList(const engine::Vector<ContourData*>& contourDataList);
    void setActive(bool active) { _active = active; }
    bool isActive() const { return _active; }
    const engine::Vector<ColliderBody*>& getColliderBodyList() const { return _colliderBodyList; }
    // Every body's contour through `transform`; nothing while inactive.
    void updateTransform(const engine::Mat4& transform);

private:
    engine::Vector<ColliderBody*> _colliderBodyList;
    Bone* _bone = nullptr; // the owner of the slot
    bool _active = false;
};

} // namespace editor
