/*
 * Builds one board piece as a small node tree and carries it through its life: picture or
 * animation, obstacle countdown, power, looks, mine lighting, change of kind and removal. Init and
 * ApplyDefinition both load the visual from a PuzzleDefinition, then set decorations, power, light
 * and shaders in that order. The visual may be a Sprite or a SamAnimNode, so methods test its type
 * at the time of use. Lights and lit pieces know of one another and must be unlinked on both
 * sides. A removed piece first plays its animation, is then marked ready, and can then be given to
 * Remove.
 */
#include "Board/Puzzle.h"

#include "Board/Board.h"
#include "Board/BoardSceneInterface.h"
#include "Board/DirectionalImageSet.h"
#include "Board/PuzzleIds.h"
#include "Config/Config.h"
#include "Config/PuzzleConnectionRules.h"
#include "Config/PuzzleDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Foundation/ActionIntBoolData.h"
#include "Foundation/AudioManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWParticle.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/Settings.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "UI/MathHelper.h"
#include "UI/ParticleTemplateCache.h"
#include "UI/TopBar.h"

#include "actions/BezierTo.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineIn.h"
#include "actions/EaseSineInOut.h"
#include "actions/EaseSineOut.h"
#include "actions/MoveBy.h"
#include "actions/RemoveSelf.h"
#include "actions/RepeatForever.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "actions/TintTo.h"
#include "actions/ToggleVisibility.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "platform/MessageBox.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/RenderTexture.h"
#include "renderer/TexturedQuad.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"
#include "textures/Texture2D.h"
#include "textures/TextureCache.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

using engine::Node;
using engine::Sprite;
using engine::Vec2;
using SamAnim::SamAnimNode;

// Multiplied with mfBaseScale wherever the container is scaled. Changing it does not touch pieces
// that already stand; they take it up at their next scaling.
float Puzzle::sfGlobalScale = 1.0f;

namespace {

const char* const kPlainProgram = "ShaderPositionTextureColor_noMVP";
const char* const kShapeProgram = "ShapeShader";
const char* const kOverlayProgram = "OverlayPuzzleShader";
constexpr int kTopZ = INT_MAX;
constexpr int kRuneCategory = 7;
constexpr float kHalfPi = 1.57079632679f;

// r = rand() x 2^-31 in single precision.
float randomUnit()
{
    // Where RAND_MAX is 2147483647 the largest values round up to 2^31 as floats, so the result
    // can be 1.0 as well as 0.0; callers must cope with both ends.
    return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
}

// Without settings the weakest class: no lights, no mine particles.
int deviceClass()
{
    const Settings* settings = Settings::GetInstance();
    return settings != nullptr ? settings->miModelClass : 2;
}

// Kinds drawn as two sprites: the kind's own image as a faint black outline under the shape
// program, and the shown picture as a child tagged kTagShapeInner. Looks and lighting go to that
// child, not to the outline.
bool isShapeKind(int id)
{
    return (id >= 12 && id <= 19) || id == PuzzleIds::kRubble;
}

// These kinds wake without a chance roll, count down from 3 and sit two steps higher in the
// z-order than other pieces.
bool isMorpher(int id)
{
    return id >= 254 && id <= 262;
}

// For these kinds mfChancePerMove holds the starting power, see InitPower.
bool isPowerPiece(int id)
{
    return id >= 251 && id <= 253;
}

bool isAnimatedKind(const PuzzleDefinition* kind)
{
    return kind != nullptr && kind->miAnimationMode != 0;
}

bool isLayeredKind(const PuzzleDefinition* kind)
{
    return kind != nullptr && kind->mbHasObjectDescription;
}

// A null node or a key the cache does not know leaves things as they are, so callers can pass
// optional children such as the earth or the counter unchecked.
void setProgram(Node* node, const char* key)
{
    if (node == nullptr)
        return;
    if (engine::GLProgram* program = engine::GLProgramCache::getInstance()->getGLProgram(key))
        node->setGLProgram(program);
}

std::string fullPath(const std::string& name)
{
    return engine::FileUtils::getInstance()->fullPathForFilename(name);
}

// Cuts at the first dot: "a.b.png" gives "a". Without a dot find gives npos and the whole name
// comes back.
std::string baseName(const std::string& image)
{
    return image.substr(0, image.find('.'));
}

// Red goes into the lowest byte: (255, 128, 0) gives 0x0080FF. SetTint unpacks the same layout.
std::uint32_t bgrOf(const engine::Color3B& colour)
{
    return static_cast<std::uint32_t>(colour.r) | (static_cast<std::uint32_t>(colour.g) << 8) |
           (static_cast<std::uint32_t>(colour.b) << 16);
}

// A particle that removes itself when it has finished; null when the file is missing.
MRWParticle* oneShotParticle(const std::string& file)
{
    MRWParticle* particle = CreateCachedParticle(GetParticleTemplateCache(), file);
    if (particle != nullptr)
        particle->setAutoRemoveOnFinish(true);
    return particle;
}

// The lit programs take one light per piece on class 3 and this many on class 4.
constexpr std::size_t kMaxLights = 10;

// "u_lightPosInLocalSpace_0" ... of the multiple-light program, made once.
struct LightUniformNames
{
    LightUniformNames()
    {
        char name[64];
        for (std::size_t i = 0; i < kMaxLights; ++i)
        {
            std::snprintf(name, sizeof(name), "%s_%i", "u_lightPosInLocalSpace", static_cast<int>(i));
            positions[i] = name;
            std::snprintf(name, sizeof(name), "%s_%i", "u_lightInfo", static_cast<int>(i));
            infos[i] = name;
        }
    }

    std::array<std::string, kMaxLights> positions;
    std::array<std::string, kMaxLights> infos;
};

// "a.png" gives "a_n.png"; null without a '.' or without the file.
engine::Texture2D* loadNormalMap(const std::string& image)
{
    // The name has to be formed exactly as MineNormalMaps::NamesFor forms it, or the map decoded
    // ahead of time would not be found in the cache and would be loaded again here.
    const std::size_t dot = image.find('.');
    if (dot == std::string::npos)
        return nullptr;
    const std::string name = image.substr(0, dot) + "_n" + image.substr(dot);
    return engine::Director::getInstance()->getTextureCache()->addImage(name);
}

// The fragment stage of a device class that lights pieces (3 one light, 4 several); null for the rest.
const char* lightFragmentFor(int lights)
{
    return lights == 3 ? "minesinglelight.frag" : lights == 4 ? "minemultiplelights.frag" : nullptr;
}

// One linked program per fragment stage for every lit piece: on a software driver each link is a
// full compile, and a board of lit pieces would otherwise keep dozens alive. Kept in the
// program cache, so it goes with the GL context.
engine::GLProgram* sharedLightProgram(const char* fragment)
{
    // The key joins both stage names, so the single-light and the multiple-light program live side
    // by side in the cache. The returned pointer is borrowed from the cache; callers do not
    // release it.
    const std::string key = std::string("mine.vert+") + fragment;
    engine::GLProgramCache* cache = engine::GLProgramCache::getInstance();
    if (engine::GLProgram* cached = cache->getGLProgram(key))
        return cached;
    auto* program = new engine::GLProgram();
    // A program that does not link would draw nothing: the piece stays unlit instead. Not kept,
    // so a mended file is read again by the next piece.
    if (!program->initWithFilenames("mine.vert", fragment) || !program->link())
    {
        engine::log("Puzzle::UpdateShaders cannot build mine.vert with %s", fragment);
        program->release();
        return nullptr;
    }
    // Uniform locations exist only once a program is linked, so this has to follow link().
    program->updateUniforms();
    cache->addGLProgram(program, key);
    // Gives up the reference from new; from here the cache's own one keeps the program alive.
    program->release();
    return program;
}

// A piece without a parent counts as standing in world space, hence the identity.
engine::Mat4 worldToParent(const Node& node)
{
    return node.getParent() != nullptr ? node.getParent()->getWorldToNodeTransform() : engine::Mat4::IDENTITY;
}

// The light in the piece's 100 x 100 texture space, centred on the piece's position `q`: y down,
// the light 100 above the picture.
void writeLightUniforms(engine::GLProgramState* state, const MineLight& light, const engine::Mat4& toParent,
                        const Vec2& q, const std::string& position, const std::string& info)
{
    // With the piece at (200, 300) and the light at (230, 340) in the parent's space, x is 230 -
    // 200 + 50 = 80 and y is 300 - 340 + 50 = 10: right of the centre and near the top, as y runs
    // downwards there.
    engine::Vec3 p;
    toParent.transformVector(light.mPosition.x, light.mPosition.y, 0.0f, 1.0f, &p);
    state->setUniformVec3(position, p.x - q.x + 50.0f, q.y - p.y + 50.0f, 100.0f);
    state->setUniformVec4(info, light.mColour[0], light.mColour[1], light.mColour[2], light.GetIntensity());
}

// Advances a freshly started action by `seconds`: its first step only starts the clock.
void advance(engine::Action* action, float seconds)
{
    action->step(0.0f);
    action->step(seconds);
}

} // namespace

// The uniform writer is chosen once, by the device class at construction, and draw() runs it
// later. On other classes it stays empty, which draw() checks before the call. A null kind gives
// id 0.
Puzzle::Puzzle(PuzzleDefinition* kind) : mpDefinition(kind), miPuzzleId(kind != nullptr ? kind->miID : 0)
{
    mvLights.reserve(kMaxLights);
    const int lights = deviceClass();
    if (lights == 3)
        mUpdateLightUniforms = [this]() { UpdateSingleLightUniforms(); };
    else if (lights == 4)
        mUpdateLightUniforms = [this]() { UpdateMultipleLightUniforms(); };
}

Puzzle::~Puzzle()
{
    // A piece that never stood on a board was never cleaned up: its nodes' actions would keep them.
    cleanup();
    // This particle and the program state below are retained by the piece itself, beyond what the
    // node tree holds, so both must be released here.
    if (mpMorpherParticle != nullptr)
        mpMorpherParticle->release();
    mpDirectionImages.reset();
    // Tells the lights that still list this piece to drop it; otherwise they would keep a pointer
    // to a destroyed piece.
    ClearLights();
    mpLight.reset();
    mUpdateLightUniforms = nullptr;
    if (mpLightProgramState != nullptr)
        mpLightProgramState->release();
}

// Gives an autoreleased piece, so the caller must retain it or add it to a parent. Null comes back
// for a null kind or when Init finds no picture.
Puzzle* Puzzle::create(PuzzleDefinition* kind)
{
    if (kind == nullptr)
        return nullptr;
    auto* piece = new Puzzle(kind);
    std::string image = kind->GetImageName();
    if (kind->miSeasonalImage != 0)
        image = GetSeasonalImageName(image, isAnimatedKind(kind));
    if (!piece->Init(image, kind))
    {
        // Not autoreleased yet, so the reference from new is the sole one and the piece can be
        // deleted directly.
        delete piece;
        return nullptr;
    }
    piece->autorelease();
    return piece;
}

namespace {

Puzzle::Hooks& puzzleHooks()
{
    // Made at the first call, so hooks can be set or read at whatever point of the start-up
    // without depending on the order of static initialisation.
    static Puzzle::Hooks hooks;
    return hooks;
}

} // namespace

void Puzzle::SetHooks(Hooks hooks)
{
    puzzleHooks() = std::move(hooks);
}

const Puzzle::Hooks& Puzzle::GetHooks()
{
    return puzzleHooks();
}

// With season 3 "a.png" becomes "a_3.png". For a picture kind the new name counts only if such a
// frame is loaded, else the plain image stays. An animated kind takes it unchecked, since its name
// leads to an animation file and not to a frame. No hook or no running season gives the name back
// unchanged.
std::string Puzzle::GetSeasonalImageName(const std::string& image, bool animated)
{
    const std::optional<int> season = puzzleHooks().getRunningSeason ? puzzleHooks().getRunningSeason() : std::nullopt;
    if (!season)
        return image;
    char name[512];
    std::snprintf(name, sizeof(name), "%s_%i.png", baseName(image).c_str(), *season);
    if (animated || engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr)
        return name;
    return image;
}

// A larger side of 6 gives 1.0, 7 gives 0.857, 8 gives 0.75 and 10 gives 0.6. Call it before the
// pieces are created, as Init reads the result when it scales the container.
void Puzzle::SetGlobalScaleForBoardSize(int largerSide)
{
    // Past 7 the pieces keep shrinking with their cells, or a side of 8 would overlap its neighbours.
    sfGlobalScale = largerSide < 7 ? 1.0f : largerSide == 7 ? 0.857f : 6.0f / static_cast<float>(largerSide);
}

// The order matters: the definition is set before the visual is loaded, since SetVisualImage reads
// it, and the category, id and board mode before the obstacle state and decorations that branch on
// them. False means that there is nothing to show, and create() then deletes the piece.
bool Puzzle::Init(const std::string& image, PuzzleDefinition* kind)
{
    if (!Sprite::init() || kind == nullptr)
        return false;
    mpDefinition = kind;
    std::string shown = image;
    MakeDirectionImages(image, kind, shown);
    miCategory = kind->miClass;
    miPuzzleId = kind->miID;
    meBoardMode = kind->GetBoardMode();
    setContentSize(engine::Size(kCellSize, kCellSize));

    // The visual, counter and power heart hang on this inner node, which carries the piece's
    // scale. Earth, shadow and glitter hang on the piece itself, so its scale does not reach them
    // and the glitter has to be scaled separately.
    mpContainer = Node::create();
    mpContainer->setContentSize(engine::Size(kCellSize, kCellSize));
    mpContainer->setAnchorPoint(Vec2(0.5f, 0.5f));
    mpContainer->setPosition(Vec2(kCellSize / 2, kCellSize / 2));
    mpContainer->setScale(sfGlobalScale * mfBaseScale);
    addChild(mpContainer);

    // A missing counter file leaves the piece without counter.
    mpCounter = SamAnimNode::Create(fullPath("Animations/counter.sam"));
    if (mpCounter != nullptr)
    {
        mpCounter->setScale(0.8f);
        // Read after setScale, so that the scaled size puts the counter flush into the lower right
        // corner of the cell.
        const engine::Size size = mpCounter->getScaledContentSize();
        mpCounter->setPosition(Vec2(kCellSize - size.width / 2, size.height / 2));
        mpCounter->setVisible(false);
        mpContainer->addChild(mpCounter, 5);
    }

    if (isAnimatedKind(kind))
        LoadAnimatedVisual(shown);
    else
        SetVisualImage(shown);
    ApplyKindColour();
    // Both loaders leave the visual null if the frame is missing, so this one test covers them.
    if (mpVisual == nullptr)
        return false;
    PlaceVisual();

    ResetObstacleState();
    if (meBoardMode == 2)
    {
        AddMineEarth();
        if (deviceClass() != 2)
            AddMineParticles();
    }
    if (miPuzzleId == PuzzleIds::kGas)
        StartBreathing();
    InitPower();
    UpdatePowerLabel();
    if (deviceClass() != 2)
    {
        // The light comes first: UpdateShaders gives no lit state to a piece that has a light of
        // its own.
        RefreshLight();
        UpdateShaders();
    }
    return true;
}

// The old set is dropped first, so a change to a kind without direction images leaves none behind.
// For such a kind shownImage stays as the caller filled it, so it must hold the plain image
// beforehand.
void Puzzle::MakeDirectionImages(const std::string& image, PuzzleDefinition* kind, std::string& shownImage)
{
    mpDirectionImages.reset();
    if (!kind->mbDirectionalImages)
        return;
    mpDirectionImages = std::make_unique<DirectionalImageSet>(image, this);
    shownImage = mpDirectionImages->GetCurrentImageName();
}

// Centred across the container but standing on its lower edge: the anchor is the middle, so a
// visual 80 high is put at y = 40 and its foot at y = 0.
void Puzzle::PlaceVisual()
{
    mpVisual->setAnchorPoint(Vec2(0.5f, 0.5f));
    mpVisual->setPosition(Vec2(mpContainer->getContentSize().width / 2, mpVisual->getContentSize().height / 2));
}

// One breath takes two seconds, from full size to 0.87 and back. The tag lets ApplyDefinition stop
// it when the kind changes. While the piece gives light, update() reads this same scale, so the
// glow follows the breath.
void Puzzle::StartBreathing()
{
    if (mpVisual == nullptr)
        return;
    auto* breathe = engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseSineInOut::create(engine::ScaleTo::create(1.0f, 0.87f)),
                                 engine::EaseSineInOut::create(engine::ScaleTo::create(1.0f, 1.0f))));
    breathe->setTag(kTagBreathe);
    mpVisual->runAction(breathe);
    // Pieces side by side do not breathe together.
    advance(breathe, randomUnit());
}

// An existing sprite of an unlayered kind keeps its node, and with it position, scale and running
// actions, and gets a new frame. In other cases the visual is built anew and takes over the old
// one's placement. If the frame is missing then, the old visual is already gone and mpVisual stays
// null, so callers must check it.
void Puzzle::SetVisualImage(const std::string& frameName)
{
    const int kindId = mpDefinition != nullptr ? mpDefinition->miID : miPuzzleId;
    const bool shape = isShapeKind(kindId);
    const std::string kindImage = mpDefinition != nullptr ? mpDefinition->GetImageName() : frameName;
    auto addInner = [&](Sprite* shapeSprite) {
        // Without the inner frame the sprite keeps its present program and shows the outline
        // alone.
        Sprite* inner = Sprite::createWithSpriteFrameName(frameName);
        if (inner == nullptr)
            return;
        setProgram(shapeSprite, kShapeProgram);
        inner->setScale(0.95f * inner->getScale());
        inner->setPosition(shapeSprite->getHalfContentSize());
        shapeSprite->addChild(inner, 0, kTagShapeInner);
    };

    // A layered picture is built anew: its layers are the sprite's children.
    if (auto* sprite = dynamic_cast<Sprite*>(mpVisual); sprite != nullptr && !isLayeredKind(mpDefinition))
    {
        // Removes the inner picture of a former shape kind, which would otherwise stay on top of
        // the new frame.
        sprite->removeAllChildrenWithCleanup(true);
        if (!shape)
        {
            // The node is reused, so a dimmed, shape or lit program from before would go on
            // drawing it; UpdateShaders may set a lit one again afterwards.
            setProgram(sprite, kPlainProgram);
            sprite->setSpriteFrame(frameName);
        }
        else
        {
            // The outline takes the kind's own image while the inner picture takes frameName, so a
            // directional or seasonal picture can differ from its outline.
            sprite->setSpriteFrame(kindImage);
            addInner(sprite);
        }
        return;
    }

    // Used as they stand for a first visual; Init then calls PlaceVisual to set the real anchor
    // and position.
    int z = 1;
    int tag = 0;
    float scale = 1.0f;
    Vec2 position;
    Vec2 anchor;
    if (mpVisual != nullptr)
    {
        z = mpVisual->getLocalZOrder();
        tag = mpVisual->getTag();
        scale = mpVisual->getScaleX();
        position = mpVisual->getPosition();
        anchor = mpVisual->getAnchorPoint();
        mpVisual->removeFromParentAndCleanup(true);
        mpVisual = nullptr;
    }
    Sprite* visual = nullptr;
    if (shape)
    {
        visual = Sprite::createWithSpriteFrameName(kindImage);
        if (visual != nullptr)
            addInner(visual);
    }
    else if (isLayeredKind(mpDefinition))
    {
        visual = mpDefinition->CreateLayeredSprite(mpDefinition->mTintColor);
    }
    else
    {
        visual = Sprite::createWithSpriteFrameName(frameName);
    }
    if (visual == nullptr)
        return;
    mpContainer->addChild(visual, z, tag);
    visual->setScale(scale);
    visual->setPosition(position);
    visual->setAnchorPoint(anchor);
    mpVisual = visual;
}

// If the file is missing, an animated kind ends up with a plain sprite. That is why the animation
// methods ask for a SamAnimNode by cast instead of relying on the definition.
void Puzzle::LoadAnimatedVisual(const std::string& image)
{
    SamAnimNode* node = SamAnimNode::Create(fullPath("Animations/" + baseName(image) + ".sam"));
    if (node == nullptr)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "No puzzle animation file: %s. Changing back to sprite", image.c_str());
        engine::showMessageBox(message, "Aaaaa");
        SetVisualImage(image);
        return;
    }
    int z = 1;
    int tag = 0;
    if (mpVisual != nullptr)
    {
        // The new node takes the old visual's placement before that one is removed, as removal may
        // destroy it.
        node->setAnchorPoint(mpVisual->getAnchorPoint());
        node->setScale(mpVisual->getScaleX());
        node->setPosition(mpVisual->getPosition());
        z = mpVisual->getLocalZOrder();
        tag = mpVisual->getTag();
        mpVisual->removeFromParentAndCleanup(true);
    }
    mpContainer->addChild(node, z, tag);
    mpVisual = node;
    if (isLayeredKind(mpDefinition))
        node->SetColor(bgrOf(mpDefinition->mTintColor));
    StartIdleAnimation();
}

// Mode 1 loops section "01", mode 2 plays "02" once and adds "03" from time to time, and other
// modes play "02" once. It is also the way back to rest after a reaction or a move, so it first
// drops their end callback, which would otherwise fire again after the idle section.
void Puzzle::StartIdleAnimation()
{
    auto* node = dynamic_cast<SamAnimNode*>(mpVisual);
    if (node == nullptr || mpDefinition == nullptr)
        return;
    node->PlaySectionWithCallback("", nullptr, false); // clears the end callback
    switch (mpDefinition->miAnimationMode)
    {
    case 1:
        node->PlaySection("01", true);
        // Starts the loop up to a second in, so that equal pieces side by side do not move in
        // step.
        node->update(randomUnit());
        break;
    case 2:
        node->PlaySection("02", false);
        SchedulePeriodicAnimation();
        break;
    default:
        node->PlaySection("02", false);
        break;
    }
}

// Waits 10 to 20 seconds (a random value of 0.5 gives 15), plays "03" and calls itself at its end,
// so the pause counts from the end of the section. The wait is tagged so that a reaction or a move
// can cancel it.
void Puzzle::SchedulePeriodicAnimation()
{
    auto* node = dynamic_cast<SamAnimNode*>(mpVisual);
    if (node == nullptr)
        return;
    auto* extra = engine::Sequence::create(engine::DelayTime::create(10.0f + 10.0f * randomUnit()),
                                           engine::CallFunc::create([this]() {
                                               // Looked up again after the wait, since the visual
                                               // may have been exchanged meanwhile.
                                               if (auto* shown = dynamic_cast<SamAnimNode*>(mpVisual))
                                                   shown->PlaySectionWithCallback(
                                                       "03", [this]() { SchedulePeriodicAnimation(); }, false);
                                           }));
    extra->setTag(kTagPeriodic);
    node->runAction(extra);
}

// Has to follow each exchange of the picture, because a reused sprite keeps the colour of its
// former kind: changed from a shape kind, it would stay black at opacity 40. The kNextGroupWild
// kind is left with the colour it has.
void Puzzle::ApplyKindColour()
{
    auto* sprite = dynamic_cast<Sprite*>(mpVisual);
    if (sprite == nullptr || mpDefinition == nullptr)
        return;
    const int id = mpDefinition->miID;
    if (isShapeKind(id))
    {
        sprite->setColor(engine::Color3B(0, 0, 0));
        sprite->setOpacity(40);
    }
    else if (id != PuzzleIds::kNextGroupWild)
    {
        sprite->setColor(engine::Color3B(255, 255, 255));
        sprite->setOpacity(255);
    }
}

// The piece draws nothing itself; its children do. The call serves to write the light uniforms
// afresh as the piece is drawn, so the lighting follows moving lights and moving pieces.
void Puzzle::draw(engine::Renderer*, const engine::Mat4&, bool)
{
    if (mpLightProgramState != nullptr && mUpdateLightUniforms)
        mUpdateLightUniforms();
}

// Scheduled only while the piece gives light: the light follows the piece and pulses by kind.
void Puzzle::update(float dt)
{
    Sprite::update(dt);
    if (mpLight == nullptr)
        return;
    // Kept in world space, as the lit pieces may hang elsewhere; writeLightUniforms brings it into
    // the space of each reader's parent.
    const Vec2 position = getParent() != nullptr ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
    mpLight->mPosition = position;
    if (miPuzzleId == PuzzleIds::kGas)
    {
        // Breathes with the visual, between about 0.45 and 1.2.
        const float scale = mpVisual != nullptr ? mpVisual->getScale() : 1.0f;
        // At scale 0.87 the tenth power is about 0.25, which gives 0.45; at scale 1 it gives 1.2.
        // The cap holds if the visual is ever scaled above 1.
        mpLight->SetIntensity(std::min(std::pow(scale, 10.0f) + 0.2f, 1.2f));
    }
    else if (isMorpher(miPuzzleId))
    {
        const auto* animation = dynamic_cast<SamAnimNode*>(mpVisual);
        if (animation == nullptr)
            return;
        // Rises over 30 frames, falls over the next 30.
        const int frame = animation->GetCurrentFrame();
        // Frame 0 gives a cosine near 1 and an intensity of about 0.3; frame 29 gives cosine 0 and
        // 1.5. Frame 30 starts the falling half at about 1.5 and frame 59 ends near 0.3, so the
        // halves join without a jump.
        const float c = std::cos((static_cast<float>(frame % 30) + 1.0f) / 30.0f * kHalfPi);
        const float rise = 1.2f * (1.0f - c);
        mpLight->SetIntensity((frame / 30) % 2 == 0 ? rise + 0.3f : 1.5f - rise);
    }
    else if (miCategory == kRuneCategory || miPuzzleId == PuzzleIds::kLava)
    {
        // The sideways swing runs twice as fast as the vertical one, so the light traces a figure
        // of eight, 20 units to each side, about every 6.3 seconds. The intensity stays at what
        // RefreshLight set.
        mpLight->mPosition = position + Vec2(20.0f * std::sin(2.0f * mfLightTime), 20.0f * std::sin(mfLightTime));
    }
    mfLightTime += dt;
}

// Flip, selection and looks.

void Puzzle::SetFlippedX(bool flipped)
{
    if (mpDefinition == nullptr)
        return;
    if (auto* sprite = dynamic_cast<Sprite*>(mpVisual))
    {
        if (sprite->isFlippedX() != flipped)
            sprite->setFlippedX(flipped);
    }
    else if (auto* node = dynamic_cast<SamAnimNode*>(mpVisual))
    {
        node->SetFlipX(flipped);
    }
}

// Moves the piece between the selection states and gives it the matching look and size. The
// z-order serves as the record of the current look, so a look already in place is not applied
// again. miSelectionState is written last because the free case still asks which state the piece
// comes from.
void Puzzle::SetSelectionState(int state)
{
    auto normalLookNeeded = [this]() {
        if (!HasNormalZOrder())
            SetNormalLook();
    };
    if (state == miSelectionState)
    {
        // Even a free piece told to be free again may have lost its normal look through other
        // code, so that is still checked.
        if (state == kStateFree)
            normalLookNeeded();
        return;
    }
    Node* glitter = getChildByTag(kTagGlitter);
    auto scaleInTenth = [&](float target) {
        // A scaling still running is stopped first, or two actions would pull the container to
        // different sizes.
        mpContainer->stopActionByTag(kTagSelectionScale);
        auto* scaling = engine::ScaleTo::create(0.1f, target);
        scaling->setTag(kTagSelectionScale);
        mpContainer->runAction(scaling);
        if (glitter != nullptr)
            glitter->runAction(engine::ScaleTo::create(0.1f, target));
    };
    switch (state)
    {
    case kStateFree:
        // Puts back the earth that the chain end or the tool target took away. It does nothing off
        // a mine board or if the earth is still there.
        AddMineEarth();
        // A piece coming from the chain end is shrunk and grows back over a tenth of a second;
        // from other states the size is set at once.
        if (miSelectionState == kStateChainEnd)
        {
            scaleInTenth(sfGlobalScale * mfBaseScale);
        }
        else
        {
            normalLookNeeded();
            mpContainer->setScale(sfGlobalScale * mfBaseScale);
            if (glitter != nullptr)
                glitter->setScale(mpContainer->getScale());
        }
        break;
    case kStateToolTarget:
        if (meBoardMode == 2 && mpMineEarth != nullptr)
        {
            mpMineEarth->removeFromParentAndCleanup(true);
            mpMineEarth = nullptr;
        }
        if (mpMineShadow != nullptr)
        {
            mpMineShadow->removeFromParentAndCleanup(true);
            mpMineShadow = nullptr;
        }
        normalLookNeeded();
        break;
    case kStateChainEnd:
        normalLookNeeded();
        // With a global scale of 0.857 and a base scale of 1 the last piece of the chain shrinks
        // to about 0.69.
        scaleInTenth(sfGlobalScale * 0.8f * mfBaseScale);
        RemoveMineEarth(true);
        break;
    case kStateDimmed:
        if (!HasDimmedZOrder())
            SetDimmedLook();
        break;
    // Other states change nothing visible here, but they are recorded below, and GetTouchRadius
    // depends on them.
    default:
        break;
    }
    miSelectionState = state;
}

bool Puzzle::CanBeCollectedByTool() const
{
    // A piece without definition counts as collectable. Otherwise chests, maps, power pieces and
    // the kind IsShip names are left out.
    if (mpDefinition == nullptr)
        return true;
    return !mpDefinition->IsChest() && !mpDefinition->IsMap() && !isPowerPiece(mpDefinition->miID) &&
           mpDefinition->miID != 38;
}

void Puzzle::SetNormalLook()
{
    ApplyLook(true);
}

void Puzzle::SetDimmedLook()
{
    ApplyLook(false);
}

// Applies the look here and, in a pair with exactly one immovable piece, to the partner. The
// partner gets ApplyOwnLook and not ApplyLook, as two pieces linked to each other would otherwise
// call back and forth without end.
void Puzzle::ApplyLook(bool normal)
{
    ApplyOwnLook(normal);
    Puzzle* linked = mpLinkedPuzzle;
    if (linked == nullptr)
        return;
    // Only the pair of an immovable piece and the piece stacked with it moves together.
    if (linked->miPuzzleId == PuzzleIds::kImmovable && miPuzzleId != PuzzleIds::kImmovable)
    {
        linked->ApplyOwnLook(normal);
        // Set after ApplyOwnLook, which writes a z-order itself. The immovable piece has to lie
        // directly under its partner.
        linked->setLocalZOrder(getLocalZOrder() - 1);
    }
    else if (miPuzzleId == PuzzleIds::kImmovable && linked->miPuzzleId != PuzzleIds::kImmovable)
    {
        linked->ApplyOwnLook(normal);
        linked->setLocalZOrder(getLocalZOrder() + 1);
    }
}

// An unlit piece changes its look by swapping programs. A lit one keeps its program state and gets
// the look through a uniform, since another program would put its lighting out.
void Puzzle::ApplyOwnLook(bool normal)
{
    const char* plain = normal ? kPlainProgram : kOverlayProgram;
    auto lookOf = [&](Node* node) {
        if (node == nullptr)
            return;
        if (mpLightProgramState != nullptr)
            return; // the lit state stays; its overlay uniform carries the look
        setProgram(node, plain);
    };
    if (mpLightProgramState != nullptr)
    {
        // The fourth component tells the looks apart: 0 for the normal one, 0.82 for the dimmed
        // one.
        if (normal)
            mpLightProgramState->setUniformVec4("u_overlayColor", 1.0f, 1.0f, 1.0f, 0.0f);
        else
            mpLightProgramState->setUniformVec4("u_overlayColor", 0.05f, 0.06f, 0.07f, 0.82f);
    }
    if (mpVisual != nullptr)
    {
        // The outline must keep its shape program, so just the inner picture changes.
        if (isShapeKind(miPuzzleId))
        {
            lookOf(mpVisual->getChildByTag(kTagShapeInner));
        }
        else
        {
            lookOf(mpVisual);
            // The layers of a layered picture are child sprites with programs of their own, so
            // each has to be switched too; particles and other nodes are passed over.
            for (Node* child : mpVisual->getChildren())
                if (dynamic_cast<Sprite*>(child) != nullptr)
                    lookOf(child);
        }
    }
    // These parts are not lit, so they swap programs even on a lit piece. Some may be null, which
    // setProgram accepts.
    setProgram(mpMineEarth, plain);
    setProgram(mpCounter, plain);
    setProgram(getChildByTag(kTagGlitter), plain);
    // Ordinary pieces get 55 or 0, morphers 57 or 2. HasNormalZOrder and HasDimmedZOrder read the
    // look back from these numbers, so the ranges there must change along with them.
    setLocalZOrder(GetZOrderBase() + (normal ? 55 : 0));
}

int Puzzle::GetZOrderBase() const
{
    return isMorpher(miPuzzleId) ? 2 : 0;
}

bool Puzzle::HasNormalZOrder() const
{
    // A range and not one value, so that a morpher at 57 or a partner raised to 56 counts as
    // normal too.
    const int z = getLocalZOrder();
    return z >= 55 && z <= 63;
}

bool Puzzle::HasDimmedZOrder() const
{
    const int z = getLocalZOrder();
    return z >= 0 && z <= 8;
}

// Kind.

bool Puzzle::IsShip() const
{
    return mpDefinition != nullptr && mpDefinition->miID == 38;
}

int Puzzle::GetRequiredChainLength() const
{
    return mpDefinition != nullptr ? mpDefinition->GetResearchDependentValue2() : 0;
}

// Joins the permanent rules with the temporary ones. The set is a copy in which an id named by
// both appears once; without definition or rules it is empty.
std::set<int> Puzzle::GetConnectionPuzzles() const
{
    std::set<int> ids;
    if (mpDefinition == nullptr || mpDefinition->mpConnectionRules == nullptr)
        return ids;
    ids = mpDefinition->mpConnectionRules->GetConnectablePuzzles();
    const auto& runtime = mpDefinition->mpConnectionRules->GetTemporaryIds();
    ids.insert(runtime.begin(), runtime.end());
    return ids;
}

std::set<int> Puzzle::GetConnectionGroups() const
{
    std::set<int> ids;
    if (mpDefinition == nullptr || mpDefinition->mpConnectionRules == nullptr)
        return ids;
    ids = mpDefinition->mpConnectionRules->GetConnectableGroups();
    const auto& runtime = mpDefinition->mpConnectionRules->GetTemporaryGroups();
    ids.insert(runtime.begin(), runtime.end());
    return ids;
}

// Equal ids connect even without rules. Otherwise this piece's own rules alone decide, so asking
// from the other side can give another answer.
bool Puzzle::CanConnectWith(const Puzzle* other) const
{
    if (other == nullptr)
        return false;
    if (other->miPuzzleId == miPuzzleId)
        return true;
    if (mpDefinition == nullptr || mpDefinition->mpConnectionRules == nullptr)
        return false;
    return mpDefinition->mpConnectionRules->CanConnectTo(other->miPuzzleId);
}

std::string Puzzle::ImageNameOf(PuzzleDefinition* kind) const
{
    const std::string image = kind->GetImageName();
    return kind->miSeasonalImage != 0 ? GetSeasonalImageName(image, isAnimatedKind(kind)) : image;
}

// Turns the piece into another kind in place, keeping its node, its place on the board and its
// links. What belongs to the old kind goes first, then ApplyDefinition loads the new one, and last
// the per-turn flags, power and obstacle state start afresh. The id must exist in the config.
void Puzzle::ChangeType(PUZZLE_ID id)
{
    // The announced change is happening now, so it must not stay pending.
    if (id == miMorphTargetId)
    {
        miMorphTargetId = 0;
        mbMorphPending = false;
    }
    removeChildByTag(kTagGlitter, true);
    if (mpMineShadow != nullptr)
    {
        mpMineShadow->removeFromParentAndCleanup(true);
        mpMineShadow = nullptr;
    }
    if (mpVisual != nullptr)
        mpVisual->removeChildByTag(kTagMineParticles, true);

    const Config* config = Config::GetInstance();
    PuzzleDefinition* kind = config != nullptr ? config->GetPuzzleDefinition(id) : nullptr;
    if (kind == nullptr)
        ENGINE_ASSERT(0 && "Illegal type passed as argument in Puzzle::ChangeType");
    mpDefinition = kind;
    ApplyDefinition(ImageNameOf(kind), kind);

    // Comes before ResetObstacleState, which leaves active morphers, power pieces and some other
    // kinds untouched and would then not set their starting counter.
    SetObstacleActive(false);
    mbAlreadyTicked = false;
    mbAlreadyFired = false;
    mbObstacleGroup = false;
    mbWasActivatedThisTurn = false;
    // A change of kind ends with power 0, whatever InitPower has just read from the definition. A
    // caller who wants another value sets it afterwards with SetPower and UpdatePowerLabel.
    miPower = 0;
    UpdatePowerLabel();
    ResetObstacleState();

    Board* board = dynamic_cast<Board*>(getParent());
    const Profile* profile = Profile::GetInstance();
    // Announced only for a piece standing on a board with research enabled and for a kind the
    // profile has not unlocked.
    if (board != nullptr && board->mpGameRuleset != nullptr && board->mpGameRuleset->IsResearchEnabled() &&
        profile != nullptr && !profile->IsPuzzleUnlocked(id))
        sendEvent(new MRWEventNewPuzzleAppearedOnBoard("Puzzle Selected", kMRWEventPuzzleSelected236,
                                                       new MRWEventData<Puzzle*>(this)));
}

void Puzzle::ApplyDefinition(const std::string& image, PuzzleDefinition* kind)
{
    std::string shown = image;
    MakeDirectionImages(image, kind, shown);
    // update() is needed only while the piece gives light; RefreshLight schedules it again if the
    // new kind does.
    unscheduleUpdate();
    mbResultOfLongChain = false;
    if (isAnimatedKind(kind))
        LoadAnimatedVisual(shown);
    else
        SetVisualImage(shown);
    ApplyKindColour();
    if (mpVisual != nullptr)
    {
        // A reused sprite keeps its running actions, so the shaking or breathing of the former
        // kind has to be ended by tag before new breathing can start.
        mpVisual->stopActionByTag(kTagShake);
        mpVisual->stopActionByTag(kTagBreathe);
    }
    miCategory = kind->miClass;
    miPuzzleId = kind->miID;
    if (miPuzzleId == PuzzleIds::kGas)
        StartBreathing();
    if (kind->GetBoardMode() == 2)
    {
        // AddMineEarth does nothing while there is earth, and the shadow is made along with it.
        // Both are removed so that the shadow is chosen again by the new id.
        if (mpMineEarth != nullptr)
        {
            mpMineEarth->removeFromParentAndCleanup(true);
            mpMineEarth = nullptr;
        }
        if (mpMineShadow != nullptr)
        {
            mpMineShadow->removeFromParentAndCleanup(true);
            mpMineShadow = nullptr;
        }
        AddMineEarth();
        if (deviceClass() != 2)
            AddMineParticles();
    }
    InitPower();
    UpdatePowerLabel();
    // Same order as in Init: whether the piece has its own light decides whether it gets a lit
    // state. Both also clear what the former kind left.
    RefreshLight();
    UpdateShaders();
    miObstacleCounter = 0;
    if (mpCounter != nullptr)
        mpCounter->setVisible(false);
}

// Obstacle state.

void Puzzle::SetObstacleActive(bool active)
{
    // A repeated call ends here, so the gas is not given a second shaking action on top of the
    // first.
    if (active == mbObstacleActive)
        return;
    mbObstacleActive = active;
    // Gas is the kind with a separate active picture; for others the flag alone changes.
    if (miPuzzleId != PuzzleIds::kGas || mpVisual == nullptr)
        return;
    if (!active)
    {
        SetVisualImage("mine_puzzle_gas.png");
        mpVisual->stopActionByTag(kTagShake);
        // The shaking may have been stopped halfway through a step, so the place is restored
        // outright.
        mpVisual->setPosition(mpContainer->getHalfContentSize());
        mpVisual->setRotation(0.0f);
    }
    else
    {
        SetVisualImage("mine_puzzle_gasx.png");
        // The four steps add up to zero, so the picture goes round a small diamond in 0.16 seconds
        // and does not drift away from its place.
        const float d = 2.0f;
        auto* shake = engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(0.04f, Vec2(d, -d)), engine::MoveBy::create(0.04f, Vec2(-d, -d)),
            engine::MoveBy::create(0.04f, Vec2(-d, d)), engine::MoveBy::create(0.04f, Vec2(d, d))));
        shake->setTag(kTagShake);
        mpVisual->runAction(shake);
        // A random head start keeps neighbouring gas pieces from shaking in step.
        advance(shake, randomUnit());
    }
    // Gas gives light only while active, so the flag decides between a light of its own and a lit
    // state. SetVisualImage has also put the plain program back, which a lit piece must replace.
    if (deviceClass() != 2)
    {
        RefreshLight();
        UpdateShaders();
    }
}

// Negative values count as 0 and hide the display. The number appears only on an active obstacle,
// and there are sections just for 1 to 3; with a higher value the node keeps the section it had.
void Puzzle::SetObstacleCounter(int counter)
{
    miObstacleCounter = std::max(counter, 0);
    if (mpCounter == nullptr)
        return;
    if (counter < 1)
    {
        mpCounter->setVisible(false);
        return;
    }
    if (mbObstacleActive)
        mpCounter->setVisible(true);
    if (counter < 4)
        mpCounter->PlaySection(std::to_string(counter), false);
}

// The section is named after the number being left: going from 3 to 2 plays "3_down", from 2 to 1
// "2_down". Reaching 0 hides the counter at once, and a counter at 0 stays there.
void Puzzle::DecreaseObstacleCounter()
{
    const int old = miObstacleCounter;
    miObstacleCounter = std::max(old - 1, 0);
    if (mpCounter == nullptr)
        return;
    if (miObstacleCounter < 1)
    {
        mpCounter->setVisible(false);
        return;
    }
    if (mbObstacleActive)
        mpCounter->setVisible(true);
    if (miObstacleCounter == 1 || miObstacleCounter == 2)
        mpCounter->PlaySection(std::to_string(old) + "_down", false);
}

// Gives the kind its starting counter and makes it inactive. Kinds not named here keep the counter
// they have.
void Puzzle::ResetObstacleState()
{
    int counter = miObstacleCounter;
    switch (miPuzzleId)
    {
    case 34:
    case 35:
    case 79:
    case 80:
    case 246:
        counter = 3;
        break;
    case 81:
    case 247:
    case PuzzleIds::kLava:
        counter = 1;
        break;
    case 249:
    case 250:
    case PuzzleIds::kImmovable:
        // A countdown already running goes on: an active piece of these kinds is left as it is.
        if (mbObstacleActive)
            return;
        counter = 0;
        break;
    default:
        if (isPowerPiece(miPuzzleId))
        {
            if (mbObstacleActive)
                return;
            counter = 0;
        }
        else if (isMorpher(miPuzzleId))
        {
            if (mbObstacleActive)
                return;
            counter = 3;
        }
        break;
    }
    SetObstacleActive(false);
    SetObstacleCounter(counter);
}

// One turn of the obstacle; true means that its countdown stands at 0 and it is due. The turn of
// waking does not count: a morpher starting with 3 wakes on its first turn, shows 2 and 1 after
// the next two and answers true on the one after. Gas takes no part in this.
bool Puzzle::UpdateObstacleTurn()
{
    if (miPuzzleId == PuzzleIds::kGas)
        return false;
    if (mbObstacleActive)
    {
        DecreaseObstacleCounter();
        return miObstacleCounter == 0;
    }
    // A chance of 0 must be excluded separately below, because the random value can itself be 0
    // and would then pass the comparison.
    const float chance = mpDefinition != nullptr ? mpDefinition->mfChancePerMove : 0.0f;
    // A morpher draws no chance: it always wakes at its first turn.
    const bool activate = isMorpher(miPuzzleId) || (chance > 0.0f && randomUnit() <= chance);
    if (activate)
    {
        SetObstacleActive(true);
        if (miObstacleCounter > 0 && mpCounter != nullptr)
            mpCounter->setVisible(true);
    }
    return false;
}

// Power.

void Puzzle::SetPower(int power)
{
    miPower = std::max(power, 0);
}

// The fraction is cut off, so 2.9 gives 2, and negative values give 0. Other kinds keep the power
// they had.
void Puzzle::InitPower()
{
    if (isPowerPiece(miPuzzleId) && mpDefinition != nullptr)
        miPower = std::max(static_cast<int>(mpDefinition->mfChancePerMove), 0);
}

// SetPower does not touch the display, so this has to be called after a change. The heart and its
// number are made at the first positive power, only the text changes after that, and below 1 the
// whole node is removed.
void Puzzle::UpdatePowerLabel()
{
    if (mpContainer == nullptr)
        return;
    if (miPower < 1)
    {
        if (mpPowerNode != nullptr)
        {
            mpPowerNode->removeFromParentAndCleanup(true);
            mpPowerNode = nullptr;
        }
        return;
    }
    if (mpPowerNode == nullptr)
    {
        mpPowerNode = Node::create();
        Sprite* heart = Sprite::createWithSpriteFrameName("heart.png");
        if (heart != nullptr)
        {
            mpPowerNode->setContentSize(heart->getContentSize());
            heart->setPosition(mpPowerNode->getHalfContentSize());
            mpPowerNode->addChild(heart, 0);
        }
        if (const LocalisationManager* texts = LocalisationManager::GetInstance())
        {
            if (engine::Label* label = texts->CreateLabel("", 5, engine::TextHAlignment::CENTER, 0))
            {
                label->setPosition(mpPowerNode->getHalfContentSize());
                mpPowerNode->addChild(label, 1, kTagPowerLabel);
            }
        }
        mpPowerNode->setPosition(Vec2::ZERO);
        // Above the counter, which sits at 5 in the same container.
        mpContainer->addChild(mpPowerNode, 10);
    }
    if (auto* label = dynamic_cast<engine::Label*>(mpPowerNode->getChildByTag(kTagPowerLabel)))
    {
        char text[16];
        std::snprintf(text, sizeof(text), "%i", miPower);
        label->setString(text);
    }
}

// Mine decorations.

void Puzzle::AddMineEarth()
{
    // Safe to repeat: with earth in place nothing is added, and so no second shadow either.
    if (meBoardMode != 2 || mpMineEarth != nullptr)
        return;
    mpMineEarth = Sprite::createWithSpriteFrameName("mine_earth3.png");
    if (mpMineEarth == nullptr)
        return;
    mpMineEarth->setPosition(getHalfContentSize());
    // Earth at -2 and shadow at -1 both lie under the container with the picture.
    addChild(mpMineEarth, -2);
    AddMineShadow(0);
}

void Puzzle::RemoveMineEarth(bool withParticles)
{
    if (meBoardMode != 2 || mpMineEarth == nullptr)
        return;
    mpMineEarth->removeFromParentAndCleanup(true);
    mpMineEarth = nullptr;
    Node* parent = getParent();
    if (!withParticles || parent == nullptr)
        return;
    // The burst is added to the parent and not to the piece, so it stays where the earth was even
    // if the piece moves on or disappears.
    if (MRWParticle* earth = oneShotParticle("Particles/Earth.plist"))
    {
        earth->setPosition(getPosition() + Vec2(0.0f, 50.0f));
        parent->addChild(earth, 111);
    }
}

void Puzzle::AddMineShadow(PUZZLE_ID id)
{
    // An id of 0 stands for the piece's own kind; another id gives it the shadow of that kind.
    if (id == 0)
        id = miPuzzleId;
    // The holder is made even for kinds without a shadow picture. Later calls use the same holder
    // and add their picture to it.
    if (mpMineShadow == nullptr)
    {
        mpMineShadow = Node::create();
        mpMineShadow->setAnchorPoint(Vec2(0.5f, 0.5f));
        mpMineShadow->setPosition(getHalfContentSize());
        addChild(mpMineShadow, -1);
    }
    const char* frame = id == PuzzleIds::kGas ? "methane_shadow.png" : id == PuzzleIds::kMole ? "mine_puzzle_mole_background.png" : nullptr;
    if (frame == nullptr)
        return;
    if (Sprite* shadow = Sprite::createWithSpriteFrameName(frame))
        mpMineShadow->addChild(shadow, 0, id);
}

void Puzzle::AddMineParticles()
{
    if (mpVisual == nullptr)
        return;
    // Removes the former effect first, so repeated calls do not stack particles on a reused
    // visual.
    mpVisual->removeChildByTag(kTagMineParticles, true);
    MRWParticle* particle = nullptr;
    if (isMorpher(miPuzzleId))
    {
        particle = oneShotParticle("Particles/mine_rune_01_particle.plist");
    }
    else if (miPuzzleId == PuzzleIds::kLava)
    {
        particle = oneShotParticle("Particles/lava_02_particle.plist");
        if (particle != nullptr)
            particle->setStartSize(23.0f);
    }
    if (particle == nullptr)
        return;
    particle->setPosition(mpVisual->getPosition());
    mpVisual->addChild(particle, kTopZ, kTagMineParticles);
}

// Also null once the effect has finished, since these particles remove themselves.
Node* Puzzle::GetMineParticles() const
{
    if (mpVisual == nullptr)
        return nullptr;
    return dynamic_cast<engine::ParticleSystem*>(mpVisual->getChildByTag(kTagMineParticles));
}

void Puzzle::SetMineEarthDimmed(bool dimmed)
{
    setProgram(mpMineEarth, dimmed ? kOverlayProgram : kPlainProgram);
}

// The base scale is stored at once, so a selection change during the animation already aims at the
// new size. A duration of exactly 0 sets the scale directly; otherwise the container and the
// glitter each run the same easing, replacing one still under way.
void Puzzle::SetBaseScale(float scale, float duration)
{
    mfBaseScale = scale;
    Node* glitter = getChildByTag(kTagGlitter);
    if (duration == 0.0f)
    {
        mpContainer->setScale(sfGlobalScale * scale);
        if (glitter != nullptr)
            glitter->setScale(mpContainer->getScale());
        return;
    }
    for (Node* node : {mpContainer, glitter})
    {
        if (node == nullptr)
            continue;
        node->stopActionByTag(kTagBaseScale);
        auto* change = engine::EaseSineOut::create(engine::ScaleTo::create(duration, sfGlobalScale * scale));
        change->setTag(kTagBaseScale);
        node->runAction(change);
    }
}

// Geometry.

float Puzzle::GetTouchRadius() const
{
    // With mfTouchRadius 50 and both scales 1 a free piece is hit within 42.5, one in the chain
    // within 30 and a dimmed one not at all. The smaller radius in the chain makes an accidental
    // touch on it less likely.
    float factor = 0.85f;
    if (miSelectionState == kStateInChain || miSelectionState == kStateChainEnd)
        factor = 0.6f;
    else if (miSelectionState == kStateDimmed)
        factor = 0.0f;
    return mfTouchRadius * getScaleX() * sfGlobalScale * factor;
}

bool Puzzle::ContainsTouchPoint(const Vec2& point) const
{
    const float radius = GetTouchRadius();
    // A radius of 0 hits nothing, not even the centre itself.
    if (radius <= 0.0f)
        return false;
    // The point must be in the parent's space. A centred anchor leaves the position as it is; an
    // anchor of (0, 0) adds half the size in both directions.
    const Vec2 anchor = getAnchorPoint();
    const engine::Size& size = getContentSize();
    const Vec2 centre(getPositionX() + (0.5f - anchor.x) * size.width, getPositionY() + (0.5f - anchor.y) * size.height);
    return centre.distance(point) <= radius;
}

Vec2 Puzzle::GetCentre() const
{
    // Unlike the touch test, this uses the scaled size, so the centre stays right for a scaled
    // piece whose anchor is not in the middle.
    const Vec2 anchor = getAnchorPoint();
    const engine::Size& size = getScaledContentSize();
    return Vec2(getPositionX() + (0.5f - anchor.x) * size.width, getPositionY() + (0.5f - anchor.y) * size.height);
}

Vec2 Puzzle::GetTopCentre() const
{
    const Vec2 centre = GetCentre();
    return Vec2(centre.x, centre.y + getContentSize().height / 2);
}

void Puzzle::ResetPathSearch()
{
    mpPathParent = nullptr;
    miPathCost = 0;
    miPathEstimate = 0;
}

// Lights: the mine lighting fills in RefreshLight and UpdateShaders.

void Puzzle::AddLight(MineLight* light)
{
    // Ten is also the number of slots in the multiple-light program. The test comes before the
    // search for duplicates, so a full list reports even a light it already holds.
    if (mvLights.size() >= 10)
    {
        engine::showMessageBox("ZA DUZO SWIATEL", "WE;LP");
        return;
    }
    if (light == nullptr || std::find(mvLights.begin(), mvLights.end(), light) != mvLights.end())
        return;
    mvLights.push_back(light);
    // The link is kept on both sides, so that either one can undo it when it goes.
    light->Lights(this);
}

void Puzzle::RemoveLight(MineLight* light)
{
    const auto found = std::find(mvLights.begin(), mvLights.end(), light);
    if (found == mvLights.end())
        return;
    // Taken out here before the light is told, so the list no longer holds it during that call.
    mvLights.erase(found);
    light->StopsLighting(this);
}

void Puzzle::ForgetLight(MineLight* light)
{
    // Drops the link on this side alone, without calling the light. Where the light has to learn
    // of it too, RemoveLight is the one to use.
    mvLights.erase(std::remove(mvLights.begin(), mvLights.end(), light), mvLights.end());
}

void Puzzle::ClearLights()
{
    // StopsLighting must not change mvLights, because this loop is still walking through it; the
    // list is emptied afterwards.
    for (MineLight* light : mvLights)
        light->StopsLighting(this);
    mvLights.clear();
}

// Discards the piece's own light and makes a new one if the config has a light for its id. It runs
// after a change of kind and when gas turns active or calm, as calm gas gives none.
void Puzzle::RefreshLight()
{
    if (mpLight != nullptr)
    {
        // The pieces it shines on drop it before it goes.
        sendEvent(new MRWEventLightDestroyed("light destroyed", kMRWEventLightDestroyed,
                                             new MRWEventData<MineLight*>(mpLight.get())));
        mpLight.reset();
        unscheduleUpdate();
    }
    // The weakest devices have no lights, whatever the table says.
    if (deviceClass() == 2)
        return;
    const Config* config = Config::GetInstance();
    const LightDefinition* definition = config != nullptr ? config->GetLightDefinition(miPuzzleId) : nullptr;
    if (definition == nullptr || (miPuzzleId == PuzzleIds::kGas && !mbObstacleActive))
        return;
    mpLight = std::make_unique<MineLight>();
    const engine::Color4F& colour = definition->mColor;
    mpLight->mColour = {{colour.r, colour.g, colour.b, colour.a}};
    mpLight->SetIntensity(1.0f);
    // From here update() sets the light's position and lets it pulse.
    scheduleUpdate();
}

// Gives the picture a fresh lit state, or none. It takes a device class that lights pieces, a mine
// board, a piece without its own light, a sprite as visual and a normal map for the kind's image.
// Otherwise mpLightProgramState stays null, and both draw() and the looks treat the piece as
// unlit.
void Puzzle::UpdateShaders()
{
    if (mpLightProgramState != nullptr)
    {
        mpLightProgramState->release();
        mpLightProgramState = nullptr;
    }
    const int lights = deviceClass();
    if (lights < 3 || meBoardMode != 2 || mpLight != nullptr)
        return;
    // An animated visual draws with its own program: a lit state on nobody would only keep the
    // looks from reaching it.
    auto* sprite = dynamic_cast<Sprite*>(mpVisual);
    if (sprite == nullptr || mpDefinition == nullptr)
        return;
    engine::Texture2D* normalMap = loadNormalMap(mpDefinition->GetImageName());
    if (normalMap == nullptr)
        return;
    const char* fragment = lightFragmentFor(lights);
    if (fragment == nullptr)
    {
        engine::showMessageBox("Trying to add a shader in a non-supported performance mode", "Error");
        return;
    }

    engine::GLProgram* program = sharedLightProgram(fragment);
    if (program == nullptr)
        return;
    // The program is shared; what differs from piece to piece lives in its own state.
    engine::GLProgramState* state = engine::GLProgramState::create(program);
    if (state == nullptr)
        ENGINE_ASSERT(false);
    // The piece keeps its own reference, as it writes uniforms into the state each time it is
    // drawn. It is released at the next call or in the destructor.
    state->retain();
    mpLightProgramState = state;

    const engine::TexturedQuad& quad = sprite->getQuad();
    state->setUniformTexture("u_normalMap", normalMap);
    state->setUniformVec2("u_contentSize", Vec2(sprite->getContentSize().width, sprite->getContentSize().height));
    // The frame is one part of a larger texture, so its texture coordinates alone do not tell
    // where in the picture a point lies; its left and top edges are passed as offsets.
    state->setUniformFloat("u_sOffset", quad.bl.texCoord.u);
    state->setUniformFloat("u_tOffset", quad.tl.texCoord.v);
    Node* lit = isShapeKind(miPuzzleId) ? mpVisual->getChildByTag(kTagShapeInner) : mpVisual;
    if (lit != nullptr)
        lit->setGLProgramState(state);
    // A frame can be stored turned in its atlas, and the program has to know this to read the map
    // in the right direction.
    state->setUniformInt("u_Rotated", sprite->isTextureRectRotated() ? 1 : 0);
}

// Builds the program into the cache ahead of time. False if the device class lights no pieces or
// the program cannot be built; MineNormalMaps then gives up warming.
bool Puzzle::LinkLightProgram()
{
    const char* fragment = lightFragmentFor(deviceClass());
    return fragment != nullptr && sharedLightProgram(fragment) != nullptr;
}

// Draws the map once with the lit program into an 8 x 8 target nobody sees, so that the cost of a
// first draw falls before the board appears. False means that some part could not be had and
// nothing was drawn.
bool Puzzle::WarmLightProgram(engine::Texture2D* normalMap)
{
    const char* fragment = lightFragmentFor(deviceClass());
    engine::Director* director = engine::Director::getInstance();
    if (fragment == nullptr || normalMap == nullptr || director == nullptr || director->getRenderer() == nullptr)
        return false;
    engine::GLProgram* program = sharedLightProgram(fragment);
    engine::GLProgramState* state = program != nullptr ? engine::GLProgramState::create(program) : nullptr;
    engine::Sprite* sprite = state != nullptr ? engine::Sprite::createWithTexture(normalMap) : nullptr;
    engine::RenderTexture* target = sprite != nullptr ? engine::RenderTexture::create(8, 8) : nullptr;
    if (target == nullptr)
        return false;
    state->setUniformTexture("u_normalMap", normalMap);
    state->setUniformVec2("u_contentSize", Vec2(sprite->getContentSize().width, sprite->getContentSize().height));
    sprite->setGLProgramState(state);
    sprite->setAnchorPoint(Vec2::ZERO);
    // Both are let go at the frame's end, after the render that draws them.
    target->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f);
    sprite->visit(director->getRenderer(), engine::Mat4::IDENTITY, 0);
    target->end();
    return true;
}

// Called from draw() only while there is a lit state, so the state is not checked again.
void Puzzle::UpdateSingleLightUniforms()
{
    if (mvLights.size() != 1)
    {
        // Class 3 draws one light or none: two at once leave the piece dark.
        mpLightProgramState->setUniformVec4("u_lightInfo", 0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    writeLightUniforms(mpLightProgramState, *mvLights.front(), worldToParent(*this), getPosition(),
                       "u_lightPosInLocalSpace", "u_lightInfo");
}

void Puzzle::UpdateMultipleLightUniforms()
{
    static const LightUniformNames names;
    const engine::Mat4 toParent = worldToParent(*this);
    // Unused slots are written as well, because the state keeps old values: after a drop from
    // three lights to two, slot 2 would go on shining.
    for (std::size_t i = 0; i < kMaxLights; ++i)
    {
        if (i < mvLights.size())
            writeLightUniforms(mpLightProgramState, *mvLights[i], toParent, getPosition(), names.positions[i],
                               names.infos[i]);
        else
            mpLightProgramState->setUniformVec4(names.infos[i], 0.0f, 0.0f, 0.0f, 0.0f);
    }
}

// Removal.

void Puzzle::RemoveFromBoard(float delay, float duration, RemoveAnimation animation, bool, bool skipCredit,
                             bool withParticles, PUZZLE_ID particleKind)
{
    // Takes the piece off the board and plays its removal in the scene above it. Nothing happens
    // unless it stands on a Board whose parent is a board scene. The piece lives on through the
    // animation; at its end OnRemovalFinished marks it ready.
    Node* boardNode = getParent();
    if (dynamic_cast<Board*>(boardNode) == nullptr)
        return;
    auto* scene = dynamic_cast<BoardSceneInterface*>(boardNode->getParent());
    if (scene == nullptr)
        return;

    // Worked out before the piece changes parents, so that it appears at the same spot on the
    // screen afterwards.
    const Vec2 world = boardNode->convertToWorldSpace(getPosition());
    const Vec2 position = scene->convertToNodeSpace(world);
    if (meBoardMode == 2 && mpMineEarth != nullptr)
    {
        mpMineEarth->removeFromParentAndCleanup(true);
        mpMineEarth = nullptr;
    }
    // Kept alive across the move: the board may hold the only other reference.
    retain();
    // Without cleanup, so that the actions and schedules already on the piece go on under the new
    // parent.
    removeFromParentAndCleanup(false);
    scene->addChild(this, 110);
    setPosition(position);
    release();

    if (withParticles && mpDefinition != nullptr && mpDefinition->mbHasParticles)
    {
        const PuzzleDefinition* source = mpDefinition;
        // Another kind may lend its particles; if the config does not know it, the piece's own are
        // used. Whether there are particles at all is still decided by the piece's own kind.
        if (particleKind != 0 && Config::GetInstance() != nullptr)
            if (const PuzzleDefinition* other = Config::GetInstance()->GetPuzzleDefinition(particleKind))
                source = other;
        for (const std::string& name : source->mvParticleNames)
            if (MRWParticle* particle = oneShotParticle("Particles/" + name))
            {
                particle->setPosition(position);
                scene->addChild(particle, 111);
            }
    }

    float total = delay + duration;
    // Shared by the branches below and put last in each sequence, so whichever animation runs ends
    // in OnRemovalFinished.
    auto finished = engine::CallFunc::create([this]() { OnRemovalFinished(); });
    switch (animation)
    {
    case kRemoveShrink:
        runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::ScaleTo::create(duration, 0.0f),
                                           finished));
        break;
    case kRemoveFly:
        // A flight picks its own length, so the total time is taken from it.
        total = StartFlight(scene, position, delay, duration, finished);
        break;
    case kRemoveSwell:
        runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                           engine::EaseSineIn::create(engine::ScaleTo::create(duration, 1.05f, 1.2f)),
                                           finished));
        break;
    case kRemoveFlatten:
        GetNodePointInParentSpace(this, Vec2(0.5f, 0.5f));
        runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                           engine::EaseSineIn::create(engine::ScaleTo::create(duration, 1.0f, 0.0f)),
                                           finished));
        break;
    }
    // Credited at once and not at the end of the animation; the scene also gets the total time,
    // which tells it when the piece will be gone.
    if (!skipCredit)
    {
        if (Board* board = scene->GetBoard())
            board->CountCollectedPuzzle(miPuzzleId, 1);
        scene->OnPuzzleCollected(miPuzzleId, 1, world, total);
    }
}

// Sends the piece along a curve to the coin icon, the rune icon or its resource slot, and answers
// how many seconds that takes, delay included.
float Puzzle::StartFlight(BoardSceneInterface* scene, const Vec2& position, float delay, float duration,
                          engine::FiniteTimeAction* finished)
{
    Vec2 target = Vec2::ZERO;
    int mask = 0;
    const TopBar* topBar = TopBar::GetCurrent();
    if (miCategory == 6)
    {
        target = topBar != nullptr ? topBar->GetCoinsIconWorldPosition() : Vec2::ZERO;
        mask = 1;
    }
    else if (miCategory == 7)
    {
        target = topBar != nullptr ? topBar->GetRunesIconWorldPosition() : Vec2::ZERO;
        mask = 32;
    }
    else if (mpDefinition != nullptr)
    {
        target = scene->GetResourceSlotWorldPosition(mpDefinition->miResourceId);
    }
    // Runs after the flight, so the top bar changes when the piece arrives. A mask of 0, as for
    // resources, sends nothing.
    auto notify = engine::CallFunc::create([mask]() {
        if (mask != 0)
            sendEvent(new MRWEventUpdateTopBar("UpdateTopBar", kMRWEventUpdateTopBar, new ActionIntBoolData(mask, true)));
    });

    // Nowhere to fly to: the piece waits in place.
    if (target == Vec2::ZERO)
    {
        runAction(engine::Sequence::create(engine::DelayTime::create(delay), notify, finished));
        return delay + duration;
    }

    // The targets come in world space, whereas the piece now moves in the scene's space.
    target = scene->convertToNodeSpace(target) + Vec2(-5.0f, -15.0f);
    // Between 0.5 and 0.8 seconds, so that pieces collected together do not arrive together. The
    // duration passed in counts only when there is no target.
    const float flight = 0.5f + 0.3f * randomUnit();
    const float windowWidth = engine::Director::getInstance()->getWinSize().width;
    // Up to a tenth of the window width to either side, at half the height: with a width of 1000
    // and a random value of 0.75 it lies 50 to the right. Serving as both control points, it gives
    // each piece a bend of its own.
    const Vec2 control(position.x + 0.1f * windowWidth * (2.0f * randomUnit() - 1.0f), (position.y + target.y) / 2.0f);
    engine::BezierConfig path;
    path.endPosition = target;
    path.controlPoint1 = control;
    path.controlPoint2 = control;

    engine::Vector<engine::FiniteTimeAction*> together;
    if (engine::FiniteTimeAction* swap = SubPictureSwap())
        together.pushBack(swap);
    together.pushBack(engine::ScaleTo::create(flight, 0.3f));
    together.pushBack(engine::EaseSineInOut::create(engine::BezierTo::create(flight, path)));
    runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::Spawn::create(together), notify,
                                       finished));
    return delay + flight;
}

// "a.png" gives "a_sub.png", cut at the last dot. Null if the config has no such resource or no
// such frame is loaded; the piece then flies with the picture it has.
engine::FiniteTimeAction* Puzzle::SubPictureSwap()
{
    const Config* config = Config::GetInstance();
    const ResourceDefinition* resource =
        config != nullptr && mpDefinition != nullptr ? config->GetResourceDefinition(mpDefinition->miResourceId) : nullptr;
    if (resource == nullptr)
        return nullptr;
    std::string sub = resource->msIconImage;
    const std::size_t dot = sub.rfind('.');
    if (dot == std::string::npos)
        return nullptr;
    sub.insert(dot, "_sub");
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(sub) == nullptr)
        return nullptr;
    return engine::CallFunc::create([this, sub]() {
        if (mpVisual == nullptr)
            return;
        mpVisual->setScale(0.7f + 0.3f * randomUnit());
        mpVisual->setRotation(70.0f * randomUnit() - 35.0f);
        if (auto* sprite = dynamic_cast<Sprite*>(mpVisual))
        {
            sprite->setSpriteFrame(sub);
            return;
        }
        // An animation cannot take a sprite frame, so it is replaced by a sprite that inherits its
        // placement, with the random scale and turn set just above.
        Sprite* picture = Sprite::createWithSpriteFrameName(sub);
        if (picture == nullptr)
            return;
        picture->setScale(mpVisual->getScaleX());
        picture->setAnchorPoint(mpVisual->getAnchorPoint());
        picture->setPosition(mpVisual->getPosition());
        picture->setRotation(mpVisual->getRotation());
        const int z = mpVisual->getLocalZOrder();
        const int tag = mpVisual->getTag();
        mpVisual->removeFromParentAndCleanup(true);
        mpContainer->addChild(picture, z, tag);
        mpVisual = picture;
    });
}

// Runs as the last step of the piece's own action, so it only hides and marks the piece; taking it
// apart is left to Remove.
void Puzzle::OnRemovalFinished()
{
    mbReadyForRemoval = true;
    setVisible(false);
    if (dynamic_cast<BoardSceneInterface*>(getParent()) != nullptr)
        BoardSceneInterface::OnPuzzleDestroyed(this);
}

// The final step, to be called once and only after the removal animation has ended. The pointer
// must not be used afterwards.
void Puzzle::Remove()
{
    ENGINE_ASSERT(mbReadyForRemoval);
    // Keeps the piece alive while it is taken from its parent, which may hold a reference.
    retain();
    removeFromParentAndCleanup(true);
    removeAllChildrenWithCleanup(true);
    // The children are gone, so the pointers to them are cleared in case the piece outlives this
    // call.
    mpContainer = nullptr;
    mpVisual = nullptr;
    mpCounter = nullptr;
    mpMineEarth = nullptr;
    mpMineShadow = nullptr;
    mpOverlayImage = nullptr;
    mpBushes = nullptr;
    mpPowerNode = nullptr;
    // Balances the retain above; the second release gives up one further reference, which must
    // have been taken for the piece beforehand.
    release();
    release();
}

// Animated changes of kind.

void Puzzle::ChangeTypeWithAnimation(PUZZLE_ID id, float delay, std::function<void()> done)
{
    // Squeezes the picture flat within 0.13 seconds, changes the kind while nothing is to be seen,
    // and unfolds the new one in 0.3 seconds. Without a visual nothing happens and done is not
    // called.
    if (mpVisual == nullptr)
        return;
    auto change = engine::CallFunc::create([this, id, done]() {
        // Called before ChangeType, which would take the earth away without the particles.
        RemoveMineEarth(true);
        ChangeType(id);
        AddMineEarth();
        if (mpVisual == nullptr)
        {
            if (done)
                done();
            return;
        }
        // Started on the visual as it is now: ChangeType may have replaced the one whose action is
        // running, and steps added to that one would be lost.
        mpVisual->runAction(engine::Sequence::create(
            engine::EaseSineOut::create(engine::ScaleTo::create(0.3f, getScaleX(), getScaleY())),
            engine::CallFunc::create([done]() {
                if (done)
                    done();
            })));
    });
    mpVisual->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                                 engine::EaseSineOut::create(engine::ScaleTo::create(0.13f, getScaleX(), 0.0f)),
                                                 change));
}

void Puzzle::ChangeTypeWithExplosionAnimation(PUZZLE_ID id, float delay)
{
    // A missing explosion file leaves only the change of kind.
    SamAnimNode* explosion = SamAnimNode::Create(fullPath("Animations/explosion.sam"));
    if (explosion != nullptr)
    {
        explosion->setAnchorPoint(Vec2(0.5f, 0.5f));
        explosion->setPosition(mpContainer->getHalfContentSize());
        mpContainer->addChild(explosion, kTopZ);
    }
    if (id == PuzzleIds::kRubble)
        engine::log("Changing type to RUBBLE with animation");
    // Runs on the container and not on the visual, because ChangeType may replace the visual and
    // end its actions.
    mpContainer->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay), engine::CallFunc::create([this, id, explosion]() {
            // The explosion is held by a bare pointer, so its presence among the children is
            // checked before it is used.
            if (explosion != nullptr && mpContainer->getChildren().contains(explosion))
                explosion->PlaySectionOnceAndRemove("01");
            if (mpMineEarth != nullptr)
            {
                mpMineEarth->removeFromParentAndCleanup(true);
                mpMineEarth = nullptr;
            }
            ChangeType(id);
            AddMineEarth();
        })));
    if (mpVisual != nullptr)
        mpVisual->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::ScaleTo::create(0.0f, 1.0f)));
}

// Answers after how many seconds the piece has become the new kind: 0.16 for a picture, or 0.15 +
// 0.466, about 0.62, for an animation, which first plays its closing section. The change itself
// comes later through actions on the piece, so the kind is still the old one on return.
float Puzzle::ChangeMorpherIntoPuzzle(bool explode, PUZZLE_ID id)
{
    const std::string section = explode ? "explode" : "off";
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->StopSound(108);
    auto sounds = [explode]() {
        if (AudioManager* audio = AudioManager::GetInstance())
        {
            audio->PlaySound(107, false, 0.0f, 1.0f);
            if (explode)
                audio->PlaySound(99, false, 0.0f, 1.0f);
        }
    };
    float seconds = 0.16f;
    // An animated kind whose file was missing shows a picture: it changes as a picture kind does.
    if (!isAnimatedKind(mpDefinition) || dynamic_cast<SamAnimNode*>(mpVisual) == nullptr)
    {
        runAction(engine::Sequence::create(engine::DelayTime::create(0.16f), engine::CallFunc::create([this, sounds, id]() {
                                               sounds();
                                               ChangeType(id);
                                           })));
    }
    else
    {
        runAction(engine::Sequence::create(
            engine::DelayTime::create(0.15f), engine::CallFunc::create([this, sounds, section]() {
                sounds();
                if (auto* node = dynamic_cast<SamAnimNode*>(mpVisual))
                    node->PlaySection(section, false);
            }),
            engine::DelayTime::create(0.466f), engine::CallFunc::create([this, id]() { ChangeType(id); })));
        seconds = 0.62f;
    }
    if (mpVisual != nullptr)
        mpVisual->removeChildByTag(kTagMineParticles, true);
    if (explode)
    {
        if (MRWParticle* particle = oneShotParticle("Particles/mine_rune_02_particle.plist"))
        {
            if (mpMorpherParticle != nullptr)
                mpMorpherParticle->release();
            // The effect removes itself when it is done; this reference keeps the pointer valid
            // until KeepMorpherParticle notices that.
            particle->retain();
            mpMorpherParticle = particle;
            addChild(particle, kTopZ);
            // Called once directly so that the effect is in place before the first scheduled call.
            KeepMorpherParticle(0.0f);
            schedule(static_cast<engine::ScheduleSelector>(&Puzzle::KeepMorpherParticle));
        }
    }
    return seconds;
}

void Puzzle::KeepMorpherParticle(float)
{
    if (mpMorpherParticle == nullptr)
        return;
    // Gone once it has finished and removed itself.
    if (mpMorpherParticle->getParent() == nullptr)
    {
        mpMorpherParticle->release();
        mpMorpherParticle = nullptr;
        unschedule(static_cast<engine::ScheduleSelector>(&Puzzle::KeepMorpherParticle));
        return;
    }
    // The effect hangs on the piece and so survives the change of visual; it is put at the middle
    // of whichever visual is there now.
    if (mpVisual != nullptr)
        mpMorpherParticle->setPosition(mpVisual->getHalfContentSize());
}

// Effects.

void Puzzle::Glitter(float delay)
{
    // Indexed by id minus 14: id 14 is "diamond", 16 "iron", 19 "beryl". The order must match the
    // ids, and the range test below keeps the index inside the table.
    static const char* const kNames[] = {"diamond", "crystal", "iron", "silver", "gold", "beryl"};
    if (miPuzzleId < 14 || miPuzzleId > 19 || mpVisual == nullptr)
        return;
    char path[128];
    std::snprintf(path, sizeof(path), "Animations/%s_shine.sam", kNames[miPuzzleId - 14]);
    SamAnimNode* glitter = SamAnimNode::Create(fullPath(path));
    if (glitter == nullptr)
        return;
    const engine::Size& visual = mpVisual->getContentSize();
    glitter->setPosition(Vec2(visual.width / 2, visual.height / 2));
    glitter->setVisible(false);
    // It hangs beside the container, so it does not inherit its scale and copies it here.
    glitter->setScale(mpContainer->getScale());
    addChild(glitter, 2, kTagGlitter);
    // Made while the piece is dimmed, it would otherwise shine out until the next change of look.
    if (HasDimmedZOrder())
        setProgram(glitter, kOverlayProgram);
    // Hidden during the delay, then shown and played once. Its removal is handed to an action
    // rather than done in the end callback, where the node would still be busy with its section.
    glitter->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay), engine::ToggleVisibility::create(), engine::CallFunc::create([glitter]() {
            glitter->PlaySectionWithCallback(
                "01",
                [glitter]() {
                    glitter->setVisible(false);
                    glitter->runAction(
                        engine::Sequence::create(engine::DelayTime::create(0.0f), engine::RemoveSelf::create(true)));
                },
                false);
        })));
}

void Puzzle::PlayReactionAnimation()
{
    auto* node = dynamic_cast<SamAnimNode*>(mpVisual);
    if (!isAnimatedKind(mpDefinition) || node == nullptr || !node->HasSection("04"))
        return;
    // A waiting "03" would break into the reaction. StartIdleAnimation sets up the wait again once
    // the section has ended.
    node->stopActionByTag(kTagPeriodic);
    node->PlaySectionWithCallback("04", [this]() { StartIdleAnimation(); }, false);
    if (miPuzzleId == 35)
        if (AudioManager* audio = AudioManager::GetInstance())
            audio->PlaySound(150, false, 0.0f, 1.0f);
}

void Puzzle::PlayMoveAnimation()
{
    auto* node = dynamic_cast<SamAnimNode*>(mpVisual);
    if (!isAnimatedKind(mpDefinition) || node == nullptr || !node->HasSection("move"))
        return;
    node->stopActionByTag(kTagPeriodic);
    node->PlaySectionWithCallback("move", [this]() { StartIdleAnimation(); }, false);
}

void Puzzle::FlashRed()
{
    if (mpVisual == nullptr)
        return;
    // Ends on white, not on the colour the visual had before.
    mpVisual->runAction(engine::Sequence::create(engine::TintTo::create(0.2f, 255, 0, 0),
                                                 engine::TintTo::create(0.2f, 255, 255, 255)));
}

// Red is in the lowest byte, as in bgrOf: 0x0080FF gives red 255, green 128, blue 0. Bits above
// the 24 are ignored, and kinds that are not layered are left alone.
void Puzzle::SetTint(int colour)
{
    if (!isLayeredKind(mpDefinition) || mpVisual == nullptr)
        return;
    const auto bgr = static_cast<std::uint32_t>(colour) & 0xFFFFFFu;
    const engine::Color3B tint(static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
                               static_cast<std::uint8_t>((bgr >> 16) & 0xFF));
    if (Node* layer = mpVisual->getChildByTag(kTagLayer))
        layer->setColor(tint);
    if (auto* node = dynamic_cast<SamAnimNode*>(mpVisual))
        node->SetColor(bgr);
}

void Puzzle::SetOverlayImage(const std::string& frame)
{
    // The former image goes first, so a frame that cannot be found leaves the piece without
    // overlay.
    RemoveOverlayImage();
    mpOverlayImage = Sprite::createWithSpriteFrameName(frame);
    if (mpOverlayImage == nullptr)
        return;
    mpOverlayImage->setPosition(getHalfContentSize());
    addChild(mpOverlayImage);
}

void Puzzle::RemoveOverlayImage()
{
    if (mpOverlayImage == nullptr)
        return;
    mpOverlayImage->removeFromParentAndCleanup(true);
    mpOverlayImage = nullptr;
}

// Hides the picture behind a bush without removing it, so that UncoverFromBushes can bring it back
// as it was.
void Puzzle::CoverWithBushes()
{
    if (mbCoveredByBushes)
        return;
    mbCoveredByBushes = true;
    const int z = mpVisual != nullptr ? mpVisual->getLocalZOrder() : 1;
    if (mpBushes == nullptr)
    {
        mpBushes = Sprite::createWithSpriteFrameName("bushes.png");
        if (mpBushes != nullptr)
        {
            mpBushes->setAnchorPoint(Vec2(0.5f, 0.5f));
            mpBushes->setPosition(mpContainer->getHalfContentSize());
            mpContainer->addChild(mpBushes, z);
        }
    }
    else
    {
        // The bushes are kept for reuse, but uncovering left them shrunk to 0 and invisible. An
        // uncovering still running is stopped as well, since its last step would switch their
        // visibility over again.
        mpBushes->stopAllActions();
        mpBushes->setScale(1.0f);
        mpBushes->setVisible(true);
    }
    if (mpVisual != nullptr)
        mpVisual->setVisible(false);
}

void Puzzle::UncoverFromBushes()
{
    if (!mbCoveredByBushes)
        return;
    mbCoveredByBushes = false;
    mbUncovered = true;
    if (mpBushes != nullptr)
        mpBushes->runAction(engine::Sequence::create(engine::EaseSineIn::create(engine::ScaleTo::create(0.15f, 0.0f)),
                                                     engine::ToggleVisibility::create()));
    if (mpVisual == nullptr)
        return;
    // Remembered before it is set to 0, as the picture has to grow back to this size.
    const float scale = mpVisual->getScaleX();
    mpVisual->setVisible(true);
    mpVisual->setScale(0.0f);
    // Waits until the bushes have shrunk, so the two halves take 0.3 seconds together.
    mpVisual->runAction(engine::Sequence::create(engine::DelayTime::create(0.15f),
                                                 engine::EaseSineOut::create(engine::ScaleTo::create(0.15f, scale))));
}

void Puzzle::HideWhileAboveScreenTop()
{
    // With a window 1000 high, a piece above y = 900 is hidden and one at 900 or below is left
    // visible. CheckAboveScreenTop then looks again on each scheduled call and shows the piece
    // once it has come down.
    if (getPositionY() <= 0.9f * engine::Director::getInstance()->getWinSize().height)
        return;
    setVisible(false);
    schedule(static_cast<engine::ScheduleSelector>(&Puzzle::CheckAboveScreenTop));
}

void Puzzle::CheckAboveScreenTop(float)
{
    if (getPositionY() > 0.9f * engine::Director::getInstance()->getWinSize().height)
        return;
    setVisible(true);
    // Its work is done, so it ends its own schedule; a piece that rises again later is not hidden
    // unless HideWhileAboveScreenTop is called anew.
    unschedule(static_cast<engine::ScheduleSelector>(&Puzzle::CheckAboveScreenTop));
}
