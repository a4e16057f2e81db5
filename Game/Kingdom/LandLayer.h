#pragma once

#include "Foundation/ISerializable.h"
#include "Foundation/MRWEventListener.h"
#include "Progress/LandSpotState.h"

#include "text/Color3B.h"
#include "math/Rect.h"
#include "math/Vec2.h"
#include "scene/Layer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Action;
class Scene;
class EventListenerTouchOneByOne;
class Menu;
class ParticleSystemQuad;
class Ref;
class Sprite;
}
class BonusDrop;
class CastleEntityDefinition;
class EntityGraphicalRepresentation;
class KingdomLabel;
class KingdomScene;
class LandBarrier;
class LandDecorSpot;
class LandDefinition;
class LandRoad;
class LandSave;
class LandSpot;
class LandSpotDefinition;
class LandSpotLabel;
class EntityBubble;
class MapPath;
class LandVillage;
class MRWEvent;
class NotificationBar;
class PathCaravan;
class TutorialArrow;
struct BonusDropInfo;

// The playable map of one land in the kingdom scene. Built once from the land file, then drawn
// from the land save: spot states become spots, villages, roads, markers, padlocks and banners;
// placed castle decorations are rebuilt and their taxes restarted.
class LandLayer : public engine::Layer, public ISerializable, public MRWEventListener
{
public:
    static constexpr float kFadeDuration = 0.2f;
    static constexpr int kFadeActionTag = 0x1A4D;
    static constexpr float kNotificationBarHeight = 87.0f;
    static constexpr int kNotificationBarZ = 200;
    static constexpr int kKingdomLabelZ = 10;
    static constexpr float kKingdomLabelDrop = 200.0f;

    // Autoreleased; null when the layer cannot be made. Stops the program without a land.
    static LandLayer* create(KingdomScene* scene, LandDefinition* landDefinition);

    // The time-event tags of a village's bonus drop (kind 4) and its herald (kind 7), and of
    // the castle's (kinds 9 and 11).
    static std::uint64_t VillageBonusTag(int landId, int spotKey, int kind);
    static std::uint64_t CastleBonusTag(int landId, int kind);

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;
    virtual SaveLoadOperationStatus SaveLand();
    virtual SaveLoadOperationStatus LoadLand();
    SaveLoadOperationStatus Save() override { return SaveLand(); }
    SaveLoadOperationStatus Load() override { return LoadLand(); }

    void onExitTransitionDidStart() override;
    void onEnterTransitionDidFinish() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void SetTouchEnabled(bool enabled);
    int getHighestOpenSpotId() const;
    bool shouldShowContentGating();
    std::vector<LandVillage*> getVillagesWithMarkers() const;
    bool isTutorialArrowVisible() const;
    bool isCaravanPulsing() const;
    void setCaravanPulsing(bool pulsing);
    void setTutorialArrowVisible(bool visible);
    bool hasDecoration1() const;
    // The castle (the graphic on the first castle decoration spot) shows its marker, tag 160.
    bool isCastleMarkerVisible() const;
    int countSpotsInState(LandSpotState state) const;
    void finishSpot(int spotKey);
    void refreshSpots(bool animated);
    void showKingdomUi();
    void scheduleBonusDropNotification(float delay);
    void hideDecorSpotParticles(int decorSpotId, bool animated);
    void hideVillageSpoilerBubble();

    // Taxes. A tap on a village: true when no tax waited there and the caller enters the
    // village (spots in progress or finished), false when the tap took the tax or does nothing.
    bool onVillageClicked(LandVillage* village);
    // A tap on the castle (at `mTouchStart`): its drop when due, else the countdown bubble.
    void onCastleClicked();
    // Every drop still bouncing flies to its counter; `then` runs once all can have arrived.
    void collectAllBonusDrops(std::function<void()> then);
    void spawnBonusDrop(int spotKey);
    void spawnCastleBonusDrop();
    void cancelVillageBonusDrop(int spotKey);
    void onVillageBonusDropReady(int spotKey);
    void onCastleBonusDropReady();
    void removeCastleExclamation();
    void showCastleExclamation();
    void hideCastleExclamation();
    // The graphic on the first castle decoration spot; null before the castle is built.
    EntityGraphicalRepresentation* findCastleGraphic() const;
    // What stands last on the castle's spot; null before the castle is built.
    const CastleEntityDefinition* getBuiltCastle() const;
    // The paint popup on the built castle in the land's colours; false without a castle.
    bool openCastlePaint();

    LandSpotState getSpotState(int spotKey) const;
    bool isNoSpotInProgress() const;
    bool areSpotRequirementsMet(int spotKey) const;

    // Taps on the map and the ways into the villages (LandLayerTaps.cpp).
    static constexpr float kLongPressDelay = 0.5f;
    static constexpr float kLongPressSlop = 10.0f;
    static constexpr int kSpoilerSequenceTag = 161;
    static constexpr int kSpoilerBubbleZ = 199;
    void onSpotClicked(LandSpot* spot);
    void showVillageSpoilerBubble(int spotKey);
    bool isSpoilerBubbleVisible() const { return mpSpoilerBubble != nullptr; }
    void setTravelTarget(int spotKey);
    void tryToBuildVillageOnSpot(LandSpot* spot);
    // Takes the events over; they go to the village scene in order.
    void enterVillage(LandVillage* village, std::vector<MRWEvent*> events);
    void changeScene(std::function<engine::Scene*()> builder);
    void enterLastVillage(const std::string& text);
    void onPopupDestroyed();
    bool isCaravanTappable() const;
    void showTaxCountdownBubble(LandVillage* village);
    void hideMapMarks();
    void showMapMarks();
    // The caravan (LandLayerCaravans.cpp).
    static constexpr int kCaravanArrowTag = 433;
    static constexpr int kCaravanArrowZ = 31;
    static constexpr int kCaravanZ = 2;
    static constexpr float kCaravanTravelTime = 2.0f;
    void onCaravanClicked(PathCaravan* caravan);
    void spawnWalkingCaravanToCurrentObstacle();
    void startTravellingToNextObstacle(int unused, bool animated);
    void onCaravanTravelFinished();
    void onCaravanArrivedToObstacle(int caravanId);
    void onCaravanArrivedToSpot(int spotId);
    void enterCaravanBoardCallback();
    void spawnWaitingCaravanOnCurrentObstacle(bool withHints);
    void spawnWaitingCaravanOnCurrentTravellingSpot();
    void spawnArrivedCaravanOnSpot(int spotId);
    void spawnWaitingCaravanOnBarrier(int spotId);
    void spawnWaitingCaravanOnVillage(int spotId);
    void removeCaravan(bool animated);
    // A hidden challenge banner of a finished caravan challenge moves the caravan on.
    void onNotificationHidden(const MRWEvent& event);
    void updateHints();
    void showCaravanArrow();
    void hideCaravanArrow();
    // Barriers (LandLayerBarriers.cpp).
    void onBarrierClicked(LandBarrier* barrier);
    void tryToSetupAtBarrier(LandSpot* spot);
    // The confirmation's yes: pays the barrier's runes and finishes its spot, or opens the
    // rune shop and leaves the spot as it is.
    void passBarrier(int spotKey, int cost);
    bool isPaidBarrier(int spotKey) const;

    // Castle building and paint (LandLayerCastle.cpp).
    static constexpr int kBuildAnimationZ = 2147483647;
    // Handler of the castle bought in the shop; ignored while build mode runs.
    void beginCastleEntityBuild(CastleEntityDefinition* entity);
    void onDecorationClicked(LandDecorSpot* decorSpot);
    void buildDecor(bool animated);
    // Only while build mode runs; silent leaves out the build-mode-ended event.
    void endBuildMode(bool silent);
    void paintCastle(const engine::Color3B& roof, const engine::Color3B& walls);
    void slideKingdomUiOut();
    void buildOrderedCastleEntity();
    // The union of the paintable castle graphics' boxes; empty with none.
    engine::Rect getCastleBoundingBox() const;

    // What the map was built from, for the scene and the later flows.
    KingdomScene* mpScene = nullptr;
    LandSave* mpLandSave = nullptr;
    LandDefinition* mpLandDefinition = nullptr;
    std::string msLandAtlasPath;
    std::string msCastleAtlasPath;
    int miTouchMode = 0;
    bool mbLeavingScene = false;
    int miPendingSpotId = -1;
    bool mbAskForRating = false;
    bool mbNoCaravanActive = false;
    int miCastleTaxAmount = 0;
    int miCastleTaxInterval = 0;
    CastleEntityDefinition* mpBuildEntity = nullptr;  // Config's; set while build mode runs
    engine::Sprite* mpDecorPreview = nullptr;         // on the map root while build mode runs
    engine::Vec2 mDecorPreviewOffset;
    LandDecorSpot* mpChosenDecorSpot = nullptr;
    LandDecorSpot* mpPreviewedDecorSpot = nullptr;
    std::map<LandDecorSpot*, engine::Node*> mDecorSpotMarkers;
    std::map<LandDecorSpot*, EntityGraphicalRepresentation*> mPlacedDecorations;
    std::vector<EntityGraphicalRepresentation*> mvPaintableCastleGraphics;
    bool mbTouchEnabled = true;
    bool mbVillageTapBlocked = false;
    engine::Vec2 mTouchStart;
    engine::Ref* mpTouchedObject = nullptr;
    engine::Action* mpLongPressAction = nullptr;
    NotificationBar* mpNotificationBar = nullptr;
    engine::Node* mpBuildMarkerMessage = nullptr; // retained
    engine::Node* mpUpgradeMarkerMessage = nullptr;
    engine::Node* mpConfirmDecorMessage = nullptr;
    engine::Node* mpMapRoot = nullptr;
    engine::Node* mpLabelsLayer = nullptr;
    engine::Node* mpSpotMarkersLayer = nullptr;
    engine::Node* mpSpotMarkers2Layer = nullptr;
    engine::Node* mpPadlocksLayer = nullptr;
    engine::Node* mpBannersLayer = nullptr;
    engine::Node* mpBonusDropsLayer = nullptr;
    engine::Node* mpDecorMarkersLayer = nullptr;
    engine::Node* mpVillageOverlayLayer = nullptr;
    engine::Menu* mpMapMenu = nullptr;
    KingdomLabel* mpKingdomLabel = nullptr;
    TutorialArrow* mpTutorialArrow = nullptr;
    engine::Node* mpTaxBubble = nullptr; // on the map root while shown
    std::map<int, LandSpot*> mSpots;
    std::map<int, LandVillage*> mVillages;
    std::map<int, LandBarrier*> mBarriers;
    std::map<int, LandSpotLabel*> mSpotLabels;
    std::map<int, engine::Vec2> mCaravanSpotPositions;
    std::map<int, LandRoad*> mRoads;
    std::map<int, MapPath*> mPaths; // owned
    std::map<int, bool> mPathHasWagon;
    std::map<int, LandDecorSpot*> mDecorSpots; // owned
    std::multimap<int, LandDecorSpot*> mDecorSpotsByType;
    std::multimap<int, engine::ParticleSystemQuad*> mParticlesByDecorSpot;
    std::multimap<int, engine::ParticleSystemQuad*> mParticlesByPath;
    int miSpoilerSpotId = -1;
    EntityBubble* mpSpoilerBubble = nullptr; // a child of the scene
    int miSpoilerDirection = 0;              // 1 to 4, as the bubble was placed
    PathCaravan* mpCaravan = nullptr;        // a child of the map root, when one travels
    LandDecorSpot* mpTouchedDecorSpot = nullptr;

protected:
    LandLayer() = default;
    ~LandLayer() override;
    bool init(KingdomScene* scene, LandDefinition* landDefinition);

    // False, with a log line naming the file, when the map cannot be read.
    bool loadFromJson(const std::string& landName);
    void initNotifications();
    void initKingdomLabel();
    void refreshSpotStatesOnLoad();
    void restorePlacedDecorations();
    void restoreVillageBonusTimers();
    void refreshSpotLabels();
    void openNeighbours(const LandSpotDefinition* definition);

    void spawnSpotMarker(int spotKey, bool animated);
    void spawnSpotMarker2(int spotKey, bool animated);
    void spawnPadlock(int spotKey, bool animated);
    void spawnBanner(int spotKey, bool animated);
    void removeBanner(int spotKey, bool animated);

    void initCaravans();
    void scheduleVillageBonusDrop(int spotKey);
    bool onTimeEvent(std::uint64_t tag, bool finishedNow);

    void onLongPress();
    void onEmptyTap();
    void stopLongPress();
    void removeTaxBubble();
    void startSpot(int spotKey);
    void unlockSpotByRunes(int spotKey);
    void saveProfileAndLand();

    // Taxes (LandLayerTaxes.cpp, with scheduleVillageBonusDrop and onTimeEvent above).
    void onBonusDropCollected(BonusDrop* drop);
    // A bouncing drop of a copy of `info` on the drops' layer; null (logged) without its picture.
    BonusDrop* addBonusDrop(const BonusDropInfo& info);
    void respawnStoredBonusDrops();
    void restartCastleTaxTimer();
    void showCastleTaxBubble();

    // Expires with the layer: drops still flying then grant their reward without calling back.
    std::shared_ptr<int> mpLifeToken = std::make_shared<int>(0);

private:
    // Build mode's steps (LandLayerCastle.cpp).
    bool showDecorSpotMarkers(const CastleEntityDefinition* entity, bool upgrade, bool animated);
    void hideDecorSpotMarkers(bool animated);
    void fadeOutDecorSpotMarker(LandDecorSpot* spot);
    void fadeInDecorSpotMarker(LandDecorSpot* spot);
    void hideMapMenuItems();
    void previewDecorOnSpot();
    void clearDecorPreview();
    void createDecorPreview(EntityGraphicalRepresentation* graphic);
    bool payForBuild(const CastleEntityDefinition* entity);
    void placeBuiltDecor(EntityGraphicalRepresentation* graphic);
    void applyCastleTaxes();
    void applyCastleEntityEffects();
    void makeConfettiStep(EntityGraphicalRepresentation* graphic, const engine::Vec2& offset);
    void setNotificationBarContent(engine::Node* row);

    // The caravan's helpers (LandLayerCaravans.cpp).
    const std::vector<int>& routeOf(int spotKey) const;
    const MapPath* caravanPath(int obstacleId) const;
    bool pathHasWagon(int obstacleId);
    PathCaravan* addCaravan(bool wagon);
    int currentObstacle() const;

    engine::Node* createMessageRow(const char* firstKey, const char* iconFrame, const char* secondKey) const;
    void addDecorConfirmButton(engine::Node* row);
    void fadeTo(engine::Node* node, std::uint8_t opacity, bool animated) const;

    engine::EventListenerTouchOneByOne* mpTouchListener = nullptr;
};
