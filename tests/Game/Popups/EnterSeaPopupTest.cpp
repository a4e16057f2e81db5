/*
 * Exercises the harbour popup, where farm and mine cargo is loaded into ship slots, together with
 * the cargo popup that opens over it. The fixture prepares a village with known stock and slot
 * counts, then its helpers click slots and tiles by calling the popups' handlers directly and let
 * scene time run. A pick travels back to the harbour as a resource-picked event, which the fixture
 * also records, so tests can check the slot, the load bar, the sail button and the event from one
 * action. Slot counts, stock and language have to be set before the popup they concern is opened.
 * Popup type 8 is the harbour and type 9 its cargo popup.
 */
#include "EntryPopupStage.h"

#include "App/GameServicesWiring.h"
#include "Config/Config.h"
#include "Config/PuzzleDefinition.h"
#include "Config/PuzzleGroup.h"
#include "Config/ResourceDefinition.h"
#include "Config/SeaParameters.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEventData.h"
#include "Foundation/MRWEventKinds.h"
#include "Foundation/MRWEventListenerFunctional.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SoundPlayHook.h"
#include "Foundation/LocalisationManager.h"
#include "Popups/EnterSeaPopup.h"
#include "Popups/EnterSeaResourceLoadPopup.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"
#include "Tutorial/TutorialManager.h"
#include "UI/EnterSeaResourceLoadPopupData.h"
#include "UI/FingerPointer.h"
#include "UI/KVButton.h"
#include "UI/KVCounter.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVScaleBar.h"
#include "UI/SeaLoadBar.h"
#include "UI/VillagePopupData.h"
#include "Village/VillageScene.h"

#include "scene/Menu.h"
#include "scene/MenuItemSprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <memory>
#include <vector>

namespace {

// Farm: grain gives 2 ship moves, fruit 3. Mine: stone gives 1 island move, gem 4 but only from
// the third slot of a row on.
constexpr int kGrain = 1;
constexpr int kFruit = 9;
constexpr int kStone = 3;
constexpr int kGem = 10;

// A bare popup that can carry an arbitrary type number into a popup-destroyed event. It is built
// on the stack and is never added to the scene, which is why the constructor clears the
// registration flag.
class OtherPopup : public KVPopup
{
public:
    OtherPopup(KVScene* scene, KVPopupType type) : KVPopup(scene, type) { mbRegisteredInScene = false; }
    void SetInteractive(bool) override {}
};

// Holds the village under test and the recorded sounds and picks. Farm stock starts at 2 grain and
// 1 fruit, mine stock at 2 stone and 1 gem, with three slots in both rows; the amounts expected in
// the tests follow from these numbers.
class EnterSeaPopupTest : public EntryPopupStage
{
protected:
    void SetUp() override
    {
        // The base stage comes first because the village and the event registration below rely on
        // it.
        EntryPopupStage::SetUp();
        EnterSeaPopup::Register();
        EnterSeaResourceLoadPopup::Register();
        // The hook captures this fixture, so TearDown has to clear it before the fixture goes
        // away.
        SoundPlayHook::Set([this](int id, bool, float, float) { mSounds.push_back(id); });
        mVillage = village(1);
        mVillage->ActivatePuzzleGroups();
        sea()->miFarmCargoSlots = 3;
        sea()->miMineCargoSlots = 3;
        for (const auto& [id, count] : {std::pair{kGrain, 2}, {kFruit, 1}, {kStone, 2}, {kGem, 1}})
            mVillage->SetResourceQuantity(id, count, false, false);
        // A null entry in mPicks normally means that a slot was left or made empty. An event whose
        // data has another type is recorded as null too, so the recorder never drops a pick.
        mPicked = std::make_unique<MRWEventListenerFunctional>([this](MRWEventListenerFunctional*, const MRWEvent& event) {
            const auto* data = dynamic_cast<const MRWEventData<ResourceDefinition*>*>(event.GetData());
            mPicks.push_back(data != nullptr ? data->GetValue() : nullptr);
            return false;
        });
        registerForEvent(mPicked.get(), kMRWEventSeaResourcePicked);
    }

    void TearDown() override
    {
        // The listener and the sound hook both point into this fixture, so they go before the base
        // stage is taken down.
        mPicked.reset();
        SoundPlayHook::Set(nullptr);
        KVScene::ResetHooks();
        EntryPopupStage::TearDown();
    }

    // Looks the record up afresh on each call, so edits reach the live ruleset, and it returns
    // null while a test has taken the record out.
    SeaParameters* sea() const { return mVillage->GetGameRuleset()->GetSeaParams(); }
    static ResourceDefinition* resource(int id) { return Config::GetInstance()->GetResourceDefinition(id); }
    // Lets expected sizes follow the artwork instead of fixed numbers. The named frame must
    // already be in the cache.
    static float frameWidth(const char* name)
    {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)->getOriginalSize().width;
    }

    // Adds the harbour to the given scene and runs 0.3 seconds before looking it up. The result is
    // null when no popup of type 8 is there, so callers check it where the rest of the test
    // depends on it.
    EnterSeaPopup* open(KVScene* scene)
    {
        EXPECT_TRUE(scene->TryToAddPopup(8, new VillagePopupData(mVillage, false), false));
        runFor(0.3f);
        return dynamic_cast<EnterSeaPopup*>(scene->GetPopupOfType(8));
    }
    // Starts a new scene on each call, which lets a test reopen the harbour after changing slot
    // counts or language.
    EnterSeaPopup* open() { return open(runScene(2, mVillage)); }

    // Relies on a row's menu having nothing but slots as children, so that the child index is the
    // slot index counted from 0.
    static engine::MenuItemSprite* slot(engine::Menu* row, std::size_t index)
    {
        return dynamic_cast<engine::MenuItemSprite*>(row->getChildren().at(index));
    }

    // The cargo popup of a slot, open.
    EnterSeaResourceLoadPopup* cargo(EnterSeaPopup* harbour, engine::MenuItemSprite* item)
    {
        // Calls the click handler directly, without a touch. When the harbour ignores the click
        // there is no popup of type 9 and the result is null.
        harbour->OnSlotClicked(item);
        runFor(0.3f);
        return dynamic_cast<EnterSeaResourceLoadPopup*>(harbour->GetScene()->GetPopupOfType(9));
    }

    // Tiles carry their ResourceDefinition as untyped user data, so the cast holds only for tiles
    // of this popup. Null means the resource is not listed at all, which differs from a listed but
    // disabled tile.
    static engine::MenuItemSprite* tileOf(EnterSeaResourceLoadPopup* popup, int resourceId)
    {
        for (engine::MenuItemSprite* tile : popup->GetResourceTiles())
            if (static_cast<const ResourceDefinition*>(tile->getUserData())->GetId() == resourceId)
                return tile;
        return nullptr;
    }

    // Returns -1 for a tile without a counter, so that a missing counter cannot pass for an amount
    // of 0.
    static int amountOn(engine::MenuItemSprite* tile)
    {
        auto* counter = dynamic_cast<KVCounter*>(tile->getNormalImage()->getChildByTag(1201));
        return counter != nullptr ? counter->GetValue() : -1;
    }

    // Loads the slot through its cargo popup, as the player does.
    void load(EnterSeaPopup* harbour, engine::MenuItemSprite* item, int resourceId)
    {
        EnterSeaResourceLoadPopup* popup = cargo(harbour, item);
        // A fatal assertion here leaves load() but not the calling test, which goes on to its own
        // checks.
        ASSERT_NE(popup, nullptr);
        engine::MenuItemSprite* tile = tileOf(popup, resourceId);
        ASSERT_NE(tile, nullptr) << "resource " << resourceId;
        popup->OnResourceClicked(tile);
        // Long enough for the load bar's animation to finish, so callers see settled values.
        runFor(0.8f);
    }

    int plays(int id) const { return static_cast<int>(std::count(mSounds.begin(), mSounds.end(), id)); }

    VillageDefinition* mVillage = nullptr;
    std::vector<int> mSounds;
    std::vector<ResourceDefinition*> mPicks;
    std::unique_ptr<MRWEventListenerFunctional> mPicked;
};

// The ship is sized by the longer row alone, two box widths per slot plus both ends less 40, and
// never below 400. The panel adds 64 and is capped at 860, and the popup adds another 48. A 400
// wide ship gives a panel of 464 and a popup of 512; from a ship of 796 on, the popup stays at 908
// while the ship keeps growing.
TEST_F(EnterSeaPopupTest, TheShipGrowsWithTheLongerRowAndThePanelStopsAt860)
{
    const float box = frameWidth("wooden_box.png");
    const float ends = frameWidth("gui_ship_bg_01.png") + frameWidth("gui_ship_bg_03.png");
    struct Case
    {
        int farm;
        int mine;
    };
    // The cases cover no slots at all, uneven rows, equal rows and a row of 12 that is far longer
    // than the other.
    for (const Case& c : {Case{0, 0}, Case{1, 2}, Case{3, 3}, Case{12, 4}})
    {
        SCOPED_TRACE(std::to_string(c.farm) + " + " + std::to_string(c.mine));
        sea()->miFarmCargoSlots = c.farm;
        sea()->miMineCargoSlots = c.mine;
        EnterSeaPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        const float ship = std::max(400.0f, 2 * box * static_cast<float>(std::max(c.farm, c.mine)) + ends - 40);
        const float panel = std::min(ship + 64, 860.0f);
        EXPECT_FLOAT_EQ(popup->GetShip()->getContentSize().width, ship);
        EXPECT_FLOAT_EQ(popup->getContentSize().width, panel + 48);
        EXPECT_FLOAT_EQ(popup->getContentSize().height, 542);
        EXPECT_EQ(popup->GetFarmSlotsMenu()->getChildrenCount(), static_cast<std::size_t>(c.farm));
        EXPECT_EQ(popup->GetMineSlotsMenu()->getChildrenCount(), static_cast<std::size_t>(c.mine));
        EXPECT_EQ(popup->GetSlots().size(), static_cast<std::size_t>(c.farm + c.mine));
    }
}

// An empty crate's words wrap between words and stay on the crate in every offered language: the
// French "Charger" was wider than the lines and broke in two.
TEST_F(EnterSeaPopupTest, AnEmptyCratesWordsWrapWholeAndStayOnTheCrate)
{
    sea()->miFarmCargoSlots = 1;
    sea()->miMineCargoSlots = 0;
    LocalisationManager* texts = LocalisationManager::GetInstance();
    ASSERT_NE(texts, nullptr);
    for (int language : {kLanguageEnglish, kLanguageGerman, kLanguageFrench, kLanguagePolish, kLanguageRussian,
                         kLanguageSpanish, kLanguageItalian})
    {
        SCOPED_TRACE(language);
        // The language has to change before the popup opens, because the crate's label gets its
        // text while the popup is built.
        texts->SetLanguage(language);
        EnterSeaPopup* popup = open();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->GetFarmSlotsMenu()->getChildrenCount(), 1u);
        auto* slot = dynamic_cast<engine::MenuItemSprite*>(popup->GetFarmSlotsMenu()->getChildren().at(0));
        ASSERT_NE(slot, nullptr);
        const engine::Node* crate = slot->getNormalImage();
        const auto* label = dynamic_cast<const engine::Label*>(crate->getChildByTag(EnterSeaPopup::kLoadLabelTag));
        ASSERT_NE(label, nullptr);
        const std::string words = label->getString();
        std::size_t start = 0;
        while (start < words.size())
        {
            // The last word has no space after it, so find() returns npos and min() cuts that down
            // to the length. For a text of 4 letters, a space and 5 letters, the words run 0 to 4
            // and 5 to 10, then start becomes 11 and the loop ends.
            const std::size_t end = std::min(words.find(' ', start), words.size());
            // Measures the word on a label of its own. If that is wider than the crate label's
            // line limit, the word could not fit on one line; the half unit absorbs rounding.
            engine::Label* word = texts->CreateLabel(words.substr(start, end - start), 2, engine::TextHAlignment::CENTER, 0);
            ASSERT_NE(word, nullptr);
            EXPECT_LE(word->getContentSize().width, static_cast<float>(label->getMaxLineWidth()) + 0.5f)
                << "\"" << word->getString() << "\" is broken in \"" << words << "\"";
            start = end + 1;
        }
        // The bounding box is in the crate's own coordinates, since the label is its child, so the
        // crate spans from 0 to its content size.
        const engine::Rect box = label->getBoundingBox();
        EXPECT_GE(box.getMinX(), 0.0f) << words;
        EXPECT_LE(box.getMaxX(), crate->getContentSize().width) << words;
        EXPECT_GE(box.getMinY(), 0.0f) << words;
        EXPECT_LE(box.getMaxY(), crate->getContentSize().height) << words;
    }
    // The manager is shared by the whole process, and other tests compare English titles.
    texts->SetLanguage(kLanguageEnglish);
}

TEST_F(EnterSeaPopupTest, WithoutASeaRecordTheShipIsEmptyAndCannotSail)
{
    GameRuleset* rules = mVillage->GetGameRuleset();
    // Keeps the record so it can be put back at the end; until then sea() returns null.
    SeaParameters* kept = rules->mpSeaParams;
    rules->mpSeaParams = nullptr;
    EnterSeaPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->GetSlots().empty());
    EXPECT_FLOAT_EQ(popup->GetShip()->getContentSize().width, 400);
    EXPECT_FALSE(popup->GetGoToSeaButton()->isEnabled());
    EXPECT_EQ(popup->GetGoToSeaButton()->GetButtonStyle(), 5);
    // Calls the handler although the button is disabled, to show that sailing without a sea record
    // does no harm.
    popup->GoToSeaCallback(nullptr);
    rules->mpSeaParams = kept;
}

// Follows one farm slot through loading, swapping and emptying, with a mine slot loaded beside it.
// Button style 5 is the greyed look and style 2 the one for a ship that can sail. With nothing
// loaded the reason asks for food first, and once the farm row has cargo it asks for goods.
TEST_F(EnterSeaPopupTest, FarmCargoGivesShipMovesMineCargoIslandMovesAndBothAreNeededToSail)
{
    EnterSeaPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    SeaLoadBar* bar = popup->GetLoadBar();
    KVButton* go = popup->GetGoToSeaButton();
    const auto text = [](const char* key) { return LocalisationManager::GetInstance()->GetString(key); };
    // The greyed button names what is missing.
    engine::Label* reason = popup->GetReasonLabel();
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_EQ(reason->getString(), text("sea_need_food"));
    engine::MenuItemSprite* farm = slot(popup->GetFarmSlotsMenu(), 0);
    load(popup, farm, kGrain);
    EXPECT_EQ(reason->getString(), text("sea_need_goods"));
    EXPECT_FLOAT_EQ(bar->GetShipMoves(), 2);
    EXPECT_EQ(bar->GetIslandMoves(), 0);
    // The loaded cargo is a new child of the slot, while the crate's words are merely hidden, so
    // they can return when the slot is emptied.
    EXPECT_NE(farm->getChildByTag(EnterSeaPopup::kLoadedTag), nullptr);
    EXPECT_FALSE(farm->getNormalImage()->getChildByTag(EnterSeaPopup::kLoadLabelTag)->isVisible());
    EXPECT_EQ(go->GetButtonStyle(), 5);

    load(popup, slot(popup->GetMineSlotsMenu(), 0), kStone);
    EXPECT_EQ(bar->GetIslandMoves(), 1);
    EXPECT_EQ(go->GetButtonStyle(), 2);
    EXPECT_TRUE(go->isEnabled());
    EXPECT_FALSE(reason->isVisible());

    // Another resource in the same slot moves the bar by the difference, both steps animated.
    EnterSeaResourceLoadPopup* choice = cargo(popup, farm);
    ASSERT_NE(choice, nullptr);
    choice->OnResourceClicked(tileOf(choice, kFruit));
    // The bar's total jumps from 2 to 3 with the click, but the shown value lags behind until the
    // animation has run.
    EXPECT_FLOAT_EQ(bar->GetShipMoves(), 3);
    EXPECT_LT(bar->GetShown(), 3.0f);
    runFor(0.8f);
    EXPECT_FLOAT_EQ(bar->GetShown(), 3.0f);
    EXPECT_EQ(popup->GetSlot(farm)->mpResourceDef, resource(kFruit));

    // Its own resource again empties the slot: the mine alone cannot sail.
    load(popup, farm, kFruit);
    EXPECT_EQ(popup->GetSlot(farm)->mpResourceDef, nullptr);
    EXPECT_FLOAT_EQ(bar->GetShipMoves(), 0);
    EXPECT_EQ(farm->getChildByTag(EnterSeaPopup::kLoadedTag), nullptr);
    EXPECT_TRUE(farm->getNormalImage()->getChildByTag(EnterSeaPopup::kLoadLabelTag)->isVisible());
    EXPECT_EQ(go->GetButtonStyle(), 5);
    EXPECT_EQ(mPicks.back(), nullptr);
}

TEST_F(EnterSeaPopupTest, TheCargoPopupListsTheRowsResourcesWithWhatIsLeftOfThem)
{
    EnterSeaPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    EnterSeaResourceLoadPopup* mine = cargo(popup, slot(popup->GetMineSlotsMenu(), 0));
    ASSERT_NE(mine, nullptr);
    // Kind 2 is the mine row and matches board mode 2 of the resources listed for it.
    EXPECT_EQ(mine->GetSlotKind(), 2);
    for (engine::MenuItemSprite* tile : mine->GetResourceTiles())
    {
        const auto* listed = static_cast<const ResourceDefinition*>(tile->getUserData());
        EXPECT_EQ(listed->GetBoardMode(), 2);
        EXPECT_GE(listed->GetSeaValue(), 1);
    }
    ASSERT_NE(tileOf(mine, kStone), nullptr);
    // Works out to (76, 226), the first cell of the tile grid.
    EXPECT_EQ(tileOf(mine, kStone)->getPosition(), engine::Vec2(15 + 61, 300 - 13 - 61));
    // The gem waits for the third slot.
    ASSERT_NE(tileOf(mine, kGem), nullptr);
    EXPECT_FALSE(tileOf(mine, kGem)->isEnabled());
    EXPECT_EQ(dynamic_cast<engine::Label*>(mine->GetTitle())->getString(), "Sail to the island");
    // Closing without a pick still sends one event; for an empty slot it carries null.
    mine->SendPickedAndClose();
    runFor(0.3f);
    EXPECT_EQ(mPicks, (std::vector<ResourceDefinition*>{nullptr}));
    // Index 2 is the third slot, the first one where the gem may be used.
    EnterSeaResourceLoadPopup* third = cargo(popup, slot(popup->GetMineSlotsMenu(), 2));
    EXPECT_TRUE(tileOf(third, kGem)->isEnabled());
    third->SendPickedAndClose();
    runFor(0.3f);

    // Grain in two other slots with two in stock: none left for a third, unless it is its own.
    engine::MenuItemSprite* first = slot(popup->GetFarmSlotsMenu(), 0);
    load(popup, first, kGrain);
    load(popup, slot(popup->GetFarmSlotsMenu(), 1), kGrain);
    EnterSeaResourceLoadPopup* farm = cargo(popup, slot(popup->GetFarmSlotsMenu(), 2));
    ASSERT_NE(farm, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Label*>(farm->GetTitle())->getString(), "Board the ship");
    EXPECT_EQ(amountOn(tileOf(farm, kGrain)), 0);
    EXPECT_FALSE(tileOf(farm, kGrain)->isEnabled());
    EXPECT_TRUE(tileOf(farm, kFruit)->isEnabled());
    farm->SendPickedAndClose();
    runFor(0.3f);
    // The slot's own grain counts as used, so the tile shows 0, yet it stays enabled because
    // clicking it is how the slot is emptied.
    EnterSeaResourceLoadPopup* own = cargo(popup, first);
    EXPECT_EQ(amountOn(tileOf(own, kGrain)), 0);
    EXPECT_TRUE(tileOf(own, kGrain)->isEnabled());
    // Closing announces the slot's unchanged resource.
    own->SendPickedAndClose();
    EXPECT_EQ(mPicks.back(), resource(kGrain));
}

// Turns the active puzzle pieces' resources into farm cargo so that the list outgrows one row of
// four tiles.
TEST_F(EnterSeaPopupTest, AFifthCandidateStartsASecondRowAndAPickPlaysItsSound)
{
    int made = 0;
    for (const auto& entry : Config::GetInstance()->GetPuzzleGroups())
        if (const PuzzleDefinition* piece = Config::GetInstance()->GetPuzzleDefinition(entry.second->GetActivePuzzleId()))
            if (ResourceDefinition* cargoResource = resource(piece->miResourceId); cargoResource != nullptr)
            {
                cargoResource->miCategory = 1;
                cargoResource->miCategoryValue = 1;
                cargoResource->miMinimumSlotNumber = 0;
                ++made;
            }
    // Counts pieces, not distinct resources, so the number of tiles is checked separately below.
    ASSERT_GE(made, 5);
    EnterSeaPopup* popup = open();
    EnterSeaResourceLoadPopup* farm = cargo(popup, slot(popup->GetFarmSlotsMenu(), 0));
    ASSERT_NE(farm, nullptr);
    const auto& tiles = farm->GetResourceTiles();
    ASSERT_GE(tiles.size(), 5u);
    // Columns are 127 apart and rows 138. Tile 3 sits at (457, 226), and tile 4 goes back to the
    // left edge at (76, 88).
    EXPECT_EQ(tiles[3]->getPosition(), engine::Vec2(76 + 3 * 127, 226));
    EXPECT_EQ(tiles[4]->getPosition(), engine::Vec2(76, 226 - 138));
    farm->OnResourceClicked(tileOf(farm, kGrain));
    EXPECT_EQ(plays(EnterSeaResourceLoadPopup::kPickSound), 1);
    EXPECT_EQ(mPicks.back(), resource(kGrain));
}

TEST_F(EnterSeaPopupTest, InPermissiveModeOnlyTheFirstTileOffersAUnitThatIsNotThere)
{
    for (const int id : {kGrain, kFruit})
        mVillage->SetResourceQuantity(id, 0, false, false);
    EnterSeaPopup* popup = open();
    // Has to be set before the cargo popup opens, since its tiles are checked as soon as it is up.
    popup->SetAllowSelectingResourcesWhenNoneAvailable(true);
    EnterSeaResourceLoadPopup* farm = cargo(popup, slot(popup->GetFarmSlotsMenu(), 0));
    ASSERT_NE(farm, nullptr);
    const auto& tiles = farm->GetResourceTiles();
    ASSERT_GE(tiles.size(), 2u);
    EXPECT_EQ(amountOn(tiles[0]), 1);
    EXPECT_TRUE(tiles[0]->isEnabled());
    for (std::size_t i = 1; i < tiles.size(); ++i)
    {
        EXPECT_EQ(amountOn(tiles[i]), 0);
        EXPECT_FALSE(tiles[i]->isEnabled());
    }
}

// Loaded cargo is checked against the stock again when another popup over the harbour is
// destroyed, but not when that popup is the cargo popup, type 9.
TEST_F(EnterSeaPopupTest, AVisitOverTheHarbourEmptiesTheSlotsOfResourcesThatAreGone)
{
    KVScene* scene = runScene(2, mVillage);
    EnterSeaPopup* popup = open(scene);
    engine::MenuItemSprite* farm = slot(popup->GetFarmSlotsMenu(), 0);
    load(popup, farm, kGrain);
    load(popup, slot(popup->GetMineSlotsMenu(), 0), kStone);
    mVillage->SetResourceQuantity(kGrain, 0, false, false);
    // Type 9 must come first: it has to leave the grain in its slot, and after type 20 the slot is
    // empty, so the reverse order could not show the difference.
    for (const KVPopupType type : {9, 20})
    {
        OtherPopup other(scene, type);
        sendEvent(new MRWEvent("MRWEventType::kMRWEventPopupDestroyed", kMRWEventPopupDestroyed,
                               new MRWEventData<KVPopup*>(&other)));
        EXPECT_EQ(popup->GetSlot(farm)->mpResourceDef == nullptr, type != 9) << "type " << type;
    }
    // Stone is still in stock, so its slot keeps its cargo.
    EXPECT_EQ(popup->GetSlot(slot(popup->GetMineSlotsMenu(), 0))->mpResourceDef, resource(kStone));
}

// Two grain slots give 2 + 2 = 4 ship moves and one stone slot gives 1 island move. One unit goes
// per loaded slot, so grain falls from 2 to 0 and stone from 2 to 1.
TEST_F(EnterSeaPopupTest, SailingTakesAUnitPerLoadedSlotAndWritesTheVoyage)
{
    EnterSeaPopup* popup = open();
    load(popup, slot(popup->GetFarmSlotsMenu(), 0), kGrain);
    load(popup, slot(popup->GetFarmSlotsMenu(), 1), kGrain);
    load(popup, slot(popup->GetMineSlotsMenu(), 0), kStone);
    // Starting at -1 tells an event that never came from one that reports 0 moves.
    int ship = -1;
    int island = -1;
    MRWEventListenerFunctional moves([&](MRWEventListenerFunctional*, const MRWEvent& event) {
        if (const auto* data = dynamic_cast<const ActionIntIntData*>(event.GetData()))
        {
            ship = data->miFirst;
            island = data->miSecond;
        }
        return false;
    });
    registerForEvent(&moves, kMRWEventSeaMovesSet);
    popup->GoToSeaCallback(nullptr);
    EXPECT_EQ(plays(EnterSeaPopup::kSailSound), 1);
    EXPECT_EQ(sea()->miShipMoves, 4);
    EXPECT_EQ(sea()->miIslandMoves, 1);
    EXPECT_EQ(ship, 4);
    EXPECT_EQ(island, 1);
    EXPECT_EQ(mVillage->GetResourceQuantity(kGrain), 0);
    EXPECT_EQ(mVillage->GetResourceQuantity(kStone), 1);
    // Moves, stock and events are settled as soon as the callback returns; the scene build is
    // recorded after some time has run.
    play(1.0f);
    ASSERT_EQ(mBuilds.size(), 1u);
    EXPECT_EQ(mBuilds[0].kind, 3);
    // A plain scene gives origin -1, while sailing from the village scene gives 2.
    EXPECT_EQ(mBuilds[0].origin, -1);
}

// Tutorial mode allows loading from an empty stock. The moves still count, and the stock has to
// stay at 0 instead of going negative.
TEST_F(EnterSeaPopupTest, PermissiveSailingWithNothingInStockTakesNothing)
{
    for (const int id : {kGrain, kFruit, kStone, kGem})
        mVillage->SetResourceQuantity(id, 0, false, false);
    EnterSeaPopup* popup = open();
    popup->SetTutorialMode(true);
    load(popup, slot(popup->GetFarmSlotsMenu(), 0), kGrain);
    load(popup, slot(popup->GetMineSlotsMenu(), 0), kStone);
    popup->GoToSeaCallback(nullptr);
    EXPECT_EQ(mVillage->GetResourceQuantity(kGrain), 0);
    EXPECT_EQ(mVillage->GetResourceQuantity(kStone), 0);
    EXPECT_EQ(sea()->miShipMoves, 2);
}

TEST_F(EnterSeaPopupTest, FromTheVillageTheHarbourClosesAndTheSeaIsEnteredThroughTheVillage)
{
    VillageScene* scene = runVillage(1);
    ASSERT_NE(scene, nullptr);
    EnterSeaPopup* popup = open(scene);
    ASSERT_NE(popup, nullptr);
    load(popup, slot(popup->GetFarmSlotsMenu(), 0), kGrain);
    load(popup, slot(popup->GetMineSlotsMenu(), 0), kStone);
    popup->GoToSeaCallback(nullptr);
    play(1.5f);
    ASSERT_EQ(mBuilds.size(), 1u);
    EXPECT_EQ(mBuilds[0].kind, 3);
    EXPECT_EQ(mBuilds[0].origin, 2);
}

TEST_F(EnterSeaPopupTest, ClosingTheHarbourUnderItsCargoPopupHidesBothQuickly)
{
    KVScene* scene = runScene(2, mVillage);
    EnterSeaPopup* popup = open(scene);
    ASSERT_NE(cargo(popup, slot(popup->GetFarmSlotsMenu(), 0)), nullptr);
    popup->ClosePopup();
    // Half the time the other helpers allow for a popup, so both must be gone sooner than that.
    runFor(0.15f);
    EXPECT_EQ(scene->GetPopupOfType(9), nullptr);
    EXPECT_EQ(scene->GetPopupOfType(8), nullptr);
}

// A suggestion ends with a pick that belongs to its row, and its callback runs once. A farm
// resource leaves a mine suggestion standing, and later mine picks do not call it again.
TEST_F(EnterSeaPopupTest, TheSlotSuggestionWaitsForAPickOfItsRowOnly)
{
    EnterSeaPopup* popup = open();
    int done = 0;
    popup->SuggestSelectingMineResourcesSlot([&done] { ++done; });
    EXPECT_TRUE(popup->IsSuggesting());
    engine::MenuItemSprite* first = slot(popup->GetMineSlotsMenu(), 0);
    EXPECT_NE(first->getChildByTag(EnterSeaPopup::kPointerTag), nullptr);
    // A second suggestion while one is active breaks an assertion. The death test runs the call in
    // a child process, so the popup here keeps its first suggestion.
    EXPECT_DEATH(popup->SuggestEnteringSea(nullptr), "!mbSuggesting");
    // Another slot does not react while the finger points.
    popup->OnSlotClicked(slot(popup->GetMineSlotsMenu(), 1));
    EXPECT_EQ(popup->GetScene()->GetPopupOfType(9), nullptr);

    sendEvent(new MRWEvent("pick", kMRWEventSeaResourcePicked, new MRWEventData<ResourceDefinition*>(resource(kGrain))));
    EXPECT_EQ(done, 0);
    load(popup, first, kStone);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(popup->IsSuggesting());
    load(popup, slot(popup->GetMineSlotsMenu(), 1), kStone);
    EXPECT_EQ(done, 1);
}

// Reaches the harbour through the tutorial manager's hooks instead of direct calls. Row 0 points
// at the mine and row 1 at the farm.
TEST_F(EnterSeaPopupTest, TheVoyageLessonsHooksReachTheHarbour)
{
    const TutorialManagerHooks& hooks = TutorialManager::GetHooks();
    ASSERT_TRUE(hooks.setSeaTutorialMode && hooks.suggestSeaSlot);
    EnterSeaPopup* popup = open();
    EXPECT_TRUE(hooks.setSeaTutorialMode(popup));
    EXPECT_TRUE(popup->IsSelectingAllowedWhenNoneAvailable());
    int done = 0;
    EXPECT_TRUE(hooks.suggestSeaSlot(popup, 0, [&done] { ++done; }));
    EXPECT_NE(slot(popup->GetMineSlotsMenu(), 0)->getChildByTag(EnterSeaPopup::kPointerTag), nullptr);
    // The hook answers false while a suggestion is active, where calling the popup directly would
    // hit its assertion.
    EXPECT_FALSE(hooks.suggestSeaSlot(popup, 2, [] {})) << "one finger at a time";
    load(popup, slot(popup->GetMineSlotsMenu(), 0), kStone);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(hooks.suggestSeaSlot(popup, 1, [&done] { ++done; }));
    EXPECT_NE(slot(popup->GetFarmSlotsMenu(), 0)->getChildByTag(EnterSeaPopup::kPointerTag), nullptr);
    // A null popup is answered with false.
    EXPECT_FALSE(hooks.setSeaTutorialMode(nullptr));
}

// A suggestion that is cut short is dropped without its callback, whether the harbour closes or
// the scene changes. The picks sent afterwards carry grain, which would complete a farm suggestion
// that was still listening.
TEST_F(EnterSeaPopupTest, TheSuggestionsEndWithTheHarbourOrTheScene)
{
    int done = 0;
    {
        KVScene* scene = runScene(2, mVillage);
        EnterSeaPopup* popup = open(scene);
        popup->SuggestSelectingFarmResourcesSlot([&done] { ++done; });
        popup->ClosePopup();
        play(0.5f);
        ASSERT_EQ(scene->GetPopupOfType(8), nullptr);
    }
    {
        EnterSeaPopup* popup = open(runScene(2, mVillage));
        popup->SuggestSelectingFarmResourcesSlot([&done] { ++done; });
        // The harbour still exists when this pick arrives, so it is the scene-changing event that
        // has ended the suggestion.
        sendEvent(new MRWEvent("Scene changing event", kMRWEventSceneChangingEvent));
        sendEvent(new MRWEvent("pick", kMRWEventSeaResourcePicked, new MRWEventData<ResourceDefinition*>(resource(kGrain))));
    }
    sendEvent(new MRWEvent("pick", kMRWEventSeaResourcePicked, new MRWEventData<ResourceDefinition*>(resource(kGrain))));
    EXPECT_EQ(done, 0);
}

TEST_F(EnterSeaPopupTest, TheSailSuggestionEndsWhenTheShipSails)
{
    EnterSeaPopup* popup = open();
    load(popup, slot(popup->GetFarmSlotsMenu(), 0), kGrain);
    load(popup, slot(popup->GetMineSlotsMenu(), 0), kStone);
    int done = 0;
    // The finger for sailing is held by the popup itself, and the callback runs inside the sail
    // handler, before any scene time passes.
    popup->SuggestEnteringSea([&done] { ++done; });
    EXPECT_NE(popup->GetFingerPointer(), nullptr);
    popup->GoToSeaCallback(nullptr);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(popup->IsSuggesting());
}

// With no slot to point at, the callback runs at once so that a waiting tutorial is not stuck. No
// suggestion stays active, which is why the second call is allowed straight after the first.
TEST_F(EnterSeaPopupTest, ASlotSuggestionWithoutSlotsInItsRowIsSkippedWithALogLine)
{
    sea()->miMineCargoSlots = 0;
    sea()->miFarmCargoSlots = 0;
    EnterSeaPopup* popup = open();
    int done = 0;
    popup->SuggestSelectingMineResourcesSlot([&done] { ++done; });
    popup->SuggestSelectingFarmResourcesSlot([&done] { ++done; });
    EXPECT_EQ(done, 2) << "the tutorial goes on";
    EXPECT_FALSE(popup->IsSuggesting());
    EXPECT_EQ(popup->GetFingerPointer(), nullptr);
    EXPECT_EQ(logCount("the sea rules of village 1 give no mine cargo slot to point at"), 1);
    EXPECT_EQ(logCount("the sea rules of village 1 give no farm cargo slot to point at"), 1);
}

TEST_F(EnterSeaPopupTest, CargoGoneFromTheVillageBeforeSailingIsLoggedAndNothingTaken)
{
    EnterSeaPopup* popup = open();
    load(popup, slot(popup->GetFarmSlotsMenu(), 0), kGrain);
    load(popup, slot(popup->GetMineSlotsMenu(), 0), kStone);
    // No popup is destroyed after this change, so the slot keeps its grain until the ship sails.
    mVillage->SetResourceQuantity(kGrain, 0, false, false);
    popup->GoToSeaCallback(nullptr);
    EXPECT_EQ(logCount("EnterSeaPopup: resource 1 is loaded but VillageDefs/villageDefSave1.mrw holds none of it"), 1);
    EXPECT_EQ(mVillage->GetResourceQuantity(kGrain), 0);
    // Only the missing grain is skipped: the stone is still taken, 2 - 1 = 1, and the voyage
    // starts.
    EXPECT_EQ(mVillage->GetResourceQuantity(kStone), 1);
    play(1.0f);
    EXPECT_EQ(mBuilds.size(), 1u);
}

TEST_F(EnterSeaPopupTest, StartUpWiringPairsTheCargoPopupWithTheHarbour)
{
    // Drops what SetUp registered, so the popups below can come only from the start-up wiring.
    KVPopupFactory::ClearCreateFunctions();
    KVScene::ClearPopupCreators();
    GameServicesWiring::Connect();
    KVScene* scene = runScene(2, mVillage);
    // Without a harbour in the scene, the cargo popup is refused.
    EXPECT_FALSE(scene->TryToAddPopup(9, new EnterSeaResourceLoadPopupData(mVillage, 1, nullptr, 2, false), false));
    EnterSeaPopup* popup = open(scene);
    ASSERT_NE(popup, nullptr);
    popup->OnSlotClicked(slot(popup->GetFarmSlotsMenu(), 0));
    auto* choice = dynamic_cast<EnterSeaResourceLoadPopup*>(scene->GetPopupOfType(9));
    ASSERT_NE(choice, nullptr);
    // Checked right after the click, before any time runs: the cargo popup starts 20 units below
    // the harbour.
    EXPECT_EQ(choice->getPosition(), popup->getPosition() - engine::Vec2(0, 20));
    // The main menu stays usable under the cargo popup while the slot rows are locked, both at
    // once and after the opening time has run.
    EXPECT_TRUE(popup->GetMainMenu()->isEnabled());
    EXPECT_FALSE(popup->GetFarmSlotsMenu()->isEnabled());
    runFor(0.3f);
    EXPECT_TRUE(popup->GetMainMenu()->isEnabled());
    EXPECT_FALSE(popup->GetMineSlotsMenu()->isEnabled());
}

} // namespace
