/*
 * Builds a node tree from an entity, an id or a file name, then keeps it painted, animated and
 * current. Both factories go through an init method that settles the kind of graphic and the two
 * colours before a generate method adds children, because the generators paint with the stored
 * colours as they go. They leave raw pointers to the children in part, animation and puzzle lists,
 * and the colour setters, animation controls and event handler later work from those lists.
 * Animated layers start paused; once started, layers with an idle entry switch between a looping
 * section and an extra one through a loop callback.
 */
#include "UI/EntityGraphicalRepresentation.h"

#include "Config/BaseEntity.h"
#include "Config/CastleEntityDefinition.h"
#include "Config/ColorDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/ObjectDescription.h"
#include "Config/PuzzleDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"

#include "base/Configuration.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "platform/MessageBox.h"
#include "renderer/RenderTexture.h"
#include "renderer/Renderer.h"
#include "scene/Sprite.h"
#include "textures/Image.h"

#include <cstdlib>
#include <new>

using SamAnim::SamAnimNode;
using engine::Color3B;
using engine::Vec2;

namespace {

// Used when there is no Config or it has no default colour, so the node still has two valid
// colours to paint with.
constexpr Color3B kFallbackPrimaryColor(169, 40, 8);
constexpr Color3B kFallbackSecondaryColor(255, 213, 179);
// These two colours are markers in a layer description and are not shown: a layer whose colour is
// exactly one of them is painted with the entity's primary or secondary colour instead.
const Color3B kPrimaryMark(0, 255, 0);
const Color3B kSecondaryMark(0, 0, 255);

// Packs red into the lowest byte, the layout handed to the animation colour setters: (169, 40, 8)
// becomes 0x0828A9.
std::uint32_t toBgr(const Color3B& color)
{
    return static_cast<std::uint32_t>(color.r) | (static_cast<std::uint32_t>(color.g) << 8)
           | (static_cast<std::uint32_t>(color.b) << 16);
}

bool endsWith(const std::string& text, const char* suffix)
{
    const std::string tail(suffix);
    // The length test has to come first: the sizes are unsigned, so the subtraction would wrap
    // round for a text shorter than the suffix.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A decimal id; -1 when the name is not one.
int parseId(const std::string& name)
{
    // strtol would return 0 for an empty string with `end` at the terminator, which would pass for
    // the id 0.
    if (name.empty())
        return -1;
    char* end = nullptr;
    const long id = std::strtol(name.c_str(), &end, 10);
    // Text left after the digits, as in "12a", rejects the whole name, and the range is checked
    // while the value is still a long, before the cast to int.
    if (end == nullptr || *end != '\0' || id < 0 || id > 0x7fffffff)
        return -1;
    return static_cast<int>(id);
}

// Picks a loop count with both bounds included: 2 and 4 give a span of 3, so the result is 2, 3 or
// 4.
int drawLoops(int idleMin, int idleMax)
{
    // Bounds out of order in a description would divide by zero; the upper one wins then.
    const long long span = static_cast<long long>(idleMax) - idleMin + 1;
    if (span <= 0)
        return idleMax;
    return static_cast<int>(idleMin + std::rand() % span);
}

// Shared empty lists that let the getters return a reference even when the node never created the
// list asked for.
const std::vector<engine::Node*> kNoNodes;
const std::vector<SamAnimNode*> kNoAnimations;

} // namespace

EntityGraphicalRepresentation::EntityGraphicalRepresentation()
{
    // These defaults stay in force for a node made from a file name; one made from an entity
    // replaces them in generateFromEntity.
    const Config* config = Config::GetInstance();
    const ColorDefinition* primary = config != nullptr ? config->mpDefaultColor2 : nullptr;
    const ColorDefinition* secondary = config != nullptr ? config->mpDefaultColor1 : nullptr;
    mPrimaryColor = primary != nullptr ? primary->mColor : kFallbackPrimaryColor;
    mSecondaryColor = secondary != nullptr ? secondary->mColor : kFallbackSecondaryColor;
}

EntityGraphicalRepresentation::~EntityGraphicalRepresentation()
{
    // The node may be registered for puzzle changes, and a registration that outlived it would
    // leave the event system with a dangling listener.
    unregisterFromAllEvents(this);
}

EntityGraphicalRepresentation* EntityGraphicalRepresentation::create(const BaseEntity* entity)
{
    auto* node = new (std::nothrow) EntityGraphicalRepresentation();
    // The node joins the autorelease pool only after init has succeeded, so the failure path still
    // owns it and can delete it directly.
    if (node != nullptr && node->initWithEntity(entity))
    {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

EntityGraphicalRepresentation* EntityGraphicalRepresentation::createWithName(const std::string& name)
{
    auto* node = new (std::nothrow) EntityGraphicalRepresentation();
    if (node != nullptr && node->initWithName(name))
    {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool EntityGraphicalRepresentation::initWithEntity(const BaseEntity* entity)
{
    if (entity == nullptr || !Node::init())
        return false;
    generateFromEntity(entity);
    return true;
}

// Copies kind and colours from the entity first, since the generators called at the end read the
// colours while painting. The entity pointer is kept but not owned, so the entity must outlive
// this node.
void EntityGraphicalRepresentation::generateFromEntity(const BaseEntity* entity)
{
    mpEntity = entity;
    miGraphicKind = entity->miGraphicKind;
    mPrimaryColor = entity->GetPrimaryColor();
    mSecondaryColor = entity->GetSecondaryColor();
    const Config* config = Config::GetInstance();
    // A castle takes its secondary colour from the configuration when one is set there, in place
    // of the one the entity reports.
    if (dynamic_cast<const CastleEntityDefinition*>(entity) != nullptr && config != nullptr
        && config->mpDefaultColor3 != nullptr)
        mSecondaryColor = config->mpDefaultColor3->mColor;

    // A kind outside these three adds no child, and creation still succeeds with an empty node.
    switch (miGraphicKind)
    {
    case kKindImage:
        generateWithImage(entity->msGraphicName + ".png");
        break;
    case kKindAnimation:
        generateWithAnimation(
            engine::FileUtils::getInstance()->fullPathForFilename("Animations/" + entity->msGraphicName + ".sam"));
        break;
    case kKindDescription:
        generateFromDescriptionName(entity->msGraphicName, entity->msGraphicName);
        break;
    default:
        break;
    }
}

// Accepts a file name or an entity id. Only an unusable id or a failed base init makes it fail: a
// picture, animation or description that cannot be found still yields a node, just an empty one.
// mpEntity stays null for file names.
bool EntityGraphicalRepresentation::initWithName(const std::string& name)
{
    if (!Node::init())
        return false;
    const bool suffixed = name.size() >= 4
                          && (endsWith(name, ".xml") || endsWith(name, ".png") || endsWith(name, ".sam"));
    if (!suffixed)
    {
        const Config* config = Config::GetInstance();
        const int id = parseId(name);
        // parseId's -1 is filtered out here, so the configuration is asked only for ids from 0
        // upwards.
        const BaseEntity* entity = config != nullptr && id >= 0 ? config->GetEntityDefinition(id) : nullptr;
        if (entity == nullptr)
            return false;
        generateFromEntity(entity);
        return true;
    }
    if (endsWith(name, ".xml"))
    {
        miGraphicKind = kKindDescription;
        // The lookup uses the name without its extension, while the message keeps what the caller
        // passed: "house.xml" is looked up as "house" and reported as "house.xml".
        generateFromDescriptionName(name.substr(0, name.size() - 4), name);
    }
    else if (endsWith(name, ".png"))
    {
        miGraphicKind = kKindImage;
        generateWithImage(name);
    }
    else
    {
        miGraphicKind = kKindAnimation;
        generateWithAnimation(engine::FileUtils::getInstance()->fullPathForFilename("Animations/" + name));
    }
    return true;
}

// Shows a message box when the description is missing and leaves the node without children, size
// or part lists.
void EntityGraphicalRepresentation::generateFromDescriptionName(const std::string& name, const std::string& shownName)
{
    const Config* config = Config::GetInstance();
    const ObjectDescription* description = config != nullptr ? config->GetBuildingObjectDescription(name) : nullptr;
    if (description != nullptr)
    {
        generateWithBuildingStructs(*description);
        return;
    }
    const std::string title = engine::formatToString("XML for building '%s' not found or not parsed.", shownName.c_str());
    engine::showMessageBox("Building XML not found!", title.c_str());
}

void EntityGraphicalRepresentation::generateWithImage(const std::string& frameName)
{
    mpImage = engine::Sprite::createWithSpriteFrameName(frameName);
    if (mpImage == nullptr)
        return;
    const engine::Size& size = mpImage->getContentSize();
    mpImage->setPosition(size.width / 2, size.height / 2);
    addChild(mpImage);
    setContentSize(size);
    // The anchor at the middle of the bottom edge makes the node's position the point where the
    // picture stands. The other generators use the same anchor.
    setAnchorPoint(Vec2(0.5f, 0.0f));
}

// The primary colour goes to the animation's main colour and the secondary to its blue key. The
// colour setters must keep this same pairing.
void EntityGraphicalRepresentation::paintAnimation(SamAnimNode* animation) const
{
    animation->SetColor(toBgr(mPrimaryColor));
    animation->SetBlueKeyColor(toBgr(mSecondaryColor));
}

void EntityGraphicalRepresentation::generateWithAnimation(const std::string& path)
{
    // The list is created before loading, so after a failed load it exists but is empty;
    // StartAnimations and StopAnimations test for both cases.
    mpAnimations = std::make_unique<std::vector<SamAnimNode*>>();
    SamAnimNode* animation = SamAnimNode::Create(path);
    // An animation that cannot be loaded was reported by its loader; the node stays empty.
    if (animation == nullptr)
        return;
    mpAnimations->push_back(animation);
    const engine::Size& size = animation->getContentSize();
    animation->setPosition(size.width / 2, size.height / 2);
    paintAnimation(animation);
    // Entering section "02" and pausing at once gives the node a still picture until
    // StartAnimations is called.
    animation->PlaySection("02", false);
    animation->Pause();
    addChild(animation);
    setContentSize(size);
    setAnchorPoint(Vec2(0.5f, 0.0f));
}

// Assembles the building layer by layer. A layer that cannot be created is skipped and the others
// are still added. The lists hold plain pointers, valid because the layers are children of this
// node.
void EntityGraphicalRepresentation::generateWithBuildingStructs(const ObjectDescription& description)
{
    mpPrimaryParts = std::make_unique<std::vector<engine::Node*>>();
    mpSecondaryParts = std::make_unique<std::vector<engine::Node*>>();
    mpAnimations = std::make_unique<std::vector<SamAnimNode*>>();

    const float height = description.mSize.height;
    setContentSize(description.mSize);
    setAnchorPoint(Vec2(0.5f, 0.0f));
    // The ground line lies a fraction of the height above the bottom edge; the offset is its
    // negative, so 0.25 of a height of 200 gives -50.
    mGroundOffset = Vec2(0.0f, -description.mfGroundAnchor * height);
    // Needs the anchor and ground offset set just above. With height 200, a description anchor of
    // 0.5 and a ground offset of -50, this is (0 - 0.5) * 200 + 50 = -50.
    miDepthOffset = static_cast<std::int32_t>((getAnchorPoint().y - description.mAnchor.y) * height - mGroundOffset.y);

    const Config* config = Config::GetInstance();
    for (const ObjectDescriptionItem& item : description.mvItems)
    {
        engine::Node* node = nullptr;
        if (item.mbAnimated)
        {
            SamAnimNode* animation = SamAnimNode::Create("Animations/" + item.msImage);
            // The loader has reported the file; the building goes on without that layer.
            if (animation == nullptr)
                continue;
            paintAnimation(animation);
            animation->PlaySection("02", false);
            animation->Pause();
            mpAnimations->push_back(animation);
            // A layer gets an idle entry only if it has the extra section "03" and an upper bound
            // of at least 1; other layers simply loop "01".
            if (item.miIdleMax >= 1 && animation->HasSection("03"))
            {
                const int idleMin = item.miIdleMin;
                const int idleMax = item.miIdleMax;
                const auto result =
                    mIdleTable.emplace(animation, IdleAnimationInfo{idleMin, idleMax, drawLoops(idleMin, idleMax), 0});
                ENGINE_ASSERT(result.second);
                // This is the one place where the loop callback is attached, so the idle counting
                // relies on it staying in force when later PlaySection calls change the section.
                // Capturing `this` is tied to the animation being a child of this node.
                animation->PlaySectionWithCallback("02", [this, animation] { onAnimationLoopFinished(animation); }, false);
                animation->Pause();
            }
            node = animation;
        }
        else if (item.miPuzzleGroupId == -1)
        {
            node = engine::Sprite::createWithSpriteFrameName(item.msImage);
        }
        else
        {
            // A layer with a puzzle group shows the group's active puzzle; the picture named in
            // the description is used when the group has none.
            const PuzzleDefinition* active = config != nullptr ? config->GetActivePuzzleOfGroup(item.miPuzzleGroupId) : nullptr;
            engine::Sprite* sprite =
                engine::Sprite::createWithSpriteFrameName(active != nullptr ? active->GetSmallImageName() : item.msImage);
            // Remembered by group id so that HandleEvent can change the frame later. It is a
            // multimap because several layers may belong to one group.
            if (sprite != nullptr)
                mPuzzleGroupImages.emplace(item.miPuzzleGroupId, sprite);
            node = sprite;
        }
        if (node == nullptr)
            continue;
        node->setScale(item.mfScaleX, item.mfScaleY);
        node->setAnchorPoint(item.mAnchor);
        node->setPosition(item.mPosition);
        node->setRotation(item.mfRotation);
        node->setLocalZOrder(item.miDepth);
        // The alpha of the item's colour is applied to every layer, but its red, green and blue
        // serve only as a mark: a layer with neither mark is not tinted.
        node->setOpacity(item.mColor.a);
        const Color3B mark(item.mColor);
        if (mark == kPrimaryMark)
        {
            node->setColor(mPrimaryColor);
            mpPrimaryParts->push_back(node);
        }
        else if (mark == kSecondaryMark)
        {
            node->setColor(mSecondaryColor);
            mpSecondaryParts->push_back(node);
        }
        addChild(node, item.miDepth);
    }
    // Buildings without puzzle layers have nothing to update, so they do not listen.
    if (!mPuzzleGroupImages.empty())
        registerForEvent(this, kMRWEventActivePuzzleInGroupChanged);
}

void EntityGraphicalRepresentation::StartAnimations()
{
    if (mbAnimationsRunning || mpAnimations == nullptr || mpAnimations->empty())
        return;
    mbAnimationsRunning = true;
    for (SamAnimNode* animation : *mpAnimations)
    {
        // A layer paused in its loop continues where it stopped; one in "02" or "03" starts "01"
        // afresh. If "03" was cut short, loopsToWait is still -1, so the next callback draws a new
        // count.
        if (animation->GetCurrentSectionName() == "01")
            animation->Resume();
        else
            animation->PlaySection("01", true);
    }
}

void EntityGraphicalRepresentation::StopAnimations()
{
    if (!mbAnimationsRunning || mpAnimations == nullptr || mpAnimations->empty())
        return;
    mbAnimationsRunning = false;
    for (SamAnimNode* animation : *mpAnimations)
        animation->Pause();
}

// Runs at the end of a section pass and acts as a two-state machine. With loopsToWait at 3, the
// first two calls only count, the third sets -1 and plays "03" once, and the call after that draws
// a new count and returns to "01".
void EntityGraphicalRepresentation::onAnimationLoopFinished(SamAnimNode* animation)
{
    ENGINE_ASSERT(animation->HasSection("03"));
    const auto found = mIdleTable.find(animation);
    if (found == mIdleTable.end())
        ENGINE_ASSERT(false);
    IdleAnimationInfo& info = found->second;
    if (info.loopsToWait == -1)
    {
        info.loopsToWait = drawLoops(info.idleMin, info.idleMax);
        info.loopsPlayed = 0;
        animation->PlaySection("01", true);
        return;
    }
    ++info.loopsPlayed;
    if (info.loopsPlayed < info.loopsToWait)
        return;
    // Set before "03" starts, so that the callback at its end is taken as the end of the extra
    // section and not as one more loop.
    info.loopsToWait = -1;
    animation->PlaySection("03", false);
}

void EntityGraphicalRepresentation::SetPrimaryColor(const Color3B& color)
{
    // Skipping an equal colour is sound because the children were already painted with the stored
    // one when they were built.
    if (color == mPrimaryColor)
        return;
    mPrimaryColor = color;
    // The part lists exist only for buildings made from a description, while animations may also
    // come from a single animation file, hence the separate null tests.
    if (mpPrimaryParts != nullptr)
        for (engine::Node* part : *mpPrimaryParts)
            part->setColor(color);
    if (mpAnimations != nullptr)
        for (SamAnimNode* animation : *mpAnimations)
            animation->SetColor(toBgr(color));
}

void EntityGraphicalRepresentation::SetSecondaryColor(const Color3B& color)
{
    if (color == mSecondaryColor)
        return;
    mSecondaryColor = color;
    if (mpSecondaryParts != nullptr)
        for (engine::Node* part : *mpSecondaryParts)
            part->setColor(color);
    if (mpAnimations != nullptr)
        for (SamAnimNode* animation : *mpAnimations)
            animation->SetBlueKeyColor(toBgr(color));
}

// True if a repaint could show: either a marked layer exists or an animation uses the green key. A
// node with a single image has neither list and gives false.
bool EntityGraphicalRepresentation::HasPrimaryColorParts() const
{
    if (mpPrimaryParts != nullptr && !mpPrimaryParts->empty())
        return true;
    if (mpAnimations != nullptr)
        for (const SamAnimNode* animation : *mpAnimations)
            if (animation->UsesGreenKey())
                return true;
    return false;
}

bool EntityGraphicalRepresentation::HasSecondaryColorParts() const
{
    if (mpSecondaryParts != nullptr && !mpSecondaryParts->empty())
        return true;
    if (mpAnimations != nullptr)
        for (const SamAnimNode* animation : *mpAnimations)
            if (animation->UsesBlueKey())
                return true;
    return false;
}

const std::vector<SamAnimNode*>& EntityGraphicalRepresentation::GetAnimations() const
{
    return mpAnimations != nullptr ? *mpAnimations : kNoAnimations;
}

const std::vector<engine::Node*>& EntityGraphicalRepresentation::GetPrimaryParts() const
{
    return mpPrimaryParts != nullptr ? *mpPrimaryParts : kNoNodes;
}

const std::vector<engine::Node*>& EntityGraphicalRepresentation::GetSecondaryParts() const
{
    return mpSecondaryParts != nullptr ? *mpSecondaryParts : kNoNodes;
}

// Swaps the pictures of the group named by the event's first number for that of the puzzle named
// by its second. It returns false on every path, even after a swap.
bool EntityGraphicalRepresentation::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() != kMRWEventActivePuzzleInGroupChanged)
        return false;
    const auto* data = dynamic_cast<const ActionIntIntData*>(event.GetData());
    const Config* config = Config::GetInstance();
    if (data == nullptr || config == nullptr)
        return false;
    const PuzzleDefinition* puzzle = config->GetPuzzleDefinition(data->miSecond);
    if (puzzle == nullptr)
        return false;
    const std::string frame = puzzle->GetSmallImageName();
    // The range is empty when this building has no layer of that group, so events about other
    // groups change nothing.
    const auto range = mPuzzleGroupImages.equal_range(data->miFirst);
    for (auto it = range.first; it != range.second; ++it)
        it->second->setSpriteFrame(frame);
    return false;
}

// Draws the node over a magenta background and checks whether the touched pixel changed. The node
// is moved for the drawing and put back afterwards, so its position and anchor are unchanged for
// the caller.
bool EntityGraphicalRepresentation::IsPointOnOpaquePixel(engine::Node* node, const Vec2& point)
{
    if (node == nullptr)
        return false;
    const int width = static_cast<int>(node->getContentSize().width);
    const int height = static_cast<int>(node->getContentSize().height);
    // Outside the picture there is nothing to read.
    if (width <= 0 || height <= 0 || point.x < 0 || point.y < 0 || point.x >= width || point.y >= height)
        return false;
    // A description far larger than any texture cannot be drawn into one.
    const int largest = engine::Configuration::getInstance()->getMaxTextureSize();
    if (largest > 0 && (width > largest || height > largest))
    {
        engine::log("EntityGraphicalRepresentation::IsPointOnOpaquePixel %d x %d is beyond the largest texture (%d)",
                    width, height, largest);
        return false;
    }
    // Only the touched pixel is drawn and read: the node is moved so that it lands on the
    // target's single pixel, by whole pixels, so the pixel drawn is the one a full-size target holds.
    engine::RenderTexture* target = engine::RenderTexture::create(1, 1);
    if (target == nullptr)
        return false;
    const Vec2 position = node->getPosition();
    const Vec2 anchor = node->getAnchorPoint();
    // Truncation keeps the shift to whole pixels: for the point (12.7, 5.2) the node moves to
    // (-12, -5), which brings pixel (12, 5) to the origin. The zero anchor below makes that
    // position refer to the node's lower left corner.
    node->setPosition(Vec2(-static_cast<float>(static_cast<int>(point.x)), -static_cast<float>(static_cast<int>(point.y))));
    node->setAnchorPoint(Vec2::ZERO);
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    target->beginWithClear(1.0f, 0.0f, 1.0f, 1.0f);
    node->visit(renderer, engine::Mat4::IDENTITY, true);
    target->end();
    // Runs the queued drawing now, so that the target holds the pixel before it is read back.
    renderer->render();
    // Restored ahead of the image check, so the early return there cannot leave the node
    // displaced.
    node->setPosition(position);
    node->setAnchorPoint(anchor);

    engine::Image* image = target->newImage(true);
    if (image == nullptr)
        return false;
    bool opaque = false;
    // The lowest row of the flipped picture is the target's first.
    const std::int64_t offset = static_cast<std::int64_t>(image->getWidth()) * (image->getHeight() - 1) * 4;
    // Makes sure that all four bytes of the pixel lie inside the buffer; otherwise the answer
    // stays false.
    if (image->getData() != nullptr && image->getHeight() > 0 && offset >= 0 && offset + 3 < image->getDataLen())
    {
        const unsigned char* pixel = image->getData() + offset;
        // A pixel still exactly magenta counts as empty. A half-transparent one blends with the
        // background and so normally counts as a hit.
        opaque = !(pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 255);
    }
    // newImage hands over a reference that this function has to give back.
    image->release();
    return opaque;
}
