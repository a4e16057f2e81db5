/*
 * Combines a bone's tween values, its bone data and the node's own offsets into a transform in the
 * armature's space, and refreshes the shown node from it. init builds the tween, the display
 * manager and the records, setBoneData and setArmature supply the data and its version, and update
 * recalculates when the dirty flag is set. Child bones are updated from inside their parent's
 * update, because they read its world record, matrix and dirty flag. Colour goes a separate way,
 * through updateColor.
 */
#include "editor/Bone.h"

#include "editor/Armature.h"
#include "editor/ArmatureAnimation.h"
#include "editor/ArmatureData.h"
#include "editor/ArmatureTransformMath.h"
#include "editor/BoneData.h"
#include "editor/BoneDisplayFactory.h"
#include "editor/DecorativeDisplay.h"
#include "editor/DisplayManager.h"
#include "editor/FrameData.h"
#include "editor/Tween.h"
#include "math/AffineTransform.h"

#include <algorithm>
#include <new>

namespace editor {

namespace {

std::uint8_t toChannel(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

Bone* Bone::create(const std::string& name)
{
    auto* bone = new (std::nothrow) Bone();
    if (bone != nullptr && bone->init(name))
    {
        bone->autorelease();
        return bone;
    }
    delete bone;
    return nullptr;
}

Bone::~Bone()
{
    // The armature and the parent bones are not released here, because the bone holds them as
    // plain pointers.
    engine::safeRelease(_tweenData);
    engine::safeRelease(_tween);
    engine::safeRelease(_displayManager);
    engine::safeRelease(_worldInfo);
    engine::safeRelease(_boneData);
    engine::safeRelease(_childArmature);
}

bool Bone::init(const std::string& name)
{
    setName(name);
    // Releasing first lets init run again on the same bone without leaking the earlier objects.
    // Those made below come with the one reference the destructor gives back.
    engine::safeRelease(_tweenData);
    engine::safeRelease(_tween);
    engine::safeRelease(_displayManager);
    engine::safeRelease(_worldInfo);
    engine::safeRelease(_boneData);

    _tweenData = new FrameData();
    _tween = new Tween();
    _tween->init(this);
    _displayManager = new DisplayManager();
    _displayManager->init(this);
    _worldInfo = new BaseData();
    _boneData = new BoneData();
    return true;
}

void Bone::setBoneData(BoneData* boneData)
{
    ENGINE_ASSERT(boneData != nullptr && "a bone needs its bone data");
    if (boneData != _boneData)
    {
        // Retained before the release, in case the old data holds the last other reference to the
        // new.
        boneData->retain();
        engine::safeRelease(_boneData);
        _boneData = boneData;
    }
    setName(boneData->name);
    setLocalZOrderDirect(boneData->zOrder);
    // Runs even when the same data object is passed again, so a changed display list can be taken
    // up that way.
    _displayManager->initDisplayList(boneData);
}

void Bone::setArmature(Armature* armature)
{
    _armature = armature;
    if (armature == nullptr)
    {
        _armatureParentBone = nullptr;
        return;
    }
    _tween->setAnimation(armature->getAnimation());
    if (ArmatureData* data = armature->getArmatureData())
        _dataVersion = data->dataVersion;
    // Copied once: a later change of the armature's parent bone reaches this bone only through
    // another call.
    _armatureParentBone = armature->getParentBone();
}

void Bone::setChildArmature(Armature* armature)
{
    if (armature == _childArmature)
        return;
    // The child must forget this bone before the release below, which may destroy it.
    if (armature == nullptr && _childArmature != nullptr)
        _childArmature->setParentBone(nullptr);
    engine::safeRetain(armature);
    engine::safeRelease(_childArmature);
    _childArmature = armature;
}

void Bone::setBlendFunc(const engine::BlendFunc& blendFunc)
{
    if (blendFunc == _blendFunc)
        return;
    _blendFunc = blendFunc;
    _blendDirty = true;
}

ColliderDetector* Bone::getColliderDetector() const
{
    DecorativeDisplay* current = _displayManager->getCurrentDecorativeDisplay();
    return current != nullptr ? current->getColliderDetector() : nullptr;
}

void Bone::addChildBone(Bone* child)
{
    ENGINE_ASSERT(child != nullptr && child != this);
    if (_childBones.empty())
        _childBones.reserve(4);
    if (_childBones.contains(child))
        return;
    _childBones.pushBack(child);
    child->setParentBone(this);
}

void Bone::removeChildBone(Bone* child, bool recursion)
{
    if (!_childBones.contains(child))
        return;
    if (recursion)
    {
        // Iterates over a copy, because each recursive call erases from the child's own list.
        const engine::Vector<Bone*> grandchildren(child->_childBones);
        for (Bone* grandchild : grandchildren)
            child->removeChildBone(grandchild, true);
    }
    child->setParentBone(nullptr);
    child->getDisplayManager()->setCurrentDecorativeDisplay(nullptr);
    // Erased last: the list may hold the last reference to the child, which the lines above still
    // use.
    _childBones.eraseObject(child);
}

void Bone::detachChildBone(Bone* child)
{
    if (!_childBones.contains(child))
        return;
    child->setParentBone(nullptr);
    _childBones.eraseObject(child);
}

void Bone::removeFromParentBone(bool recursion)
{
    if (_parentBone != nullptr)
        _parentBone->removeChildBone(this, recursion);
}

void Bone::changeDisplayWithIndex(int index, bool force)
{
    _displayManager->changeDisplayWithIndex(index, force);
}

engine::Node* Bone::getDisplayRenderNode() const
{
    return _displayManager->getDisplayRenderNode();
}

int Bone::getDisplayRenderNodeType() const
{
    return _displayManager->getDisplayRenderNodeType();
}

void Bone::update(float dt)
{
    // The parent's flag is still set at this point, because it clears the flag only after updating
    // its child bones. A child armature likewise runs from updateDisplay, before the bone showing
    // it clears its flag.
    if (_parentBone != nullptr)
        _boneTransformDirty = _boneTransformDirty || _parentBone->isTransformDirty();
    if (_armatureParentBone != nullptr && !_boneTransformDirty)
        _boneTransformDirty = _armatureParentBone->isTransformDirty();

    if (_boneTransformDirty)
    {
        _worldInfo->copy(_tweenData);
        // Added into the world values, never into the tween data: a bone that is dirty without a
        // new interpolation (a held key frame under a moving parent) must not add it twice.
        if (_dataVersion >= ArmatureData::VERSION_COMBINED)
        {
            ArmatureTransformMath::addNode(_worldInfo, *_boneData);
            // Both records carry a full scale, so their sum is one too high: a tween scale of 1.2
            // and a data scale of 0.9 give 2.1, then 1.1.
            _worldInfo->scaleX -= 1.0f;
            _worldInfo->scaleY -= 1.0f;
        }
        _worldInfo->x += _position.x;
        _worldInfo->y += _position.y;
        _worldInfo->scaleX *= _scaleX;
        _worldInfo->scaleY *= _scaleY;
        _worldInfo->skewX += _skewX + _rotationX;
        // The rotation is subtracted here and added to skewX, in keeping with skewX = -skewY for a
        // plain rotation.
        _worldInfo->skewY += _skewY - _rotationY;

        // A bone with a parent bone skips the armature's parent bone, whose transform already
        // reaches it through the top bone.
        if (_parentBone != nullptr)
            applyParentTransform(_parentBone);
        else if (_armatureParentBone != nullptr)
            applyParentTransform(_armatureParentBone);

        ArmatureTransformMath::nodeToMatrix(*_worldInfo, &_worldTransform);
        if (_armatureParentBone != nullptr && _armature != nullptr)
            _worldTransform = engine::transformConcat(_worldTransform,
                                                      _armature->getNodeToParentTransform());
    }

    // A moved armature refreshes the display even when the bone itself is still, because the
    // collider's transform includes the armature's.
    const bool armatureDirty = _armature != nullptr && _armature->isArmatureTransformDirty();
    BoneDisplayFactory::updateDisplay(this, dt, _boneTransformDirty || armatureDirty);

    for (std::size_t i = 0; i < _childBones.size(); ++i)
        _childBones.at(i)->update(dt);

    _boneTransformDirty = false;
}

void Bone::applyParentTransform(Bone* parent)
{
    // The parent's matrix turns and scales the child's position, then the parent's position is
    // added: under a parent at (10, 0) with scale 2 and no skew, (3, 4) becomes (16, 8). Scales
    // multiply and skews add up, so the world record stays in separate fields instead of being
    // read back from a matrix.
    const float* m = parent->_worldTransform.m;
    const BaseData* parentInfo = parent->_worldInfo;
    const float x = _worldInfo->x;
    const float y = _worldInfo->y;
    _worldInfo->x = x * m[0] + y * m[4] + parentInfo->x;
    _worldInfo->y = x * m[1] + y * m[5] + parentInfo->y;
    _worldInfo->scaleX *= parentInfo->scaleX;
    _worldInfo->scaleY *= parentInfo->scaleY;
    _worldInfo->skewX += parentInfo->skewX;
    _worldInfo->skewY += parentInfo->skewY;
}

void Bone::updateZOrder()
{
    // From the combined version on the tween value is an offset: tween 2 and data 5 give 7, where
    // older data gives 2.
    int zOrder = _tweenData->zOrder;
    if (_dataVersion >= ArmatureData::VERSION_COMBINED)
        zOrder += _boneData->zOrder;
    setLocalZOrder(zOrder);
}

engine::Mat4 Bone::getNodeToWorldTransform() const
{
    // The bone's transform is applied first, in the armature's space.
    if (_armature == nullptr)
        return _worldTransform;
    return engine::transformConcat(_armature->getNodeToWorldTransform(), _worldTransform);
}

void Bone::updateDisplayedOpacity(std::uint8_t parentOpacity)
{
    // Overwrites an opacity set on the bone itself; the tween data's alpha is what fades the shown
    // node, in updateColor.
    _realOpacity = 255;
    Node::updateDisplayedOpacity(parentOpacity);
}

void Bone::updateDisplayedColor(const engine::Color3B& parentColor)
{
    _realColor = engine::Color3B::WHITE;
    Node::updateDisplayedColor(parentColor);
}

void Bone::updateColor()
{
    // The display manager is null until init has made it.
    engine::Node* display = _displayManager != nullptr ? _displayManager->getDisplayRenderNode() : nullptr;
    if (display == nullptr)
        return;
    // Tween channels can leave 0..255 under overshooting curves; they are clamped, not wrapped.
    display->setColor(engine::Color3B(toChannel(_displayedColor.r * _tweenData->r / 255),
                                      toChannel(_displayedColor.g * _tweenData->g / 255),
                                      toChannel(_displayedColor.b * _tweenData->b / 255)));
    // Multiplied before dividing, since this is integer arithmetic: opacity 200 with tween alpha
    // 128 gives 25600 / 255 = 100.
    display->setOpacity(toChannel(_displayedOpacity * _tweenData->a / 255));
}

} // namespace editor
