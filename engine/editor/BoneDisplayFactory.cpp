/*
 * Creates the node for a display slot according to its display type, and keeps the shown node in
 * step with its bone. The create functions store the node in the DecorativeDisplay, and sprites
 * also get their anchor and collider from the registered texture data. Bone::update calls
 * updateDisplay once its matrix is ready; from there a child armature or particle system is
 * advanced and the collider is moved.
 */
#include "editor/BoneDisplayFactory.h"

#include "editor/Armature.h"
#include "editor/ArmatureDataManager.h"
#include "editor/ArmatureTransformMath.h"
#include "editor/Bone.h"
#include "editor/ColliderDetector.h"
#include "editor/DecorativeDisplay.h"
#include "editor/DisplayManager.h"
#include "editor/Skin.h"
#include "editor/SpriteDisplayData.h"
#include "math/AffineTransform.h"
#include "scene/ParticleSystemQuad.h"

namespace editor {
namespace BoneDisplayFactory {

namespace {

// Whatever extension the editor wrote, frames and texture data go by the bare name.
std::string withoutExtension(const std::string& name)
{
    // Cuts at the last dot only: "hand.left.png" becomes "hand.left".
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

void createDisplay(Bone* bone, DecorativeDisplay* display)
{
    switch (display->getDisplayData()->displayType)
    {
    case DISPLAY_SPRITE:
        createSpriteDisplay(bone, display);
        break;
    case DISPLAY_ARMATURE:
        createArmatureDisplay(bone, display);
        break;
    case DISPLAY_PARTICLE:
        createParticleDisplay(bone, display);
        break;
    default:
        break;
    }
}

void createSpriteDisplay(Bone* bone, DecorativeDisplay* display)
{
    const std::string& displayName = display->getDisplayData()->displayName;
    const std::string name = withoutExtension(displayName);
    // A display named "arm.psd" is looked up as the frame "arm.png"; an empty name gets a skin
    // without a frame.
    Skin* skin = name.empty() ? Skin::create() : Skin::createWithSpriteFrameName(name + ".png");
    display->setDisplay(skin);
    if (skin == nullptr)
        return;

    skin->setBone(bone);
    initSpriteDisplay(bone, display, displayName, skin);

    Armature* armature = bone->getArmature();
    if (armature == nullptr)
        return;
    const auto* spriteData = dynamic_cast<const SpriteDisplayData*>(display->getDisplayData());
    // From the combined version on a sprite display has its own skin transform. Older data, or a
    // display of another data class, uses the bone's.
    if (armature->getArmatureData()->dataVersion >= ArmatureData::VERSION_COMBINED && spriteData != nullptr)
        skin->setSkinData(spriteData->skinData);
    else
        skin->setSkinData(*bone->getBoneData());
}

void createArmatureDisplay(Bone* bone, DecorativeDisplay* display)
{
    const std::string& name = display->getDisplayData()->displayName;
    Armature* owner = bone->getArmature();
    // When the owner refuses the name, no armature is created and the slot's display is not set.
    if (owner != nullptr && !owner->admitChildArmature(name))
        return;
    display->setDisplay(Armature::create(name, bone));
}

void createParticleDisplay(Bone* bone, DecorativeDisplay* display)
{
    engine::ParticleSystemQuad* system =
        engine::ParticleSystemQuad::create(display->getDisplayData()->displayName);
    if (system == nullptr)
        return;
    system->removeFromParent();
    // cleanup stops the system's scheduled callbacks; updateParticleDisplay steps it from the
    // bone's update instead.
    system->cleanup();
    // The armature places it without holding it as a child.
    if (Armature* armature = bone->getArmature())
        system->setParent(armature);
    display->setDisplay(system);
}

void initSpriteDisplay(Bone* bone, DecorativeDisplay* display, const std::string& displayName,
                       Skin* skin)
{
    TextureData* textureData =
        ArmatureDataManager::getInstance()->getTextureData(withoutExtension(displayName));
    // Without texture data the skin keeps its default anchor and gets no collider.
    if (textureData == nullptr)
        return;
    skin->setAnchorPoint(engine::Vec2(textureData->pivotX, textureData->pivotY));
    if (textureData->contourDataList.empty())
        return;
    ColliderDetector* detector = ColliderDetector::create(bone);
    detector->addContourDataList(textureData->contourDataList);
    display->setColliderDetector(detector);
}

void updateDisplay(Bone* bone, float dt, bool dirty)
{
    engine::Node* node = bone->getDisplayRenderNode();
    if (node == nullptr)
        return;

    // Sprites are touched only when something moved, but child armatures and particle systems run
    // on every call, because they have their own time to advance.
    switch (bone->getDisplayRenderNodeType())
    {
    case DISPLAY_SPRITE:
        if (dirty)
            static_cast<Skin*>(node)->updateArmatureTransform();
        break;
    case DISPLAY_ARMATURE:
    {
        auto* armature = static_cast<Armature*>(node);
        armature->sortAllChildren();
        armature->update(dt);
        break;
    }
    case DISPLAY_PARTICLE:
        updateParticleDisplay(bone, node, dt);
        break;
    default:
    {
        const engine::Mat4 transform = bone->getNodeToArmatureTransform();
        node->setAdditionalTransform(&transform);
        break;
    }
    }

    if (!dirty)
        return;
    DecorativeDisplay* current = bone->getDisplayManager()->getCurrentDecorativeDisplay();
    ColliderDetector* detector = current != nullptr ? current->getColliderDetector() : nullptr;
    if (detector == nullptr)
        return;
    engine::Mat4 transform = node->getNodeToParentTransform();
    // The collider's origin is the node's anchor point, not its corner: an unrotated, unscaled
    // node at offset (10, 20) with its anchor at (50, 25) puts it at (60, 45).
    const engine::Vec2 anchor = engine::pointApplyTransform(node->getAnchorPointInPoints(), transform);
    transform.m[12] = anchor.x;
    transform.m[13] = anchor.y;
    // The armature's transform is applied last, which takes the collider from the armature's space
    // into that of the armature's parent.
    detector->updateTransform(
        engine::transformConcat(bone->getArmature()->getNodeToParentTransform(), transform));
}

void updateParticleDisplay(Bone* bone, engine::Node* particleSystem, float dt)
{
    // The matrix is split into fields because the system is placed by position and scale; the
    // skews are not passed on.
    BaseData values;
    ArmatureTransformMath::matrixToNode(bone->getNodeToArmatureTransform(), &values);
    particleSystem->setPosition(values.x, values.y);
    particleSystem->setScaleX(values.scaleX);
    particleSystem->setScaleY(values.scaleY);
    particleSystem->update(dt);
}

} // namespace BoneDisplayFactory
} // namespace editor
