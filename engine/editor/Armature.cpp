/*
 * Builds a tree of bones from named armature and animation data, moves it on each update and draws
 * what the bones show. init checks the data before it builds any bone, then runs one update and
 * measures the displays for the content size and anchor. addBone enters a bone in _boneMap and
 * among the node's children, and in _topBones when it has no parent bone; update goes through the
 * top bones, drawing and measuring through the children. An armature can itself be a bone's
 * display, and admitChildArmature limits such nesting.
 */
#include "editor/Armature.h"

#include "base/Log.h"
#include "editor/AnimationData.h"
#include "editor/ArmatureAnimation.h"
#include "editor/ArmatureData.h"
#include "editor/ArmatureDataManager.h"
#include "editor/ColliderBody.h"
#include "editor/ColliderDetector.h"
#include "editor/DisplayManager.h"
#include "editor/FrameData.h"
#include "editor/Skin.h"
#include "math/AffineTransform.h"
#include "renderer/GLProgramState.h"
#include "scene/DrawPrimitives.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <vector>

namespace editor {

namespace {

const char* const EMPTY_ARMATURE_NAME = "new_armature";
const char* const ARMATURE_PROGRAM = "ShaderPositionTextureColor";

} // namespace

Armature* Armature::create(const std::string& name)
{
    auto* armature = new (std::nothrow) Armature();
    if (armature != nullptr && armature->init(name))
    {
        armature->autorelease();
        return armature;
    }
    delete armature;
    return nullptr;
}

Armature* Armature::create(const std::string& name, Bone* parentBone)
{
    auto* armature = new (std::nothrow) Armature();
    if (armature != nullptr && armature->init(name, parentBone))
    {
        armature->autorelease();
        return armature;
    }
    delete armature;
    return nullptr;
}

Armature::~Armature()
{
    // Particle displays point at the armature as their parent without being its children.
    for (auto& entry : _boneMap)
        for (DecorativeDisplay* slot : entry.second->getDisplayManager()->getDecorativeDisplayList())
            if (slot->getDisplay() != nullptr && slot->getDisplay()->getParent() == this)
                slot->getDisplay()->setParent(nullptr);
    _boneMap.clear();
    _topBones.clear();
    engine::safeRelease(_animation);
}

bool Armature::init(const std::string& name, Bone* parentBone)
{
    // Stored first, since init(name) already builds bones and sets displays, and
    // admitChildArmature climbs through parent bones to the armatures around this one.
    _parentBone = parentBone;
    return init(name);
}

bool Armature::init(const std::string& name)
{
    // Children, animation and bone lists are dropped first, so a repeated init starts afresh
    // instead of adding to the old bones.
    removeAllChildren();
    engine::safeRelease(_animation);
    _animation = new ArmatureAnimation();
    _animation->init(this);
    _boneMap.clear();
    _topBones.clear();
    _blendFunc = engine::BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    setName(name);

    if (name.empty())
    {
        useEmptyData();
    }
    else
    {
        ArmatureDataManager* manager = ArmatureDataManager::getInstance();
        ArmatureData* armatureData = manager->getArmatureData(name);
        AnimationData* animationData = manager->getAnimationData(name);
        if (armatureData == nullptr || animationData == nullptr)
        {
            engine::log("Armature::init: no armature or animation data named '%s'", name.c_str());
            return false;
        }
        // buildBones takes the front of movementNames, which needs at least one entry.
        if (animationData->movementNames.empty())
        {
            engine::log("Armature::init: the animation of '%s' has no movement", name.c_str());
            return false;
        }
        if (!hasSoundBoneTree(*armatureData))
            return false;

        // buildBones reads the movements through _animation and the bones through _armatureData,
        // so both are set before it.
        _animation->setAnimationData(animationData);
        _armatureData = armatureData;
        buildBones();
        // An update of no time runs the bones once before updateOffsetPoint measures their
        // displays.
        update(0.0f);
        updateOffsetPoint();
    }

    setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(ARMATURE_PROGRAM));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Gives an unnamed armature data without bones or movements under one shared name; the first such
// armature registers it and later ones reuse it.
void Armature::useEmptyData()
{
    setName(EMPTY_ARMATURE_NAME);
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // Another empty armature may point at the registered data: replacing it would free that.
    ArmatureData* armatureData = manager->getArmatureData(EMPTY_ARMATURE_NAME);
    AnimationData* animationData = manager->getAnimationData(EMPTY_ARMATURE_NAME);
    if (armatureData == nullptr)
    {
        armatureData = new ArmatureData();
        armatureData->name = EMPTY_ARMATURE_NAME;
        manager->addArmatureData(EMPTY_ARMATURE_NAME, armatureData, "");
        armatureData->release();
    }
    if (animationData == nullptr)
    {
        animationData = new AnimationData();
        animationData->name = EMPTY_ARMATURE_NAME;
        manager->addAnimationData(EMPTY_ARMATURE_NAME, animationData, "");
        animationData->release();
    }
    _armatureData = armatureData;
    _animation->setAnimationData(animationData);
}

// A chain of hand, arm and body is walked upwards and numbered backwards: body 1, arm 2, hand 3. A
// finger under the hand then stops at the known 3 and becomes 4. A bone met while its entry is
// still 0 closes a cycle.
bool Armature::hasSoundBoneTree(const ArmatureData& data) const
{
    // Bones are built parents first; a missing parent or a cycle would never end. One pass: each
    // bone's depth is known once its chain has been walked, so no bone is walked twice.
    std::unordered_map<const BoneData*, std::size_t> depths; // 0 while on the chain being walked
    std::vector<const BoneData*> chain;
    for (auto& entry : data.boneDataDic)
    {
        chain.clear();
        std::size_t depth = 0;
        for (const BoneData* boneData = entry.second;;)
        {
            const auto known = depths.find(boneData);
            if (known != depths.end())
            {
                if (known->second == 0)
                {
                    engine::log("Armature::init: bone '%s' of '%s' is its own ancestor",
                                boneData->name.c_str(), getName().c_str());
                    return false;
                }
                depth = known->second;
                break;
            }
            depths.emplace(boneData, 0);
            chain.push_back(boneData);
            if (boneData->parentName.empty())
                break;
            const BoneData* parent = data.getBoneData(boneData->parentName);
            if (parent == nullptr)
            {
                engine::log("Armature::init: bone '%s' of '%s' names the unknown parent '%s'",
                            boneData->name.c_str(), getName().c_str(), boneData->parentName.c_str());
                return false;
            }
            boneData = parent;
        }
        // Replaces every 0 of this chain before the next walk, which would otherwise take a
        // finished bone for its own ancestor.
        for (auto bone = chain.rbegin(); bone != chain.rend(); ++bone)
            depths[*bone] = ++depth;
        // A depth equal to the limit passes. The limit also bounds how deep createBone calls
        // itself.
        if (depth > MAX_BONE_DEPTH)
        {
            engine::log("Armature::init: bone '%s' of '%s' lies deeper than %zu bones",
                        entry.first.c_str(), getName().c_str(), MAX_BONE_DEPTH);
            return false;
        }
    }
    return true;
}

// Decides whether a bone of this armature may show the armature called `name`. The walk climbs
// through parent bones to the outermost armature and refuses a name already on the way, which
// would nest without end. Success also adds the child's bones to the count, so a repeated call
// counts them again.
bool Armature::admitChildArmature(const std::string& name)
{
    Armature* outermost = this;
    int depth = 1;
    for (Armature* shower = this; shower != nullptr;)
    {
        if (shower->getName() == name)
        {
            engine::log("Armature: '%s' would show itself through '%s'; the display is left empty",
                        name.c_str(), getName().c_str());
            return false;
        }
        outermost = shower;
        Bone* parentBone = shower->getParentBone();
        shower = parentBone != nullptr ? parentBone->getArmature() : nullptr;
        if (shower != nullptr)
            ++depth;
    }
    // depth counts this armature and those around it, and the child would be one more: at a depth
    // of 3 the child is the fourth, which a limit of 3 refuses and a limit of 4 allows.
    if (depth >= MAX_NESTING_DEPTH)
    {
        engine::log("Armature: '%s' in '%s' nests armatures deeper than %d; the display is left empty",
                    name.c_str(), getName().c_str(), MAX_NESTING_DEPTH);
        return false;
    }
    const ArmatureData* data = ArmatureDataManager::getInstance()->getArmatureData(name);
    const std::size_t bones = data != nullptr ? data->boneDataDic.size() : 0;
    // The outermost armature holds one count for the whole nest, raised only after this test.
    // Subtracting from the limit avoids the wrap that adding two unsigned sizes could cause.
    if (bones > MAX_NESTED_BONES - outermost->_nestedBones)
    {
        engine::log("Armature: '%s' in '%s' would pass %zu bones of child armatures; the display is "
                    "left empty",
                    name.c_str(), outermost->getName().c_str(), MAX_NESTED_BONES);
        return false;
    }
    outermost->_nestedBones += bones;
    return true;
}

// Each bone starts with the tween data and display of its first key frame in the first listed
// movement; a bone without frames there keeps the display index -1 from createBone.
void Armature::buildBones()
{
    const AnimationData* animationData = _animation->getAnimationData();
    const MovementData* firstMovement = animationData->getMovement(animationData->movementNames.front());
    for (auto& entry : _armatureData->boneDataDic)
    {
        Bone* bone = createBone(entry.first);
        if (firstMovement == nullptr)
            continue;
        const MovementBoneData* boneMovement = firstMovement->getMovementBoneData(entry.first);
        if (boneMovement == nullptr || boneMovement->frameList.empty())
            continue;
        const FrameData* frame = boneMovement->frameList.at(0);
        bone->getTweenData()->copy(frame);
        bone->changeDisplayWithIndex(frame->displayIndex, false);
    }
}

// Makes missing ancestors first by calling itself with the parent's name, because addBone looks
// the parent up in _boneMap. The calls come to an end because hasSoundBoneTree has ruled out
// cycles and unknown parents.
Bone* Armature::createBone(const std::string& name)
{
    if (Bone* existing = getBone(name))
        return existing;

    BoneData* boneData = _armatureData->getBoneData(name);
    ENGINE_ASSERT(boneData != nullptr && "bone trees are checked by init");
    Bone* bone = nullptr;
    if (!boneData->parentName.empty())
    {
        createBone(boneData->parentName);
        bone = Bone::create(name);
        addBone(bone, boneData->parentName);
    }
    else
    {
        bone = Bone::create(name);
        addBone(bone, "");
    }
    bone->setBoneData(boneData);
    bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
    return bone;
}

// A parent name that is not in the map puts the bone among the top bones, just as an empty one
// does.
void Armature::addBone(Bone* bone, const std::string& parentName)
{
    ENGINE_ASSERT(bone != nullptr);
    Bone* parent = parentName.empty() ? nullptr : _boneMap.at(parentName);
    if (parent != nullptr)
        parent->addChildBone(bone);
    else
        _topBones.pushBack(bone);

    bone->setArmature(this);
    _boneMap.insert(bone->getName(), bone);
    // Every bone becomes a child of the armature node, whatever its parent bone; draw and
    // getBoundingBox find it there.
    addChild(bone, bone->getLocalZOrder(), bone->getTag());
}

Bone* Armature::getBone(const std::string& name) const
{
    return _boneMap.at(name);
}

void Armature::removeBone(Bone* bone, bool recursion)
{
    ENGINE_ASSERT(bone != nullptr);
    bone->retain(); // the lists below may hold the last references
    bone->setArmature(nullptr);
    bone->removeFromParentBone(recursion);
    _topBones.eraseObject(bone);
    // The name may belong to another bone by now, which must keep its entry.
    if (_boneMap.at(bone->getName()) == bone)
        _boneMap.erase(bone->getName());
    _animation->removeTween(bone->getTween());
    removeChild(bone, true);
    bone->release();
}

void Armature::changeBoneParent(Bone* bone, const std::string& parentName)
{
    ENGINE_ASSERT(bone != nullptr);
    if (Bone* oldParent = bone->getParentBone())
        oldParent->detachChildBone(bone);
    if (parentName.empty())
        return;

    if (Bone* parent = _boneMap.at(parentName))
    {
        parent->addChildBone(bone);
        _topBones.eraseObject(bone);
    }
    else if (!_topBones.contains(bone))
    {
        _topBones.pushBack(bone);
    }
}

void Armature::setParentBone(Bone* parentBone)
{
    _parentBone = parentBone;
    for (auto& entry : _boneMap)
        entry.second->setArmature(this);
}

void Armature::setAnimation(ArmatureAnimation* animation)
{
    if (animation == _animation)
        return;
    engine::safeRelease(_animation);
    _animation = animation;
}

// The animation steps before the bones, so that they work with its new state; the dirty mark is
// cleared only after them, so it stays visible while they update.
void Armature::update(float dt)
{
    _animation->update(dt);
    for (std::size_t i = 0; i < _topBones.size(); ++i)
        _topBones.at(i)->update(dt);
    _armatureTransformDirty = false;
}

const engine::Mat4& Armature::getNodeToParentTransform() const
{
    if (_transformDirty)
        _armatureTransformDirty = true;
    return Node::getNodeToParentTransform();
}

// _anchorPointInPoints has the offset taken off, _realAnchorPointInPoints has not: with a size of
// 100 by 50, an offset of (20, 10) and a point of (0.2, 0.2), the first is (0, 0) and the second
// (20, 10).
void Armature::setAnchorPoint(const engine::Vec2& point)
{
    if (point.equals(_anchorPoint))
        return;
    _anchorPoint = point;
    _anchorPointInPoints = engine::Vec2(_contentSize.width * point.x - _offsetPoint.x,
                                        _contentSize.height * point.y - _offsetPoint.y);
    _realAnchorPointInPoints = engine::Vec2(_contentSize.width * point.x,
                                            _contentSize.height * point.y);
    markTransformDirty();
}

// A box from (-20, -10) sized 100 by 50 gives the offset (20, 10) and the anchor (0.2, 0.2). The
// offset must be set before setAnchorPoint, which subtracts it.
void Armature::updateOffsetPoint()
{
    const engine::Rect rect = getBoundingBox();
    setContentSize(rect.size);
    _offsetPoint = engine::Vec2(-rect.origin.x, -rect.origin.y);
    // A flat box would mean dividing by zero, so the anchor is then left as it was.
    if (rect.size.width != 0.0f && rect.size.height != 0.0f)
        setAnchorPoint(engine::Vec2(_offsetPoint.x / rect.size.width,
                                    _offsetPoint.y / rect.size.height));
}

engine::Rect Armature::getBoundingBox() const
{
    bool first = true;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    for (const engine::Node* child : _children)
    {
        const auto* bone = dynamic_cast<const Bone*>(child);
        if (bone == nullptr)
            continue;
        const engine::Rect box = bone->getDisplayManager()->getBoundingBox();
        // The first box sets the bounds; starting from zeros would stretch the result to the
        // origin even when no display reaches it.
        if (first)
        {
            minX = box.getMinX();
            minY = box.getMinY();
            maxX = box.getMaxX();
            maxY = box.getMaxY();
            first = false;
            continue;
        }
        minX = std::min(minX, box.getMinX());
        minY = std::min(minY, box.getMinY());
        maxX = std::max(maxX, box.getMaxX());
        maxY = std::max(maxY, box.getMaxY());
    }
    const engine::Rect box = first ? engine::Rect::ZERO
                                   : engine::Rect(minX, minY, maxX - minX, maxY - minY);
    return engine::applyTransformToRect(box, getNodeToParentTransform());
}

// The children are sorted before draw, which goes through them in that order. The transform pushed
// here has to be popped again, so the one early return comes before the push.
void Armature::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
                     bool parentTransformUpdated)
{
    if (!_visible)
        return;
    const bool dirty = pushVisitTransform(parentTransform, parentTransformUpdated);
    sortAllChildren();
    draw(renderer, _modelViewTransform, dirty);
    _orderOfArrival = 0;
    popVisitTransform();
}

void Armature::draw(engine::Renderer* renderer, const engine::Mat4& transform, bool transformUpdated)
{
    for (engine::Node* child : _children)
    {
        auto* bone = dynamic_cast<Bone*>(child);
        if (bone == nullptr)
        {
            child->visit(renderer, transform, transformUpdated);
            continue;
        }
        // A bone is not visited itself: its display node is drawn with the armature's transform,
        // and a bone without one is skipped.
        engine::Node* node = bone->getDisplayRenderNode();
        if (node == nullptr)
            continue;

        switch (bone->getDisplayRenderNodeType())
        {
        case DISPLAY_SPRITE:
        {
            auto* skin = static_cast<Skin*>(node);
            skin->updateTransform();
            if (bone->isBlendDirty())
                skin->setBlendFunc(bone->getBlendFunc());
            skin->draw(renderer, transform, transformUpdated);
            break;
        }
        case DISPLAY_ARMATURE:
            // Calls draw and not visit, so the inner armature pushes no transform of its own and
            // works with the one passed in.
            static_cast<Armature*>(node)->draw(renderer, transform, transformUpdated);
            break;
        default:
            node->visit(renderer, transform, transformUpdated);
            break;
        }
    }
}

void Armature::onEnter()
{
    Node::onEnter();
    scheduleUpdate();
}

void Armature::onExit()
{
    Node::onExit();
    unscheduleUpdate();
}

void Armature::drawColliderOutlines()
{
    for (auto& entry : _boneMap)
    {
        ColliderDetector* detector = entry.second->getColliderDetector();
        if (detector == nullptr)
            continue;
        for (ColliderBody* body : detector->getColliderBodyList())
        {
            // A local copy, so that data() and size() refer to one vector that lives through the
            // draw call.
            const std::vector<engine::Vec2> vertices = body->getCalculatedVertexList();
            engine::DrawPrimitives::drawPoly(vertices.data(), static_cast<std::uint32_t>(vertices.size()),
                                             true);
        }
    }
}

} // namespace editor
