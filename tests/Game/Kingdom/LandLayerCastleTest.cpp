/*
 * Plays the buying, building and painting of castle entities on the land map against a real
 * LandLayer. Each test writes a save, enters the kingdom from it and then acts through events,
 * taps or direct calls. A purchase event moves the map into touch mode 1, where a first tap
 * previews a spot and a second tap, or the bar's confirm button, pays and builds. Success and the
 * lack of a fitting spot both end the mode with an event, while the bar's cancel sends none. Time
 * is advanced by hand, so the delays are checked just before or just after they elapse.
 */
#include "KingdomStage.h"

#include "App/AlmanacWiring.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/TimeManager.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandDecorSpot.h"
#include "Progress/LandSave.h"
#include "Progress/Profile.h"
#include "UI/EntityGraphicalRepresentation.h"
#include "UI/KVButton.h"
#include "UI/NotificationBar.h"
#include "UI/PaintPopupData.h"

#include "director/Director.h"
#include "platform/MessageBox.h"
#include "scene/Sprite.h"
#include "support/RunningScene.h"

#include <algorithm>

namespace {

constexpr int kFinished = static_cast<int>(LandSpotState::Finished);
constexpr int kOpen = static_cast<int>(LandSpotState::Open);
// Ids of castle entities in Config. kTower is the upgrade that fits where kCastle was built last,
// and kFountain is a decoration that takes no castle colours, so the three cover a new build, an
// upgrade and a plain decoration.
constexpr int kCastle = 1;
constexpr int kTower = 7;
constexpr int kFountain = 2;

// Keeps the entity of every build mode end it hears, in order of arrival, so a test can tell
// "ended once with this entity" from "did not end". It registers in its constructor and
// unregisters in its destructor, so its lifetime is the span in which it listens.
class BuildModeSeen : public MRWEventListener
{
public:
    BuildModeSeen() { RegisterEvents(); }
    ~BuildModeSeen() override { unregisterFromAllEvents(this); }
    void RegisterEvents() override { registerForEvent(this, kMRWEventBuildModeEnded); }
    bool HandleEvent(const MRWEvent& event) override
    {
        // The cast yields null for absent data as well as for data of another type. Such an event
        // is still recorded, as a null entry, so the number of entries stays equal to the number
        // of events handled.
        const auto* entity = dynamic_cast<const MRWEventData<CastleEntityDefinition*>*>(event.GetData());
        ended.push_back(entity != nullptr ? entity->GetValue() : nullptr);
        return false;
    }
    std::vector<CastleEntityDefinition*> ended;
};

// Searches depth first and returns the first button met: a child is tested before its own
// children, and a child's whole subtree before the next sibling. The node passed in is not tested
// itself and must not be null; the result is null when there is no button below it.
KVButton* findButton(engine::Node* node)
{
    for (engine::Node* child : node->getChildren())
    {
        if (auto* button = dynamic_cast<KVButton*>(child))
            return button;
        if (KVButton* inner = findButton(child))
            return inner;
    }
    return nullptr;
}

class LandLayerCastle : public KingdomStage
{
protected:
    void SetUp() override
    {
        KingdomStage::SetUp();
        engine::clearShownMessageBoxes();
        _seen = std::make_unique<BuildModeSeen>();
        Profile* profile = Profile::GetInstance();
        // Gold and twice the required resources keep a confirmed build of the castle or the tower
        // from being refused for lack of means. The fountain gets no resources because no test
        // confirms it with taps.
        profile->SetGold(5000);
        for (CastleEntityDefinition* entity : {castle(kCastle), castle(kTower)})
            for (const auto& requirement : entity->mmRequirements)
                profile->SetKingdomResource(requirement.first, requirement.second * 2);
    }
    void TearDown() override
    {
        // The listener goes first, so that it unregisters while the stage is still set up.
        _seen.reset();
        KingdomStage::TearDown();
    }

    // Rewrites the save and enters the map from it. The history maps a spot id to the entity ids
    // built there, oldest first, and the last one counts as the spot's current decor: {{1,
    // {kCastle}}} gives a map where the castle already stands on spot 1. Returns the new map
    // layer, which callers check for null.
    LandLayer* enterWithDecors(std::map<int, std::vector<int>> history = {})
    {
        LandSave* land = demoSave();
        land->Deserialize();
        land->mmSpotsStates.clear();
        land->SetSpotState(1, kFinished);
        land->SetSpotState(2, kOpen);
        // History and counts are emptied together before the decors are added, so that nothing
        // built in an earlier loop case remains in the save.
        land->mmSpotsDecorsHistory.clear();
        land->mmDecorsCounts.clear();
        for (const auto& spot : history)
            for (int id : spot.second)
                land->AddDecorToSpot(spot.first, id);
        land->miTravellingToSpot = -1;
        land->Serialize();
        enterKingdom();
        return layer();
    }

    // Hands out Config's own definition. Tests compare these pointers for identity, and one that
    // changes a field has to put the old value back.
    static CastleEntityDefinition* castle(int id) { return Config::GetInstance()->GetCastleEntityDefinition(id); }

    // Announces a purchase the way the map hears of it. No gold moves here: the price is taken at
    // the confirming tap or button, so a purchase can still be cancelled for free.
    static void buy(CastleEntityDefinition* entity)
    {
        postEvent("MRWEventType::kMRWEventCastleBoughtInstant", kMRWEventCastleBoughtInstant,
                  new MRWEventData<CastleEntityDefinition*>(entity));
    }

    // Aims 30 points above the spot's position, which lies inside the rectangle that build mode
    // tests for touches, and converts the point from map to world coordinates for the tap.
    engine::Vec2 tapPointOf(const LandDecorSpot* spot) const { return world(spot->mPosition + engine::Vec2(0, 30)); }

    std::unique_ptr<BuildModeSeen> _seen;
};

TEST_F(LandLayerCastle, TheBoughtCastleEntersBuildModeWithMarkersOnTheSpotsItFits)
{
    struct Case
    {
        const char* what;
        std::map<int, std::vector<int>> history;
        int entity;
        std::vector<int> marked;
        const char* frame;
    };
    // Spots that fit depend on what was built before. With no history the castle gets a marker on
    // spot 1 alone. With a fountain already on spot 2, another fountain is offered spot 3. With
    // the castle last on spot 1, the tower is offered that same spot, as an upgrade.
    const Case cases[] = {
        {"a new build fits an empty spot only", {}, kCastle, {1}, "map_marker_build.png"},
        {"a new decoration, one spot taken", {{2, {kFountain}}}, kFountain, {3}, "map_marker_build.png"},
        {"an upgrade needs its predecessor last", {{1, {kCastle}}}, kTower, {1}, "map_marker_upgrade.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LandLayer* map = enterWithDecors(c.history);
        ASSERT_NE(map, nullptr);
        buy(castle(c.entity));
        EXPECT_EQ(map->miTouchMode, 1);
        EXPECT_EQ(map->mpBuildEntity, castle(c.entity));
        // Every case expects a single marked spot, so the order in which the marker map is walked
        // has no effect on the comparison.
        std::vector<int> marked;
        for (const auto& marker : map->mDecorSpotMarkers)
        {
            marked.push_back(marker.first->miId);
            EXPECT_EQ(marker.second->getParent(), map->mpDecorMarkersLayer);
            EXPECT_EQ(marker.second->getPosition(), marker.first->mPosition + engine::Vec2(0, -20));
        }
        EXPECT_EQ(marked, c.marked);
        EXPECT_TRUE(map->mpDecorMarkersLayer->isVisible());
        EXPECT_FALSE(map->mpVillageOverlayLayer->isVisible()) << "the map's marks step aside";
        ASSERT_NE(map->mpDecorPreview, nullptr);
        EXPECT_FALSE(map->mpDecorPreview->isVisible());
        // Both states pass, because no frame has run since the purchase and the bar may still be
        // on its way in.
        EXPECT_EQ(map->mpNotificationBar->GetState() == NotificationBar::kShowing ||
                      map->mpNotificationBar->GetState() == NotificationBar::kShown,
                  true);

        // A second purchase while building is ignored.
        buy(castle(kFountain));
        EXPECT_EQ(map->mpBuildEntity, castle(c.entity));
        // An empty scene replaces the kingdom and the pool is drained, so the old map is gone
        // before the next case builds its own and cannot react to that case's purchase.
        support::runScene(engine::Scene::create());
        support::drainAutoreleasePool();
    }
}

TEST_F(LandLayerCastle, NoFittingSpotSaysSoAndEndsBuildMode)
{
    LandLayer* map = enterWithDecors();
    ASSERT_NE(map, nullptr);
    buy(castle(kTower)); // its castle is not built
    EXPECT_EQ(map->miTouchMode, 0);
    const auto& boxes = engine::getShownMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().message, "No decoration spot found for group: 1");
    EXPECT_EQ(boxes.back().title, "Build castle entity error");
    // Unlike a cancel, a purchase that fits nowhere still posts the end event, carrying the entity
    // that could not be placed.
    ASSERT_EQ(_seen->ended.size(), 1u);
    EXPECT_EQ(_seen->ended[0], castle(kTower));
}

TEST_F(LandLayerCastle, TapsPreviewThenBuildAndTheBuildPaysTaxesAndEffects)
{
    LandLayer* map = enterWithDecors();
    ASSERT_NE(map, nullptr);
    Profile* profile = Profile::GetInstance();
    // Gold, level and construction count are read before the purchase, so the checks below compare
    // differences and do not depend on the profile's starting values.
    const int gold = profile->GetCurrencyAmount(1);
    const int price = castle(kCastle)->GetPrice();
    const int level = profile->KingdomLevel;
    const int constructions = profile->ConstructionsInAllLandsCount;
    buy(castle(kCastle));
    LandDecorSpot* spot = map->mDecorSpots.at(1);

    // A spot that does not fit is ignored; the first tap on one that does previews.
    map->onDecorationClicked(map->mDecorSpots.at(2));
    EXPECT_EQ(map->mpPreviewedDecorSpot, nullptr);
    tap(tapPointOf(spot));
    EXPECT_EQ(soundCount(88), 1);
    EXPECT_EQ(map->mpPreviewedDecorSpot, spot);
    EXPECT_TRUE(map->mpDecorPreview->isVisible());
    // The preview takes the spot's depth as its z order, so it is sorted among the map's objects
    // by the place it would occupy.
    EXPECT_EQ(map->mpDecorPreview->getLocalZOrder(), spot->miDepth);
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold) << "nothing paid before the confirming tap";

    // The second tap builds: paid at once, the graphic two seconds later, touches back after.
    tap(tapPointOf(spot));
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold - price);
    EXPECT_FALSE(map->mbTouchEnabled);
    EXPECT_EQ(map->mPlacedDecorations.count(spot), 0u);
    // Runs just past the 2 s at which the graphic appears. Touches must still be off here; the
    // next 1.8 s bring the total to 3.85 s, just past the 3.8 s at which they return.
    runFor(2.05f);
    ASSERT_EQ(map->mPlacedDecorations.count(spot), 1u);
    ASSERT_EQ(map->mvPaintableCastleGraphics.size(), 1u);
    EXPECT_EQ(map->mvPaintableCastleGraphics[0], map->mPlacedDecorations.at(spot));
    EXPECT_FALSE(map->mbTouchEnabled);
    runFor(1.8f);
    EXPECT_TRUE(map->mbTouchEnabled) << "3.8 s for a paintable entity";
    EXPECT_EQ(soundCount(180), 3);

    // Taxes, effects, and the end of build mode with its event.
    const TimeManager* time = TimeManager::GetInstance();
    EXPECT_EQ(map->miCastleTaxAmount, castle(kCastle)->GetBonusValue());
    EXPECT_TRUE(time->HasEvent(LandLayer::CastleBonusTag(1, 9)));
    EXPECT_EQ(map->mpBonusDropsLayer->getChildrenCount(), 1u);
    for (int unlocked : castle(kCastle)->GetFollowUps())
        EXPECT_TRUE(demoSave()->IsCastleEntityUnlocked(unlocked)) << unlocked;
    EXPECT_EQ(profile->KingdomLevel, level + castle(kCastle)->miValue3);
    EXPECT_EQ(profile->ConstructionsInAllLandsCount, constructions + 1);
    EXPECT_TRUE(map->mbAskForRating);
    EXPECT_EQ(map->miTouchMode, 0);
    ASSERT_EQ(_seen->ended.size(), 1u);
    EXPECT_EQ(_seen->ended[0], castle(kCastle));
    LandSave* land = demoSave();
    // Reset and Deserialize replace the state in memory with the stored one, so the castle is
    // found only if the build wrote it to the save.
    land->Reset();
    land->Deserialize();
    EXPECT_TRUE(land->HasDecor(kCastle)) << "saved";
}

TEST_F(LandLayerCastle, TheBarsConfirmButtonBuildsOnThePreviewedSpotOnly)
{
    LandLayer* map = enterWithDecors();
    ASSERT_NE(map, nullptr);
    Profile* profile = Profile::GetInstance();
    const int gold = profile->GetCurrencyAmount(1);
    buy(castle(kCastle));
    KVButton* confirm = nullptr;
    // The button is looked up by name two levels down, in the children of the message's children,
    // since its position in the menu is no part of what is tested.
    for (engine::Node* menu : map->mpConfirmDecorMessage->getChildren())
        for (engine::Node* child : menu->getChildren())
            if (child->getName() == "confirm")
                confirm = dynamic_cast<KVButton*>(child);
    ASSERT_NE(confirm, nullptr) << "\"Place it here?\" has a confirm button";

    // Pressing confirm before any spot is previewed must neither take gold nor leave build mode,
    // so the same purchase can go on to the tap below.
    confirm->activate();
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold) << "nothing is previewed yet";
    EXPECT_EQ(map->miTouchMode, 1);

    tap(tapPointOf(map->mDecorSpots.at(1)));
    ASSERT_EQ(map->mpPreviewedDecorSpot, map->mDecorSpots.at(1));
    confirm->activate();
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold - castle(kCastle)->GetPrice());
    runFor(4.0f);
    EXPECT_EQ(map->mPlacedDecorations.count(map->mDecorSpots.at(1)), 1u);
    EXPECT_EQ(map->miTouchMode, 0);
}

TEST_F(LandLayerCastle, AnUpgradeTakesItsPredecessorsPlaceAmongThePaintedGraphics)
{
    LandLayer* map = enterWithDecors({{1, {kCastle}}});
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->mvPaintableCastleGraphics.size(), 1u);
    EntityGraphicalRepresentation* old = map->mvPaintableCastleGraphics[0];
    buy(castle(kTower));
    // Choosing the spot by hand and calling buildDecor(false) skips taps and waiting. No frame
    // runs before the checks, so the new graphic has to be in place when the call returns.
    map->mpChosenDecorSpot = map->mDecorSpots.at(1);
    map->buildDecor(false);
    // The size must stay 1: the tower's graphic replaces the castle's entry. If it were appended,
    // painting would go on addressing a castle that is no longer on the map.
    ASSERT_EQ(map->mvPaintableCastleGraphics.size(), 1u);
    EXPECT_NE(map->mvPaintableCastleGraphics[0], old);
    EXPECT_EQ(map->mPlacedDecorations.at(map->mDecorSpots.at(1)), map->mvPaintableCastleGraphics[0]);
    EXPECT_EQ(demoSave()->GetSpotCurrentDecor(1), kTower);
}

TEST_F(LandLayerCastle, AZeroTaxDropsNothingAndStartsNoTimer)
{
    LandLayer* map = enterWithDecors();
    ASSERT_NE(map, nullptr);
    CastleEntityDefinition* fountain = castle(kFountain);
    // The definition belongs to Config and outlives the test, so bonus and duration are remembered
    // and put back as soon as the build has run with zeros.
    const int bonus = fountain->miBonusValue;
    const int duration = fountain->miDuration;
    fountain->miBonusValue = 0;
    fountain->miDuration = 0;
    buy(fountain);
    map->mpChosenDecorSpot = map->mDecorSpots.at(2);
    map->buildDecor(false);
    fountain->miBonusValue = bonus;
    fountain->miDuration = duration;
    EXPECT_EQ(map->miCastleTaxAmount, 0);
    EXPECT_FALSE(TimeManager::GetInstance()->HasEvent(LandLayer::CastleBonusTag(1, 9)));
    EXPECT_TRUE(map->mvPaintableCastleGraphics.empty()) << "a decoration takes no castle colours";
}

TEST_F(LandLayerCastle, CancelOrARefusedPaymentBuildsNothing)
{
    LandLayer* map = enterWithDecors();
    ASSERT_NE(map, nullptr);
    Profile* profile = Profile::GetInstance();
    const int gold = profile->GetCurrencyAmount(1);

    // The bar's cancel: silent, nothing paid.
    buy(castle(kCastle));
    tap(tapPointOf(map->mDecorSpots.at(1)));
    map->mpNotificationBar->mCloseCallback();
    EXPECT_EQ(map->miTouchMode, 0);
    // A cancel is silent to listeners, so anything that waits for the end event hears nothing on
    // this path.
    EXPECT_TRUE(_seen->ended.empty());
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold);
    EXPECT_EQ(map->mpDecorPreview, nullptr);

    // Too little gold at the confirming tap: the shop for more, nothing built.
    profile->SetGold(castle(kCastle)->GetPrice() - 1);
    buy(castle(kCastle));
    tap(tapPointOf(map->mDecorSpots.at(1)));
    tap(tapPointOf(map->mDecorSpots.at(1)));
    EXPECT_EQ(map->miTouchMode, 0);
    EXPECT_EQ(profile->GetCurrencyAmount(1), castle(kCastle)->GetPrice() - 1);
    EXPECT_FALSE(demoSave()->HasDecor(kCastle));
    EXPECT_EQ(map->mPlacedDecorations.count(map->mDecorSpots.at(1)), 0u);
    EXPECT_EQ(std::count_if(_opened.begin(), _opened.end(), [](const Opened& o) { return o.type == 10; }), 1);
}

TEST_F(LandLayerCastle, PaintStoresTheColoursAndRecoloursTheCastleAfterTheAnimation)
{
    // Without paintable graphics: the colours are kept and the animation is scaled to nothing.
    LandLayer* map = enterWithDecors();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->getCastleBoundingBox().size.equals(engine::Size::ZERO));
    const engine::Color3B roof(200, 10, 20);
    const engine::Color3B walls(30, 40, 250);
    using Colours = std::pair<engine::Color3B, engine::Color3B>;
    postEvent("MRWEventType::kMRWEventBuildingPainted", kMRWEventBuildingPainted,
              new MRWEventData<Colours>(Colours(roof, walls)));
    EXPECT_EQ(soundCount(74), 1);
    EXPECT_EQ(demoSave()->mCastleRoofColor, roof);
    EXPECT_EQ(demoSave()->mCastleWallsColor, walls);

    // With the castle: its graphic takes the colours 1.5 s later.
    support::runScene(engine::Scene::create());
    support::drainAutoreleasePool();
    map = enterWithDecors({{1, {kCastle}}});
    ASSERT_EQ(map->mvPaintableCastleGraphics.size(), 1u);
    EntityGraphicalRepresentation* graphic = map->mvPaintableCastleGraphics[0];
    const engine::Rect box = map->getCastleBoundingBox();
    EXPECT_GT(box.size.width, 0.0f);
    // The castle's bubble carries the paint icon: the paint popup on the castle in its colours.
    map->mTouchStart = graphic->getPosition();
    map->onCastleClicked();
    ASSERT_NE(map->mpTaxBubble, nullptr);
    KVButton* paint = findButton(map->mpTaxBubble);
    ASSERT_NE(paint, nullptr);
    paint->activate();
    ASSERT_FALSE(_opened.empty());
    EXPECT_EQ(_opened.back().type, 12);
    auto* data = dynamic_cast<PaintPopupData*>(_opened.back().payload.get());
    ASSERT_NE(data, nullptr);
    // mpObject is an untyped pointer, so the expected address has to go through BaseEntity first.
    // A base class part may lie at another address than the whole object, and a direct cast to
    // void could then differ for the same entity.
    EXPECT_EQ(data->mpObject, static_cast<void*>(static_cast<BaseEntity*>(castle(kCastle))));
    EXPECT_EQ(data->mFirstColor, demoSave()->mCastleRoofColor);

    const engine::Color3B red(255, 0, 0);
    const engine::Color3B green(0, 255, 0);
    map->paintCastle(red, green);
    // 1.4 s is just short of the 1.5 s delay and the further 0.2 s pass it. The first argument
    // becomes the primary colour and the second the secondary one.
    runFor(1.4f);
    EXPECT_FALSE(graphic->GetPrimaryColor() == red);
    runFor(0.2f);
    EXPECT_EQ(graphic->GetPrimaryColor(), red);
    EXPECT_EQ(graphic->GetSecondaryColor(), green);
}

TEST_F(LandLayerCastle, TheBooksKingdomPagePaintsTheCastleOnlyOnTheLandMapWithACastle)
{
    // The painter takes a scene and returns a function to call, which is empty when the scene is
    // null or its map has no castle. The emptiness is the whole answer, so a caller can test it
    // before offering to paint.
    const auto painter = &AlmanacWiring::CastlePainter;
    LandLayer* map = enterWithDecors();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(painter(map->mpScene)) << "no castle built";
    EXPECT_FALSE(painter(nullptr));

    support::runScene(engine::Scene::create());
    support::drainAutoreleasePool();
    map = enterWithDecors({{1, {kCastle}}});
    ASSERT_NE(map, nullptr);
    const std::function<void()> paint = painter(map->mpScene);
    ASSERT_TRUE(paint);
    // Calling the function opens one popup straight away, counted from here, so popups recorded
    // earlier do not matter.
    const std::size_t before = _opened.size();
    paint();
    ASSERT_EQ(_opened.size(), before + 1);
    EXPECT_EQ(_opened.back().type, 12);
    auto* data = dynamic_cast<PaintPopupData*>(_opened.back().payload.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->mpObject, static_cast<void*>(static_cast<BaseEntity*>(castle(kCastle))));
    EXPECT_EQ(data->mSecondColor, demoSave()->mCastleWallsColor);
}

} // namespace
