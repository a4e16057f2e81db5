/*
 * Keeps a bone's display slots and puts one slot's node in use at a time. Slots are filled from
 * the bone data, with child armatures left unbuilt. changeDisplayWithIndex turns an index into a
 * slot; setCurrentDecorativeDisplay then swaps colliders, builds a node still due, detaches the
 * old one and gives the new one the bone's colour and opacity. init comes first, because building
 * and swapping both use the bone.
 */
#include "editor/DisplayManager.h"

#include "editor/Armature.h"
#include "editor/Bone.h"
#include "editor/BoneData.h"
#include "editor/BoneDisplayFactory.h"
#include "editor/ColliderDetector.h"
#include "scene/Node.h"
#include "scene/ParticleSystemQuad.h"

namespace editor {

DisplayManager::~DisplayManager()
{
    // The shown node has its own reference from setCurrentDecorativeDisplay, so it outlives the
    // slots and can still be detached below.
    _decoDisplayList.clear();
    if (_displayRenderNode != nullptr)
    {
        _displayRenderNode->removeFromParentAndCleanup(true);
        engine::safeRelease(_displayRenderNode);
    }
}

bool DisplayManager::init(Bone* bone)
{
    // Stored before the slots are filled, because the factory is given _bone.
    _bone = bone;
    initDisplayList(bone->getBoneData());
    return true;
}

void DisplayManager::initDisplayList(BoneData* boneData)
{
    _decoDisplayList.clear();
    if (boneData == nullptr)
        return;
    for (DisplayData* displayData : boneData->displayDataList)
    {
        DecorativeDisplay* slot = DecorativeDisplay::create();
        slot->setDisplayData(displayData);
        // A child armature is a whole tree of its own: it is built when its slot is first shown.
        if (displayData->displayType != DISPLAY_ARMATURE)
        {
            BoneDisplayFactory::createDisplay(_bone, slot);
            slot->setDisplayMade();
        }
        _decoDisplayList.pushBack(slot);
    }
}

DecorativeDisplay* DisplayManager::getDecorativeDisplayByIndex(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= _decoDisplayList.size())
        return nullptr;
    return _decoDisplayList.at(static_cast<std::size_t>(index));
}

void DisplayManager::changeDisplayWithIndex(int index, bool force)
{
    _forceChangeDisplay = force;
    // With 3 slots, index 5 becomes -1, while a negative index is stored as given.
    if (static_cast<std::size_t>(index) >= _decoDisplayList.size() && index >= 0)
        index = -1;
    if (index == _displayIndex)
        return;

    _displayIndex = index;
    setCurrentDecorativeDisplay(index < 0 ? nullptr : _decoDisplayList.at(static_cast<std::size_t>(index)));
}

void DisplayManager::setCurrentDecorativeDisplay(DecorativeDisplay* display)
{
    // Off before on, so passing the current slot again leaves its collider active.
    if (_currentDecoDisplay != nullptr && _currentDecoDisplay->getColliderDetector() != nullptr)
        _currentDecoDisplay->getColliderDetector()->setActive(false);
    _currentDecoDisplay = display;
    if (display != nullptr && display->getColliderDetector() != nullptr)
        display->getColliderDetector()->setActive(true);
    if (display != nullptr && !display->isDisplayMade())
    {
        BoneDisplayFactory::createDisplay(_bone, display);
        display->setDisplayMade();
    }

    engine::Node* node = display != nullptr ? display->getDisplay() : nullptr;
    if (_displayRenderNode != nullptr)
    {
        // The bone's link to a child armature is cut before this reference to the armature is
        // given up.
        if (dynamic_cast<Armature*>(_displayRenderNode) != nullptr)
            _bone->setChildArmature(nullptr);
        _displayRenderNode->removeFromParentAndCleanup(true);
        engine::safeRelease(_displayRenderNode);
    }

    // Assigned before the null test, so the member doesn't keep pointing at the node just
    // released.
    _displayRenderNode = node;
    if (node == nullptr)
    {
        _displayType = DISPLAY_NONE;
        return;
    }

    if (auto* armature = dynamic_cast<Armature*>(node))
    {
        _bone->setChildArmature(armature);
        armature->setParentBone(_bone);
    }
    else if (auto* particles = dynamic_cast<engine::ParticleSystemQuad*>(node))
    {
        particles->resetSystem();
    }
    node->setColor(_bone->getDisplayedColor());
    node->setOpacity(_bone->getDisplayedOpacity());
    // Balanced by the release at the next swap or in the destructor.
    node->retain();
    // setVisible reaches only the shown node, so a node coming into use takes the current setting
    // here.
    node->setVisible(_visible);
    // A node can only have come from a slot, so display isn't null here. The kind is read from the
    // slot's data, not from the node's class, and containsPoint relies on it.
    _displayType = display->getDisplayData()->displayType;
}

void DisplayManager::setVisible(bool visible)
{
    if (_displayRenderNode == nullptr)
        return;
    _visible = visible;
    _displayRenderNode->setVisible(visible);
}

bool DisplayManager::containsPoint(const engine::Vec2& point) const
{
    if (!_visible || _displayIndex < 0 || _displayType != DISPLAY_SPRITE)
        return false;
    engine::Node* display = _currentDecoDisplay != nullptr ? _currentDecoDisplay->getDisplay() : nullptr;
    engine::Node* child = display != nullptr ? display->getChildByTag(0) : nullptr;
    if (child == nullptr)
        return false;
    // The test runs in the child's own space: for a child of 100 by 50, a local point (120, 10) is
    // outside.
    const engine::Vec2 local = child->convertToNodeSpace(point);
    const engine::Size& size = child->getContentSize();
    return engine::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local);
}

bool DisplayManager::containsPoint(float x, float y) const
{
    return containsPoint(engine::Vec2(x, y));
}

engine::Rect DisplayManager::getBoundingBox() const
{
    return _displayRenderNode != nullptr ? _displayRenderNode->getBoundingBox() : engine::Rect::ZERO;
}

} // namespace editor
