// Castle building on the land map: build mode with its markers and pulsating preview, the
// animated build, the castle's taxes and effects, and painting the castle.
#include "Kingdom/LandLayer.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/LandDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWParticle.h"
#include "Foundation/PulsateOpacity.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/SoundPlayHook.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandDecorSpot.h"
#include "Progress/ActionConductor.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVScene.h"
#include "UI/KingdomLabel.h"
#include "UI/NotificationBar.h"
#include "UI/ParticleTemplateCache.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseOut.h"
#include "actions/EaseSineInOut.h"
#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/FadeTo.h"
#include "actions/MoveBy.h"
#include "actions/RemoveSelf.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "math/Mat4.h"
#include "platform/MessageBox.h"
#include "renderer/RenderTexture.h"
#include "renderer/Renderer.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kPreviewSound = 88;
constexpr int kBuildSound = 38;
constexpr int kPaintableBuildSound = 180;
constexpr int kPaintSound = 74;
constexpr int kCastleEntity = 1;
constexpr float kMarkerFade = 0.2f;
constexpr float kSlideDuration = 0.4f;
// Markers are anchored at their bottom centre, so this puts the foot of a marker 20 units below
// its spot: a spot at (300, 400) gets its marker at (300, 380).
const engine::Vec2 kMarkerOffset(0.0f, -20.0f);

// An id of zero or less means no sound and is skipped.
void playSound(int soundId)
{
    if (soundId > 0)
        SoundPlayHook::PlaySound(soundId, false, 0.0f, 1.0f);
}

// Packs blue into bits 16 to 23, green into bits 8 to 15 and red into the lowest byte. Red 255,
// green 128, blue 0 becomes 0x0080FF. paintCastle passes both of its colours to the paint
// animation in this order.
std::uint32_t toBgr(const engine::Color3B& colour)
{
    return (static_cast<std::uint32_t>(colour.b) << 16) | (static_cast<std::uint32_t>(colour.g) << 8) | colour.r;
}

engine::FiniteTimeAction* call(std::function<void()> function)
{
    return engine::CallFunc::create(std::move(function));
}

} // namespace

// ---- Entering and leaving build mode ----

void LandLayer::beginCastleEntityBuild(CastleEntityDefinition* entity)
{
    if (miTouchMode != 0 || entity == nullptr)
        return;
    // Set before the markers are tried, because endBuildMode returns at once unless the mode is 1
    // and could not undo a failed start.
    miTouchMode = 1;
    mpBuildEntity = entity;
    // An entity with predecessors counts as an upgrade, which selects both the marker image and
    // the message in the bar.
    const bool upgrade = !entity->GetPredecessors().empty();
    if (!showDecorSpotMarkers(entity, upgrade, true))
    {
        char message[96];
        std::snprintf(message, sizeof message, "No decoration spot found for group: %i", entity->GetSpotType());
        engine::showMessageBox(message, "Build castle entity error");
        // Not silent: the build-mode-ended event is posted even though no spot was ever offered.
        endBuildMode(false);
        return;
    }
    hideMapMarks();
    hideMapMenuItems();
    setNotificationBarContent(upgrade ? mpUpgradeMarkerMessage : mpBuildMarkerMessage);
    slideKingdomUiOut();

    Config* config = Config::GetInstance();
    EntityGraphicalRepresentation* graphic =
        config != nullptr ? config->CreateEntityGraphicalRepresentation(entity, false) : nullptr;
    // Build mode goes on without a preview here. The markers still answer taps, and the preview
    // methods check mpDecorPreview for null.
    if (graphic == nullptr)
        return;
    // The colours must be set before createDecorPreview, which takes a flat picture of the
    // graphic; later changes to the graphic would not reach it.
    if (mpLandSave != nullptr)
    {
        graphic->SetPrimaryColor(mpLandSave->mCastleRoofColor);
        graphic->SetSecondaryColor(mpLandSave->mCastleWallsColor);
    }
    createDecorPreview(graphic);
}

// Undoes what beginCastleEntityBuild set up, saves, and tells listeners unless silent. Calling it
// again, or outside build mode, does nothing, so callers that may run outside build mode have to
// clear mpBuildEntity themselves.
void LandLayer::endBuildMode(bool silent)
{
    if (miTouchMode != 1)
        return;
    miTouchMode = 0;
    if (mpNotificationBar != nullptr && mpNotificationBar->GetState() == NotificationBar::kShown)
        mpNotificationBar->hide();
    showKingdomUi();
    showMapMarks();
    if (mpMapMenu != nullptr)
        for (engine::Node* item : mpMapMenu->getChildren())
            item->setVisible(true);
    // This empties the marker map first, so the fade-in that clearDecorPreview asks for finds no
    // marker and leaves the running fade-out alone.
    hideDecorSpotMarkers(true);
    // Comes before the preview sprite is removed; it also makes the decoration that was hidden
    // under the preview visible again.
    clearDecorPreview();
    if (mpDecorPreview != nullptr)
    {
        mpDecorPreview->removeFromParentAndCleanup(true);
        mpDecorPreview = nullptr;
    }
    saveProfileAndLand();
    // Held in a local because the member is cleared before the event is posted, and the event
    // carries the entity.
    CastleEntityDefinition* entity = mpBuildEntity;
    mpBuildEntity = nullptr;
    mpChosenDecorSpot = nullptr;
    if (!silent && MRWEventManager::GetInstance() != nullptr)
        postEvent("MRWEventType::kMRWEventBuildModeEnded", kMRWEventBuildModeEnded,
                  new MRWEventData<CastleEntityDefinition*>(entity));
}

void LandLayer::slideKingdomUiOut()
{
    // The slide is relative to the current position, so only a visible label is moved. It is
    // hidden once the slide is over, and the bottom bar below follows the same pattern.
    if (mpKingdomLabel != nullptr && mpKingdomLabel->isVisible())
    {
        KingdomLabel* label = mpKingdomLabel;
        label->runAction(engine::Sequence::create(
            engine::EaseSineInOut::create(engine::MoveBy::create(kSlideDuration, engine::Vec2(0.0f, -200.0f))),
            call([label] { label->setVisible(false); }), nullptr));
    }
    BottomMenuBar* bar = mpScene != nullptr ? mpScene->GetBottomMenuBar() : nullptr;
    if (bar != nullptr && bar->isVisible())
        bar->runAction(engine::Sequence::create(
            engine::EaseOut::create(engine::MoveBy::create(kSlideDuration, engine::Vec2(0.0f, -150.0f)), 0.3f),
            call([bar] { bar->setVisible(false); }), nullptr));
}

void LandLayer::hideMapMenuItems()
{
    if (mpMapMenu == nullptr)
        return;
    for (engine::Node* item : mpMapMenu->getChildren())
        item->setVisible(false);
}

// Replaces the row in the bar and opens the bar only from its hidden state. When a first tap swaps
// the marker message for the confirm message, a bar already shown just changes its content.
void LandLayer::setNotificationBarContent(engine::Node* row)
{
    if (mpNotificationBar == nullptr || row == nullptr)
        return;
    mpNotificationBar->setInteractiveContent(row);
    if (mpNotificationBar->GetState() == NotificationBar::kHidden)
        mpNotificationBar->show();
}

// ---- Markers and the preview ----

bool LandLayer::showDecorSpotMarkers(const CastleEntityDefinition* entity, bool upgrade, bool animated)
{
    // A false result from here looks the same to beginCastleEntityBuild as having no free spot,
    // and it ends build mode.
    if (entity == nullptr || mpLandSave == nullptr || mpDecorMarkersLayer == nullptr)
        return false;
    bool any = false;
    const auto group = mDecorSpotsByType.equal_range(entity->GetSpotType());
    for (auto it = group.first; it != group.second; ++it)
    {
        LandDecorSpot* spot = it->second;
        // A spot that already has a marker is passed over and does not count towards the result,
        // so markers have to be cleared before a new round can report success.
        if (!mpLandSave->CanPlaceOnSpot(entity, spot->miId) || mDecorSpotMarkers.count(spot) > 0)
            continue;
        engine::Sprite* marker =
            engine::Sprite::createWithSpriteFrameName(upgrade ? "map_marker_upgrade.png" : "map_marker_build.png");
        if (marker == nullptr)
            continue;
        marker->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        marker->setPosition(spot->mPosition + kMarkerOffset);
        mpDecorMarkersLayer->addChild(marker);
        mDecorSpotMarkers[spot] = marker;
        if (animated)
        {
            // The marker starts fully transparent, otherwise it would flash at full strength
            // before the fade-in takes over.
            marker->setOpacity(0);
            marker->runAction(engine::EaseSineInOut::create(engine::FadeIn::create(kMarkerFade)));
        }
        any = true;
    }
    return any;
}

void LandLayer::hideDecorSpotMarkers(bool animated)
{
    // The map holds plain pointers to sprites that are about to be removed, so it is emptied
    // before they go. From here on the single-marker fades find nothing.
    mDecorSpotMarkers.clear();
    if (mpDecorMarkersLayer == nullptr)
        return;
    if (!animated)
    {
        mpDecorMarkersLayer->removeAllChildrenWithCleanup(true);
        return;
    }
    // Walks the layer's children rather than the map, which is already empty. Each marker removes
    // itself when its 0.2 second fade ends, so the child list does not change during this loop.
    for (engine::Node* marker : mpDecorMarkersLayer->getChildren())
    {
        marker->stopAllActions();
        marker->runAction(engine::Sequence::create(engine::EaseSineInOut::create(engine::FadeTo::create(kMarkerFade, 0)),
                                                   engine::RemoveSelf::create(true), nullptr));
    }
}

// The marker becomes invisible but stays in the layer and in the map, so fadeInDecorSpotMarker can
// bring it back when the preview moves to another spot.
void LandLayer::fadeOutDecorSpotMarker(LandDecorSpot* spot)
{
    const auto marker = mDecorSpotMarkers.find(spot);
    if (marker == mDecorSpotMarkers.end())
        return;
    marker->second->stopAllActions();
    marker->second->runAction(engine::EaseSineInOut::create(engine::FadeOut::create(kMarkerFade)));
}

void LandLayer::fadeInDecorSpotMarker(LandDecorSpot* spot)
{
    const auto marker = mDecorSpotMarkers.find(spot);
    if (marker == mDecorSpotMarkers.end())
        return;
    // Stops a fade-out that may still be running, as two fades at once would both write the
    // opacity.
    marker->second->stopAllActions();
    marker->second->runAction(engine::EaseSineInOut::create(engine::FadeIn::create(kMarkerFade)));
}

// Renders the graphic once into a texture and keeps only the resulting sprite, so that the
// pulsating opacity applies to one flat image instead of to the separate parts of the graphic.
void LandLayer::createDecorPreview(EntityGraphicalRepresentation* graphic)
{
    const engine::Size size = graphic->getContentSize();
    mDecorPreviewOffset = graphic->GetGroundOffset();
    // The size is cut to whole pixels below, so anything under 1 would ask for a texture with no
    // width or height.
    if (size.width < 1.0f || size.height < 1.0f || mpMapRoot == nullptr)
        return;
    engine::RenderTexture* target =
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (target == nullptr)
        return;
    // The graphic's shape only: drawn at the texture's origin whatever its anchor.
    const engine::Vec2 anchor = graphic->getAnchorPoint();
    engine::Mat4 translation;
    // For a graphic of 200 by 100 anchored at (0.5, 0) the shift is (100, 0), which brings its
    // lower left corner to the texture's origin.
    engine::Mat4::createTranslation(anchor.x * size.width, anchor.y * size.height, 0, &translation);
    graphic->setPosition(0, 0);
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    target->beginWithClear(0, 0, 0, 0);
    graphic->visit(renderer, translation, true);
    target->end();
    // Drawn now: the queued commands point into the graphic, which goes with this call.
    renderer->render();
    engine::Sprite* sprite = target->getSprite();
    // Removing the sprite from the render texture drops the parent's reference. This one keeps it
    // alive until addChild takes its own, after which the release below balances it.
    sprite->retain();
    sprite->removeFromParentAndCleanup(false);
    // Colours in the render texture are already multiplied by alpha, so fading has to scale them
    // along with the opacity.
    sprite->setOpacityModifyRGB(true);
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    // Stays hidden until previewDecorOnSpot gives it a place.
    sprite->setVisible(false);
    sprite->runAction(PulsateOpacity::create(96, 144));
    mpMapRoot->addChild(sprite);
    sprite->release();
    mpDecorPreview = sprite;
}

void LandLayer::previewDecorOnSpot()
{
    // Must run while mpPreviewedDecorSpot still names the previous spot, whose decoration and
    // marker it restores.
    clearDecorPreview();
    mpPreviewedDecorSpot = mpChosenDecorSpot;
    if (mpPreviewedDecorSpot == nullptr)
        return;
    if (mpDecorPreview != nullptr)
    {
        mpDecorPreview->setPosition(mpPreviewedDecorSpot->mPosition + mDecorPreviewOffset);
        mpDecorPreview->setLocalZOrder(mpPreviewedDecorSpot->miDepth);
        mpDecorPreview->setVisible(true);
    }
    // For an upgrade the spot is already occupied. The old decoration is only hidden, since the
    // player may still choose another spot or leave without building.
    const auto placed = mPlacedDecorations.find(mpPreviewedDecorSpot);
    if (placed != mPlacedDecorations.end())
        placed->second->setVisible(false);
    fadeOutDecorSpotMarker(mpPreviewedDecorSpot);
}

void LandLayer::clearDecorPreview()
{
    if (mpPreviewedDecorSpot != nullptr)
    {
        const auto placed = mPlacedDecorations.find(mpPreviewedDecorSpot);
        if (placed != mPlacedDecorations.end())
            placed->second->setVisible(true);
        fadeInDecorSpotMarker(mpPreviewedDecorSpot);
    }
    // Cleared after the restoring above, so a repeated call merely hides the preview sprite.
    mpPreviewedDecorSpot = nullptr;
    if (mpDecorPreview != nullptr)
        mpDecorPreview->setVisible(false);
}

// ---- Taps on decoration spots ----

void LandLayer::onDecorationClicked(LandDecorSpot* decorSpot)
{
    if (decorSpot == nullptr || mpLandSave == nullptr)
        return;
    if (miTouchMode != 1)
    {
        // No column of the castle table names a sound: a placed decoration answers silently.
        return;
    }
    // Taps on spots of another type, or on spots the save refuses for this entity, leave the
    // current choice and preview as they are.
    if (mpBuildEntity == nullptr || decorSpot->miType != mpBuildEntity->GetSpotType() ||
        !mpLandSave->CanPlaceOnSpot(mpBuildEntity, decorSpot->miId))
        return;
    mpChosenDecorSpot = decorSpot;
    // The first tap on a spot previews and the second builds. Tapping A, then B, then B again
    // moves the preview from A to B and builds on B.
    if (mpPreviewedDecorSpot == decorSpot)
    {
        buildDecor(true);
        return;
    }
    playSound(kPreviewSound);
    previewDecorOnSpot();
    setNotificationBarContent(mpConfirmDecorMessage);
}

// ---- Building ----

bool LandLayer::payForBuild(const CastleEntityDefinition* entity)
{
    Profile* profile = Profile::GetInstance();
    if (profile == nullptr || mpLandSave == nullptr || mpChosenDecorSpot == nullptr)
        return false;
    // A currency of zero or less means that no currency is charged; the resources are still
    // checked.
    const int currency = entity->miPriceCurrency;
    // A negative price counts as zero, so it can never add to the player's currency.
    const int price = std::max(0, entity->GetPrice());
    // Checked first: a refused payment must leave nothing half paid.
    const bool shortOfCurrency = currency > 0 && profile->GetCurrencyAmount(currency) < price;
    if (shortOfCurrency || !mpLandSave->HasResourcesFor(entity))
    {
        engine::log("LandLayer::buildDecor: castle entity %d cannot be paid (%d in currency %d, or its resources); "
                    "nothing is built",
                    entity->GetId(), price, currency);
        endBuildMode(true);
        // endBuildMode does nothing outside build mode, so an ordered build that cannot be paid
        // needs the entity cleared here.
        mpBuildEntity = nullptr;
        // The popup appears only when currency is short. With a price of 500 and 300 held it
        // opens; if just the resources are lacking, build mode closes without it.
        if (mpScene != nullptr && shortOfCurrency)
            mpScene->ShowPopupForMoreCurrency(static_cast<CurrencyType>(currency));
        return false;
    }
    if (currency > 0 && price > 0)
        profile->SpendCurrency(currency, price);
    profile->PayKingdomBuilding(entity);
    profile->AddKingdomBuilding(entity->GetId());
    // The save object records the entity at payment, while an animated build shows it on the map
    // about two seconds later.
    mpLandSave->AddDecorToSpot(mpChosenDecorSpot->miId, entity->GetId());
    return true;
}

// Makes the graphic, takes the payment, then places the decoration and applies taxes and effects,
// either at once or as a timed sequence. The graphic is made before payment so that a failure
// there costs the player nothing.
void LandLayer::buildDecor(bool animated)
{
    ENGINE_ASSERT(mpBuildEntity);
    const CastleEntityDefinition* entity = mpBuildEntity;
    Config* config = Config::GetInstance();
    EntityGraphicalRepresentation* graphic =
        config != nullptr ? config->CreateEntityGraphicalRepresentation(entity, true) : nullptr;
    if (graphic == nullptr || mpChosenDecorSpot == nullptr)
    {
        engine::log("LandLayer::buildDecor: castle entity %d has no graphic or spot; nothing is built", entity->GetId());
        endBuildMode(true);
        return;
    }
    // payForBuild has already closed build mode when it refuses for lack of funds.
    if (!payForBuild(entity))
        return;
    if (entity->GetId() == kCastleEntity)
        mbAskForRating = true;
    if (!animated)
    {
        placeBuiltDecor(graphic);
        // Taxes come before effects in both paths: applyCastleEntityEffects ends by clearing
        // mpBuildEntity, and applyCastleTaxes does nothing without it.
        applyCastleTaxes();
        applyCastleEntityEffects();
        return;
    }

    // Kept for the sequence: the graphic joins the map only two seconds from now.
    graphic->retain();
    // The callbacks share this one reference. It is released when the last of them is destroyed,
    // whether the sequence has finished or was stopped halfway.
    std::shared_ptr<EntityGraphicalRepresentation> held(graphic, [](EntityGraphicalRepresentation* g) { g->release(); });
    // The later steps read mpBuildEntity and mpChosenDecorSpot again, so taps must not change them
    // meanwhile. The sequence turns touch back on just before the effects are applied.
    SetTouchEnabled(false);
    hideDecorSpotMarkers(true);
    if (mpNotificationBar != nullptr && mpNotificationBar->GetState() == NotificationBar::kShown)
        mpNotificationBar->hide();
    const engine::Vec2 at = mpChosenDecorSpot->mPosition + graphic->GetGroundOffset();
    if (SamAnim::SamAnimNode* dust = SamAnim::SamAnimNode::Create(
            engine::FileUtils::getInstance()->fullPathForFilename("Animations/build_animation.sam")))
    {
        dust->setPosition(at);
        mpMapRoot->addChild(dust, kBuildAnimationZ);
        dust->PlaySectionOnceAndRemove("build");
    }
    playSound(kBuildSound);

    const bool paintable = entity->IsPaintable();
    const float step = paintable ? 0.2f : 0.0f;
    auto sound = [paintable] {
        if (paintable)
            playSound(kPaintableBuildSound);
    };
    // A paintable entity is placed at 2.0 seconds, has its confetti steps at 2.6, 2.8 and 3.0, and
    // gets its taxes at 3.8. For others all three steps fall at 2.0, together with the placing,
    // and the taxes at 2.8.
    std::vector<engine::FiniteTimeAction*> steps = {
        engine::DelayTime::create(2.0f),
        call([this, held] { placeBuiltDecor(held.get()); }),
        engine::DelayTime::create(paintable ? 0.6f : 0.0f),
        call([this, held, sound] {
            makeConfettiStep(held.get(), engine::Vec2(-60.0f, 0.0f));
            sound();
        }),
        engine::DelayTime::create(step),
        call([this, held, sound] {
            makeConfettiStep(held.get(), engine::Vec2(80.0f, 60.0f));
            sound();
        }),
        engine::DelayTime::create(step),
        call([this, held, sound] {
            makeConfettiStep(held.get(), engine::Vec2(60.0f, -20.0f));
            sound();
        }),
        engine::DelayTime::create(0.8f),
        call([this] { applyCastleTaxes(); }),
        call([this] { SetTouchEnabled(true); }),
        call([this] { applyCastleEntityEffects(); }),
    };
    runAction(engine::Sequence::createFromArgumentList(steps.data(), steps.size()));
}

// The three calls in the build sequence differ only in offset. It relies on placeBuiltDecor having
// positioned the graphic, and on mpBuildEntity still being set.
void LandLayer::makeConfettiStep(EntityGraphicalRepresentation* graphic, const engine::Vec2& offset)
{
    // The fixed-price column marks the special entities: no surcharge, and confetti.
    if (mpBuildEntity == nullptr || !mpBuildEntity->mbFixedPrice || graphic == nullptr || mpMapRoot == nullptr)
        return;
    MRWParticle* confetti = CreateCachedParticle(GetParticleTemplateCache(), "Particles/confetti_particle.plist");
    if (confetti == nullptr)
        return;
    confetti->setAutoRemoveOnFinish(true);
    confetti->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The graphic is anchored at its bottom centre, so half its height leads to its middle. With a
    // height of 200, the offset (-60, 0) gives a point 100 above the foot and 60 to the left.
    confetti->setPosition(graphic->getPosition() + engine::Vec2(0.0f, graphic->getContentSize().height / 2) + offset);
    mpMapRoot->addChild(confetti, kBuildAnimationZ);
}

// Puts the graphic on the chosen spot in place of whatever stood there, and keeps
// mPlacedDecorations and mvPaintableCastleGraphics in step with the map.
void LandLayer::placeBuiltDecor(EntityGraphicalRepresentation* graphic)
{
    LandDecorSpot* spot = mpChosenDecorSpot;
    if (spot == nullptr || graphic == nullptr || mpMapRoot == nullptr)
        return;
    const auto old = mPlacedDecorations.find(spot);
    if (old != mPlacedDecorations.end())
    {
        // The list holds plain pointers, so the old graphic must leave it before it is removed
        // from the map; paintCastle would otherwise recolour a graphic that may be gone.
        mvPaintableCastleGraphics.erase(
            std::remove(mvPaintableCastleGraphics.begin(), mvPaintableCastleGraphics.end(), old->second),
            mvPaintableCastleGraphics.end());
        old->second->removeFromParentAndCleanup(true);
        mPlacedDecorations.erase(old);
    }
    const bool paintable = mpBuildEntity != nullptr && mpBuildEntity->IsPaintable();
    graphic->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    graphic->setPosition(spot->mPosition + graphic->GetGroundOffset());
    // A new paintable part takes the saved colours, so it matches the rest of the castle from the
    // start.
    if (paintable && mpLandSave != nullptr)
    {
        graphic->SetPrimaryColor(mpLandSave->mCastleRoofColor);
        graphic->SetSecondaryColor(mpLandSave->mCastleWallsColor);
    }
    mpMapRoot->addChild(graphic, spot->miDepth);
    mPlacedDecorations[spot] = graphic;
    if (paintable)
        mvPaintableCastleGraphics.push_back(graphic);
    hideDecorSpotParticles(spot->miId, false);
}

void LandLayer::applyCastleTaxes()
{
    if (mpBuildEntity == nullptr)
        return;
    // Both values add to running totals and do not replace them: after bonuses of 50 and 30 the
    // amount has grown by 80. An upgrade therefore adds to what its predecessor brought.
    miCastleTaxAmount += mpBuildEntity->GetBonusValue();
    miCastleTaxInterval += mpBuildEntity->GetTaxInterval();
    spawnCastleBonusDrop();
    removeCastleExclamation();
    restartCastleTaxTimer();
}

// Last step of a build. All rewards are applied before the closing block, which saves the profile
// and the land and forgets the entity.
void LandLayer::applyCastleEntityEffects()
{
    const CastleEntityDefinition* entity = mpBuildEntity;
    if (entity == nullptr)
        return;
    if (mpLandSave != nullptr)
        for (int unlocked : entity->GetFollowUps())
            mpLandSave->UnlockCastleEntity(unlocked);
    Profile* profile = Profile::GetInstance();
    if (profile != nullptr)
    {
        // The kingdom-building column is the entity's kingdom value.
        profile->KingdomLevel += entity->miValue3;
        profile->ConstructionsInAllLandsCount += 1;
    }
    if (ActionConductor* conductor = ActionConductor::GetInstance())
    {
        // The entity's own actions run with no village; the grouped ones further down run once for
        // each saved village listed.
        for (const CastleEntry& action : entity->GetScriptedActions())
            conductor->RunAction(action.miValue, nullptr, action.mfValue1, action.mfValue2);
        Config* config = Config::GetInstance();
        for (const auto& village : entity->mmGroupedEntries)
        {
            // Only villages that have a save of their own can take their share.
            VillageDefinition* definition = config != nullptr ? config->GetVillageDefinition(village.first) : nullptr;
            if (definition == nullptr || !definition->mbSaved)
                continue;
            for (const CastleEntry& action : village.second)
                conductor->RunAction(action.miValue, definition, action.mfValue1, action.mfValue2);
        }
    }
    if (profile != nullptr && entity->GetExperienceBonus() > 0.0)
        profile->AddBonusExperience(entity->GetExperienceBonus());
    // This also posts the build-mode-ended event, which an ordered build does not send.
    if (miTouchMode == 1)
        endBuildMode(false);
    else
    {
        // Built outside build mode (the developers' order): nothing more to end.
        saveProfileAndLand();
        mpBuildEntity = nullptr;
        mpChosenDecorSpot = nullptr;
    }
}

// Builds the profile's ordered entity on the first spot that accepts it, without entering build
// mode. Payment still applies, and with no fitting spot nothing happens.
void LandLayer::buildOrderedCastleEntity()
{
    Profile* profile = Profile::GetInstance();
    if (profile == nullptr || profile->mpNextKingdomBuilding == nullptr || mpLandSave == nullptr)
        return;
    CastleEntityDefinition* entity = profile->mpNextKingdomBuilding;
    LandDecorSpot* fitting = nullptr;
    const auto group = mDecorSpotsByType.equal_range(entity->GetSpotType());
    for (auto it = group.first; it != group.second && fitting == nullptr; ++it)
    {
        if (mpLandSave->CanPlaceOnSpot(entity, it->second->miId))
            fitting = it->second;
    }
    if (fitting == nullptr)
        return;
    mpBuildEntity = entity;
    mpChosenDecorSpot = fitting;
    buildDecor(true);
}

// ---- Paint ----

engine::Rect LandLayer::getCastleBoundingBox() const
{
    // With no paintable graphic on the map this default rectangle is returned unchanged.
    engine::Rect box;
    bool first = true;
    for (const EntityGraphicalRepresentation* graphic : mvPaintableCastleGraphics)
    {
        const engine::Rect own = graphic->getBoundingBox();
        // The first box replaces the default instead of being joined to it. Joining would stretch
        // the result to the map's origin: a graphic spanning x 500 to 700 would give 0 to 700.
        box = first ? own : box.unionWithRect(own);
        first = false;
    }
    return box;
}

// Stores and saves the new colours at once, then recolours the placed graphics 1.5 seconds later,
// while the paint animation plays.
void LandLayer::paintCastle(const engine::Color3B& roof, const engine::Color3B& walls)
{
    if (mpLandSave != nullptr)
    {
        mpLandSave->mCastleRoofColor = roof;
        mpLandSave->mCastleWallsColor = walls;
        SaveLand();
    }
    playSound(kPaintSound);
    const engine::Rect box = getCastleBoundingBox();
    if (SamAnim::SamAnimNode* paint = SamAnim::SamAnimNode::Create(
            engine::FileUtils::getInstance()->fullPathForFilename("Animations/paint_animation.sam")))
    {
        // The larger ratio wins, so the animation is scaled for the more demanding side. A castle
        // of 300 by 330 gives 1.5 and 2, and the scale becomes 2.
        paint->setScale(std::max(std::max(0.0f, box.size.width / 200.0f), std::max(0.0f, box.size.height / 165.0f)));
        paint->setPosition(engine::Vec2(box.getMidX(), box.getMinY()));
        paint->SetColor(toBgr(roof));
        paint->SetBlueKeyColor(toBgr(walls));
        if (mpMapRoot != nullptr)
            mpMapRoot->addChild(paint, kBuildAnimationZ);
        paint->PlaySectionOnceAndRemove("01");
    }
    // The callback holds only a weak reference, so it does not prolong the token's life, and it
    // returns before touching any member once the token has expired.
    std::weak_ptr<int> alive = mpLifeToken;
    runAction(engine::Sequence::create(engine::DelayTime::create(1.5f), call([this, alive, roof, walls] {
                                           if (alive.expired())
                                               return;
                                           // The list is read when the delay ends, so it covers
                                           // the graphics standing at that moment, not those
                                           // present when painting began.
                                           for (EntityGraphicalRepresentation* graphic : mvPaintableCastleGraphics)
                                           {
                                               graphic->SetPrimaryColor(roof);
                                               graphic->SetSecondaryColor(walls);
                                           }
                                       }),
                                       nullptr));
}
