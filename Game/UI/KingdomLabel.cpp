/*
 * Shows the player's kingdom name as text on a ribbon that follows an animated banner. While the
 * banner is drawn, a callback hands over the corners of its sprite pieces, and the ribbon's two
 * quads are bent to match them. A tap on the label asks the running scene for the name popup, and
 * a name-changed event reloads the text from the profile. The static functions at the end build
 * the same pairing for a screenshot: one call adds banner and ribbon to a scene and freezes the
 * ribbon, the other must later take them away.
 */
#include "UI/KingdomLabel.h"

#include <climits>

#include "Foundation/AudioManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Progress/Profile.h"
#include "UI/KVScene.h"
#include "UI/RibbonLabel.h"

#include "base/Log.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/Touch.h"
#include "renderer/RenderTexture.h"
#include "renderer/Renderer.h"

namespace {

const char* const kBannerSprite = "kingdom_name_309x103.png";
// Applied to the ribbon's outer corners only; the seam in the middle stays at the banner's own
// height.
const engine::Vec2 kRibbonLift(0.0f, 4.0f);

// Empty when there is no profile yet, so callers can set the text without a check.
std::string kingdomName()
{
    const Profile* profile = Profile::GetInstance();
    return profile != nullptr ? profile->GetKingdomName() : std::string();
}

engine::Vec2 midpoint(const engine::Vec2& a, const engine::Vec2& b)
{
    return engine::Vec2((a.x + b.x) / 2, (a.y + b.y) / 2);
}

} // namespace

KingdomLabel* KingdomLabel::create()
{
    // Not yet in the autorelease pool when init fails, hence the direct delete.
    auto* label = new KingdomLabel();
    if (!label->init())
    {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool KingdomLabel::init()
{
    if (!Layer::init())
        return false;
    mpBanner = SamAnim::SamAnimNode::Create(
        engine::FileUtils::getInstance()->fullPathForFilename("Animations/kingdom_name.sam"));
    // A banner that fails to load is tolerated: the label still works as text, but its size is
    // then not taken from the artwork.
    if (mpBanner != nullptr)
    {
        mpBanner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        const engine::Size size = mpBanner->getContentSize();
        mpBanner->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        mpBanner->PlaySection("01", true);
        addChild(mpBanner, 0);
        setContentSize(size);
    }
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Placed by its lower left corner, as a layer is.
    ignoreAnchorPointForPosition(true);

    mpNameRibbon = RibbonLabel::create(619, 103);
    if (mpNameRibbon == nullptr)
        return false;
    mpNameRibbon->setPosition(engine::Vec2(0.0f, 0.0f));
    mpNameRibbon->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    mpNameRibbon->SetTextColor(engine::Color3B(255, 255, 255));
    mpNameRibbon->SetShadowColor(engine::Color4B(218, 103, 16, 255));
    mpNameRibbon->setText(kingdomName(), kFontStyle);
    addChild(mpNameRibbon, 1);

    if (mpBanner != nullptr)
        mpBanner->SetSpriteTransformCallback(
            kBannerSprite, [this](const std::string&, const std::vector<SamAnim::SamAnimTransformation>* drawn) {
                OnBannerDrawn(drawn);
            });

    auto* listener = engine::EventListenerTouchOneByOne::create();
    // A touch that begins on the label is kept from the listeners behind it.
    listener->setConsumesTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
    getEventDispatcher()->addListenerForNode(listener, this);

    // Comes after the ribbon is made, because HandleEvent uses the ribbon without a null check.
    RegisterEvents();
    return true;
}

void KingdomLabel::update(float dt)
{
    if (mpBanner != nullptr)
        mpBanner->update(dt);
}

void KingdomLabel::OnBannerDrawn(const std::vector<SamAnim::SamAnimTransformation>* drawn)
{
    FitRibbonToBanner(mpNameRibbon, drawn);
}

// Shared by the live label and the screenshot. With one piece, the seam is that piece's middle:
// bottom corners at x 0 and 300 put it at 150. With two, it lies halfway between their inner
// corners: (150, 10) and (154, 12) give (152, 11).
void KingdomLabel::FitRibbonToBanner(RibbonLabel* ribbon, const std::vector<SamAnim::SamAnimTransformation>* drawn)
{
    if (ribbon == nullptr)
        return;
    // Nothing drawn means no shape to follow, so the ribbon hides until a later call brings pieces
    // again.
    if (drawn == nullptr || drawn->empty())
    {
        ribbon->setVisible(false);
        return;
    }
    const SamAnim::SamAnimTransformation& left = drawn->front();
    engine::Vec2 outerRightBottom = left.bottomRight;
    engine::Vec2 outerRightTop = left.topRight;
    engine::Vec2 seamBottom = midpoint(left.bottomLeft, left.bottomRight);
    engine::Vec2 seamTop = midpoint(left.topLeft, left.topRight);
    if (drawn->size() >= 2)
    {
        // Each half's outer corners come first; the seam is where the inner corners meet.
        const SamAnim::SamAnimTransformation& right = (*drawn)[1];
        // The second piece is read mirrored: its left corners are the outer right end of the
        // banner, its right corners touch the seam.
        outerRightBottom = right.bottomLeft;
        outerRightTop = right.topLeft;
        seamBottom = midpoint(left.bottomRight, right.bottomRight);
        seamTop = midpoint(left.topRight, right.topRight);
    }
    // Both quads get the identical seam points, so the two halves of the text join without a gap.
    ribbon->SetFirstQuadCorners(left.bottomLeft + kRibbonLift, left.topLeft + kRibbonLift, seamBottom, seamTop);
    ribbon->SetSecondQuadCorners(seamBottom, seamTop, outerRightBottom + kRibbonLift, outerRightTop + kRibbonLift);
    ribbon->setVisible(true);
}

bool KingdomLabel::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    if (getParent() == nullptr)
        return false;
    // The bounding box is in the parent's coordinates, so the touch is converted to the parent's
    // space, not the label's. Returning true claims the touch; without it onTouchEnded is not
    // called.
    return getBoundingBox().containsPoint(getParent()->convertToNodeSpace(touch->getLocation()));
}

void KingdomLabel::onTouchEnded(engine::Touch* touch, engine::Event*)
{
    // Sliding off the label before letting go cancels the tap.
    if (getParent() == nullptr || !getBoundingBox().containsPoint(getParent()->convertToNodeSpace(touch->getLocation())))
        return;
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlaySound(kTapSound, false, 0.0f, 1.0f);
    // Not queued: if the scene refuses the popup now, the request is dropped and the player has to
    // tap again.
    if (auto* scene = dynamic_cast<KVScene*>(engine::Director::getInstance()->getRunningScene()))
        scene->TryToAddPopup(KVPopupTypeEnterKingdomName, nullptr, false);
}

bool KingdomLabel::HandleEvent(const MRWEvent& event)
{
    if (event.GetType() == kMRWEventKingdomNameChanged)
        mpNameRibbon->setText(kingdomName(), kFontStyle);
    return false;
}

void KingdomLabel::RegisterEvents()
{
    if (MRWEventManager::GetInstance() != nullptr)
        registerForEvent(this, kMRWEventKingdomNameChanged);
}

namespace {

const char* const kScreenshotBannerFile = "Animations/kingdom_name.sam";
const char* const kScreenshotBannerSprite = "kingdom_name_309x103.png";
// 384 - 85 = 299 above the window's centre; in a window 768 high that is y 683, 85 below the top
// edge.
constexpr float kScreenshotBannerRise = 768.0f / 2.0f - 85.0f;
const engine::Vec2 kScreenshotRibbonOffset(49.0f, -25.0f);

} // namespace

// Returns the banner first, then the ribbon, or an empty list with nothing added to the scene. The
// callback keeps the address of `frozen`, so the caller's variable must outlive it, until
// RemoveScreenshotBanner unhooks it.
std::vector<engine::Node*> KingdomLabel::AddScreenshotBanner(engine::Node* scene, bool& frozen, const char* owner)
{
    engine::Director* director = engine::Director::getInstance();
    const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(kScreenshotBannerFile);
    SamAnim::SamAnimNode* banner = path.empty() ? nullptr : SamAnim::SamAnimNode::Create(path);
    RibbonLabel* ribbon = banner != nullptr ? RibbonLabel::create(619, 103) : nullptr;
    if (banner == nullptr || ribbon == nullptr || director == nullptr || scene == nullptr)
    {
        engine::log("%s: %s did not load, the picture goes without the name", owner, kScreenshotBannerFile);
        return {};
    }
    const engine::Size window = director->getWinSize();
    banner->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    banner->setPosition(engine::Vec2(window.width / 2, window.height / 2 + kScreenshotBannerRise));
    banner->PlaySectionOnceAndRemove("01");
    scene->addChild(banner, INT_MAX - 1);

    ribbon->setPosition(engine::Vec2::ZERO);
    ribbon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    ribbon->SetTextColor(engine::Color3B(255, 255, 255));
    ribbon->SetShadowColor(engine::Color4B(218, 103, 16, 255));
    const Profile* profile = Profile::GetInstance();
    ribbon->setText(profile != nullptr ? profile->GetKingdomName() : std::string(), kFontStyle);

    // Has to be false during the visit below, or the callback would skip fitting the ribbon.
    frozen = false;
    bool* stop = &frozen;
    banner->SetSpriteTransformCallback(
        kScreenshotBannerSprite, [ribbon, stop](const std::string&, const std::vector<SamAnim::SamAnimTransformation>* drawn) {
            if (!*stop)
                FitRibbonToBanner(ribbon, drawn);
        });

    // Half a second in, the banner has unrolled; one visit lays the ribbon along it.
    engine::Renderer* renderer = director->getRenderer();
    banner->update(0.5f);
    banner->visit(renderer, scene->getNodeToWorldTransform(), true);
    ribbon->setPosition(banner->getPosition() + kScreenshotRibbonOffset);
    scene->addChild(ribbon, INT_MAX);
    // The name is drawn into the ribbon's texture once before the capture.
    if (engine::RenderTexture* target = engine::RenderTexture::create(619, 103))
    {
        target->beginWithClear(0, 0, 0, 0);
        ribbon->visit(renderer, engine::Mat4::IDENTITY, true);
        target->end();
    }
    // Visiting only queues draw commands; this executes them, so the ribbon's texture is filled
    // before the capture.
    renderer->render();
    // From here on, further draws of the banner leave the ribbon's corners as they are.
    frozen = true;
    return {banner, ribbon};
}

// Expects the list as AddScreenshotBanner returned it, banner in front; the empty list of a failed
// call is fine.
void KingdomLabel::RemoveScreenshotBanner(const std::vector<engine::Node*>& added)
{
    if (added.empty())
        return;
    // Unhooked before any node is removed, since the callback holds raw pointers to the ribbon and
    // the caller's flag.
    if (auto* banner = dynamic_cast<SamAnim::SamAnimNode*>(added.front()))
        banner->SetSpriteTransformCallback(kScreenshotBannerSprite, nullptr);
    for (auto node = added.rbegin(); node != added.rend(); ++node)
        (*node)->removeFromParentAndCleanup(true);
}
