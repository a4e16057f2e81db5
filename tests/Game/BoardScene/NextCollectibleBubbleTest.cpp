/*
 * Checks the bubble that tells what a chain will yield, first as its factories make it and then
 * through the scene that holds the shown one. A kind from 0 to 8 decides which factory applies,
 * what the bubble contains and how it behaves when a new chain starts. Piece definitions come from
 * the Config singleton and are edited in place, so a test prepares them before it calls a factory.
 * A board is entered before that too, since the factories take its scene.
 */
#include "BoardSceneStage.h"


#include "Board/Board.h"
#include "BoardScene/NextCollectibleBubble.h"
#include "Config/ChestDefinition.h"
#include "Config/Config.h"
#include "Config/PuzzleConnectionRules.h"
#include "Config/PuzzleDefinition.h"
#include "Config/SeaParameters.h"
#include "Rules/GameRuleset.h"
#include "UI/KVCounter.h"

#include "platform/MessageBox.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "support/menu/MenuFakes.h"
#include "text/Label.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Content = testsupport::BoardContent;

class NextCollectibleBubbleTest : public BoardSceneStage
{
protected:
    void SetUp() override
    {
        BoardSceneStage::SetUp();
        // Puts the puzzle frames in the cache; `shows` looks frames up there by name and answers
        // false for a name it does not find.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/puzzles.plist");
        // Wheat grows into carrots on these boards.
        piece(Content::kWheat)->miNextGroupId = Content::kCarrotGroup;
    }

    // Hands out the singleton's own definition, not a copy: what a test changes through it is what
    // the factories read afterwards.
    PuzzleDefinition* piece(int id) const { return Config::GetInstance()->GetPuzzleDefinition(id); }

    // Every node below `root` for which `test` holds.
    static std::vector<engine::Node*> find(engine::Node* root, const std::function<bool(engine::Node*)>& test)
    {
        // Depth first, a node before its children and `root` itself included. Visibility is not
        // looked at, so hidden nodes are found as well.
        std::vector<engine::Node*> found;
        if (test(root))
            found.push_back(root);
        for (engine::Node* child : root->getChildren())
            for (engine::Node* deeper : find(child, test))
                found.push_back(deeper);
        return found;
    }
    static bool shows(engine::Node* node, const std::string& frameName)
    {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        const engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
        // Frames of one atlas share a texture, so the rectangle has to agree too. The null checks
        // stand first because the later terms use both pointers.
        return sprite != nullptr && frame != nullptr && sprite->getTexture() == frame->getTexture() &&
               sprite->getSpriteFrame()->getRect().equals(frame->getRect());
    }
    // The strings of all labels in tree order, hidden ones included, so a result does not prove
    // that a text can be seen.
    static std::vector<std::string> texts(engine::Node* root)
    {
        std::vector<std::string> found;
        for (engine::Node* node : find(root, [](engine::Node* n) { return dynamic_cast<engine::Label*>(n) != nullptr; }))
            found.push_back(static_cast<engine::Label*>(node)->getString());
        return found;
    }
};

TEST_F(NextCollectibleBubbleTest, EachFactoryMakesItsOwnKindsOnly)
{
    BoardScene* farm = entered(villageBoard(1));
    const ChestDefinition* chest = Config::GetInstance()->GetChestDefinition(Content::kChestId);
    ASSERT_NE(chest, nullptr);
    MorpherDefinition morpher{Content::kMorpher, 0, Content::kWheat};
    // Without a connectable group the morpher has nothing to offer, and its factory reports that
    // in a message box instead of filling the bubble.
    piece(Content::kMorpher)->mpConnectionRules->AddConnectableGroup(Content::kWheatGroup);

    // Kinds 0, 1, 4 and 8 are the ones create accepts. Of the others, 2 and 3 belong to chests, 5
    // and 6 to morphers and 7 to the island, while 9 belongs to none.
    for (int kind : {2, 3, 5, 6, 7, 9})
        EXPECT_EQ(NextCollectibleBubble::create(farm, Content::kWheat, kind), nullptr) << kind;
    EXPECT_EQ(NextCollectibleBubble::createForChest(farm, chest, Content::kMap, 0), nullptr);
    EXPECT_EQ(NextCollectibleBubble::createForMorpher(farm, &morpher, Content::kMorpher, 4), nullptr);
    EXPECT_EQ(NextCollectibleBubble::createForIsland(farm, 8), nullptr);
    EXPECT_EQ(NextCollectibleBubble::create(farm, Content::kCarrot, 0), nullptr) << "carrots make nothing here";
    EXPECT_EQ(NextCollectibleBubble::create(nullptr, Content::kWheat, 0), nullptr);

    // The order matters: a bubble's position is its kind, and the loop below uses that number to
    // index this list and both tables.
    const std::vector<NextCollectibleBubble*> made = {
        NextCollectibleBubble::create(farm, Content::kWheat, 0),
        NextCollectibleBubble::create(farm, Content::kWheat, 1),
        NextCollectibleBubble::createForChest(farm, chest, Content::kMap, 2),
        NextCollectibleBubble::createForChest(farm, chest, Content::kMap, 3),
        NextCollectibleBubble::create(farm, Content::kWheat, 4),
        NextCollectibleBubble::createForMorpher(farm, &morpher, Content::kMorpher, 5),
        NextCollectibleBubble::createForMorpher(farm, &morpher, Content::kMorpher, 6),
        NextCollectibleBubble::createForIsland(farm, 7),
        NextCollectibleBubble::create(farm, Content::kWheat, 8),
    };
    const bool replaced[] = {false, true, false, true, false, true, false, true, true};
    // Not the opposite of `replaced`: kinds 5, 7 and 8 are both kept for a chain and replaced on a
    // new one. Kinds 1 and 3 are replaced but not kept, and kinds 0, 2, 4 and 6 are kept but not
    // replaced.
    const bool kept[] = {true, false, true, false, true, true, true, true, true};
    for (int kind = 0; kind <= 8; ++kind)
    {
        SCOPED_TRACE(kind);
        NextCollectibleBubble* bubble = made[static_cast<std::size_t>(kind)];
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->GetKind(), kind);
        EXPECT_EQ(bubble->IsReplacedOnNewChain(), replaced[kind]);
        EXPECT_EQ(bubble->IsKeptForChain(), kept[kind]);
    }
    // The collectible is found through the wheat's next group, which SetUp points at the carrots.
    EXPECT_EQ(made[0]->GetCollectible(), piece(Content::kCarrot));
    // The body is as wide as its kind asks, or as its two end caps need.
    EXPECT_GE(made[0]->getContentSize().width, NextCollectibleBubble::kNarrowWidth);
    EXPECT_LT(made[0]->getContentSize().width, made[1]->getContentSize().width);
    EXPECT_FLOAT_EQ(made[1]->getContentSize().width, NextCollectibleBubble::kWideWidth);
    // The minimum length reads the text, a space and the piece's length.
    const std::vector<std::string> minimum = texts(made[8]);
    ASSERT_EQ(minimum.size(), 1u);
    // The number is read from the definition, so the check follows the configured length instead
    // of repeating it.
    EXPECT_EQ(minimum[0], "Chain at least " + std::to_string(piece(Content::kWheat)->GetResearchDependentValue2()));
    // The island's bubble has a single label, its count, which starts at 0.
    EXPECT_EQ(texts(made[7]), std::vector<std::string>{"0"});
}

// What the board asks of the bubble goes through its scene: the scene makes the kind's bubble
// from the right factory and shows it in place of the one shown.
TEST_F(NextCollectibleBubbleTest, TheBoardsInterfaceMakesEachKindInPlaceOfTheShownOne)
{
    BoardScene* farm = entered(villageBoard(1));
    BoardSceneInterface& scene = *farm;
    const ChestDefinition* chest = Config::GetInstance()->GetChestDefinition(Content::kChestId);
    MorpherDefinition morpher{Content::kMorpher, 0, Content::kWheat};
    piece(Content::kMorpher)->mpConnectionRules->AddConnectableGroup(Content::kWheatGroup);
    const engine::Vec2 finger(400.0f, 300.0f);

    EXPECT_FALSE(scene.HasNextCollectibleBubble());
    // -1 stands for no bubble, since 0 is a real kind.
    EXPECT_EQ(scene.GetNextCollectibleBubbleKind(), -1);
    EXPECT_FALSE(scene.IsNextCollectibleBubbleVisible());
    EXPECT_FALSE(scene.IsNextCollectibleBubbleOpenChestShown());
    scene.SetNextCollectibleBubbleCount(3) /* nothing without a bubble */;

    // The island's bubble needs no piece, hence 0 for kind 7. The loop passes the chest and the
    // morpher every time; the kind decides which of them is used.
    const struct
    {
        int kind;
        int pieceId;
    } cases[] = {{0, Content::kWheat}, {1, Content::kWheat}, {2, Content::kMap},     {3, Content::kMap},
                 {4, Content::kWheat}, {5, Content::kMorpher}, {6, Content::kMorpher}, {7, 0},
                 {8, Content::kWheat}};
    NextCollectibleBubble* before = nullptr;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(scene.ShowNextCollectibleBubbleOfKind(c.kind, c.pieceId, chest, &morpher, finger));
        NextCollectibleBubble* shown = farm->GetNextCollectibleBubble();
        ASSERT_NE(shown, nullptr);
        // A new bubble is made for each call, even when the piece is the same as before, as with
        // kinds 0 and 1.
        EXPECT_NE(shown, before);
        EXPECT_EQ(shown->GetKind(), c.kind);
        EXPECT_EQ(scene.GetNextCollectibleBubbleKind(), c.kind);
        EXPECT_EQ(shown->getParent(), farm);
        EXPECT_TRUE(scene.IsNextCollectibleBubbleVisible());
        if (before != nullptr)
        {
            EXPECT_EQ(before->getParent(), nullptr) << "the one shown goes";
        }
        before = shown;
    }

    // A bubble that cannot be made leaves the shown one.
    EXPECT_FALSE(scene.ShowNextCollectibleBubbleOfKind(0, Content::kCarrot, nullptr, nullptr, finger));
    EXPECT_EQ(farm->GetNextCollectibleBubble(), before);

    // Kind 2 has the parts the next calls need: a counter, a lock and the open chest.
    ASSERT_TRUE(scene.ShowNextCollectibleBubbleOfKind(2, Content::kMap, chest, nullptr, finger));
    scene.SetNextCollectibleBubbleCount(4);
    EXPECT_EQ(farm->GetNextCollectibleBubble()->GetCount(), 4);
    scene.ShowNextCollectibleBubbleLocked();
    EXPECT_TRUE(farm->GetNextCollectibleBubble()->GetLockSprite()->isVisible());
    scene.ShowNextCollectibleBubbleOpenChest();
    EXPECT_TRUE(scene.IsNextCollectibleBubbleOpenChestShown());
    farm->GetNextCollectibleBubble()->setVisible(false);
    // Hiding the node is enough to make this false; the bubble need not be removed.
    EXPECT_FALSE(scene.IsNextCollectibleBubbleVisible());
    scene.RemoveNextCollectibleBubble();
    EXPECT_EQ(scene.GetNextCollectibleBubbleKind(), -1);
}

TEST_F(NextCollectibleBubbleTest, CountsOnTheSeaSoundOnlyWhileTheyRise)
{
    // Installed before the first count changes, so that no sound is missed. Its tally runs on
    // through the whole test.
    menusupport::SoundRecorder* sounds = menusupport::SoundRecorder::install();
    BoardScene* sea = entered(villageBoard(3));
    // Gives this piece something to yield, as SetUp does for wheat; create would otherwise return
    // null.
    piece(Content::kSeaLine23)->miNextGroupId = Content::kSeaGroup28;
    NextCollectibleBubble* telescope = NextCollectibleBubble::create(sea, Content::kSeaLine23, 4);
    ASSERT_NE(telescope, nullptr);
    ASSERT_NE(telescope->GetCounter(), nullptr);
    EXPECT_FALSE(telescope->GetPointer()->isVisible());
    telescope->SetCount(1);
    telescope->SetCount(2);
    telescope->SetCount(2);
    telescope->SetCount(1);
    // Of the four calls, 1 and 2 raise the count and sound once each. The repeated 2 and the drop
    // back to 1 are silent, which makes 2 plays.
    EXPECT_EQ(sounds->plays(22), 2);
    EXPECT_EQ(telescope->GetCount(), 1);

    // A pirate is its own catch; its counter stays hidden and silent.
    NextCollectibleBubble* pirate = NextCollectibleBubble::create(sea, Content::kPirate, 4);
    ASSERT_NE(pirate, nullptr);
    EXPECT_EQ(pirate->GetCollectible(), piece(Content::kPirate));
    ASSERT_NE(pirate->GetCounter(), nullptr);
    EXPECT_FALSE(pirate->GetCounter()->isVisible());
    pirate->SetCount(3);
    // Still the telescope's 2 plays, although the pirate's count was raised to 3.
    EXPECT_EQ(sounds->plays(22), 2);

    // Off the sea a rising count is silent.
    BoardScene* farm = entered(villageBoard(1));
    NextCollectibleBubble* wheat = NextCollectibleBubble::create(farm, Content::kWheat, 0);
    wheat->SetCount(4);
    EXPECT_EQ(wheat->GetCount(), 4);
    EXPECT_EQ(sounds->plays(22), 2);
}

TEST_F(NextCollectibleBubbleTest, MapsLocksChestsAndMorphers)
{
    BoardScene* farm = entered(villageBoard(1));
    const ChestDefinition* chest = Config::GetInstance()->GetChestDefinition(Content::kChestId);
    NextCollectibleBubble* map = NextCollectibleBubble::createForChest(farm, chest, Content::kMap, 2);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetMapSprite(), nullptr);
    ASSERT_NE(map->GetLockSprite(), nullptr);
    // The lock takes the place of both the map and its counter.
    map->ShowLocked();
    EXPECT_TRUE(map->GetLockSprite()->isVisible());
    EXPECT_FALSE(map->GetMapSprite()->isVisible());
    EXPECT_FALSE(map->GetCounter()->isVisible());
    // A new count ends the locked state: map and counter return and the lock goes, with no
    // separate call to unlock.
    map->SetCount(3);
    EXPECT_TRUE(map->GetMapSprite()->isVisible());
    EXPECT_FALSE(map->GetLockSprite()->isVisible());
    EXPECT_TRUE(map->GetCounter()->isVisible());
    EXPECT_EQ(map->GetCount(), 3);
    EXPECT_FALSE(map->IsOpenChestShown());
    // The open chest hides the counter, though the count of 3 was set just before.
    map->ShowOpenChest();
    EXPECT_TRUE(map->IsOpenChestShown());
    EXPECT_FALSE(map->GetCounter()->isVisible());

    MorpherDefinition morpher{Content::kMorpher, 0, Content::kWheat};
    piece(Content::kMorpher)->mpConnectionRules->AddConnectableGroup(Content::kWheatGroup);
    NextCollectibleBubble* morphing = NextCollectibleBubble::createForMorpher(farm, &morpher, Content::kMorpher, 5);
    ASSERT_NE(morphing, nullptr);
    // A negative count is raised to 0, and the bubble still takes later counts.
    morphing->SetCount(-2);
    EXPECT_EQ(morphing->GetCount(), 0) << "never below nothing";
    morphing->SetCount(2);
    EXPECT_EQ(morphing->GetCount(), 2);
}

TEST_F(NextCollectibleBubbleTest, ThePointerStaysTenPointsInsideTheBody)
{
    BoardScene* farm = entered(villageBoard(1));
    // Kind 1 has the wide body. An offset of 12 stays unclamped as long as the body is at least 44
    // wider than the pointer: half the difference must cover 12 + 10.
    NextCollectibleBubble* bubble = NextCollectibleBubble::create(farm, Content::kWheat, 1);
    ASSERT_NE(bubble, nullptr);
    const float body = bubble->GetBackground()->getContentSize().width;
    const float pointer = bubble->GetPointer()->getContentSize().width;
    // The offset is measured from the body's middle, and the pointer's centre is then held between
    // half its width + 10 and the same distance from the right end. With a body of 200 and a
    // pointer of 20 the range is 20 to 180: 12 gives 112, -5000 gives 20 and 5000 gives 180.
    bubble->AimPointer(12.0f);
    EXPECT_FLOAT_EQ(bubble->GetPointer()->getPositionX(), body / 2.0f + 12.0f);
    bubble->AimPointer(-5000.0f);
    EXPECT_FLOAT_EQ(bubble->GetPointer()->getPositionX(), pointer / 2.0f + 10.0f);
    bubble->AimPointer(5000.0f);
    EXPECT_FLOAT_EQ(bubble->GetPointer()->getPositionX(), body - pointer / 2.0f - 10.0f);
}

TEST_F(NextCollectibleBubbleTest, TheShipAndTheChestOfASeaChest)
{
    BoardScene* sea = entered(villageBoard(3));
    // Built by hand, with board mode 3 to match the sea board entered above.
    ChestDefinition seaChest;
    seaChest.miChestNumber = 1;
    seaChest.miBoardMode = 3;
    seaChest.miPieceGroupId = Content::kMap;
    seaChest.miChainThreshold = 4;
    SeaParameters* parameters = village()->GetGameRuleset()->GetSeaParams();
    ASSERT_NE(parameters, nullptr);
    // The parameters belong to the village's ruleset, so the level is remembered here and put back
    // once both ship bubbles are made.
    const int level = parameters->miShipLevel;

    // Set before the factory runs, because the picture is chosen while the bubble is made. Level 3
    // becomes the two-digit 03 in the frame name.
    parameters->miShipLevel = 3;
    NextCollectibleBubble* third = NextCollectibleBubble::createForChest(sea, &seaChest, Content::kChest, 3);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(find(third, [](engine::Node* n) { return shows(n, "sea_puzzle_ship_03_04.png"); }).empty());
    EXPECT_FALSE(third->GetCounter()->isVisible()) << "a chain on the chest itself";

    // Ship twelve has no picture in the pack: its placeholder names the frame asked for.
    parameters->miShipLevel = 12;
    NextCollectibleBubble* twelfth = NextCollectibleBubble::createForChest(sea, &seaChest, Content::kChest, 3);
    ASSERT_NE(twelfth, nullptr);
    // `shows` cannot help here, as it needs a frame in the cache. The placeholder is a label, so
    // the name is looked for among the texts.
    const std::vector<std::string> names = texts(twelfth);
    EXPECT_NE(std::find(names.begin(), names.end(), "sea_puzzle_ship_12_04.png"), names.end());
    parameters->miShipLevel = level;

    // A map's chain counts the chest definition's pieces.
    NextCollectibleBubble* counting = NextCollectibleBubble::createForChest(sea, &seaChest, Content::kMap, 3);
    ASSERT_NE(counting, nullptr);
    // The count starts at the definition's chain threshold, 4, without any call to SetCount.
    EXPECT_EQ(counting->GetCount(), 4);
    EXPECT_TRUE(counting->GetCounter()->isVisible());
}

TEST_F(NextCollectibleBubbleTest, MissingDefinitionsAreReportedAndLeaveTheBubbleEmpty)
{
    BoardScene* farm = entered(villageBoard(1));
    // Drops earlier message boxes, so that the single one expected below must come from this
    // factory.
    engine::clearShownMessageBoxes();
    // A missing definition differs from a wrong kind: the factory reports it and still returns a
    // bubble, so callers get no null to handle.
    NextCollectibleBubble* noChest = NextCollectibleBubble::createForChest(farm, nullptr, Content::kMap, 2);
    ASSERT_NE(noChest, nullptr);
    EXPECT_TRUE(noChest->getChildren().empty());
    ASSERT_EQ(engine::getShownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::getShownMessageBoxes()[0].title, "oops!");
    EXPECT_EQ(engine::getShownMessageBoxes()[0].message, "no chest definition ready!");
    // These calls must cope with a bubble that has no counter, lock or pointer; they pass by
    // returning.
    noChest->SetCount(2);
    noChest->ShowLocked();
    noChest->AimPointer(4.0f);

    MorpherDefinition morpher{Content::kMorpher, 0, Content::kWheat};
    // Has to come before the factory, which looks for the morpher's groups while it builds the
    // bubble.
    piece(Content::kMorpher)->mpConnectionRules->ClearConnectable();
    NextCollectibleBubble* lost = NextCollectibleBubble::createForMorpher(farm, &morpher, Content::kMorpher, 6);
    ASSERT_NE(lost, nullptr);
    // back() is used because the box for the missing chest is still in the list.
    EXPECT_EQ(engine::getShownMessageBoxes().back().title, "Hola, hola");
    EXPECT_EQ(engine::getShownMessageBoxes().back().message, "No legal groups for morpher!");
    ASSERT_NE(lost->GetBackground(), nullptr);
    EXPECT_EQ(lost->GetCounter(), nullptr) << "a body without content";
    lost->SetCount(5);
    // Without a counter the count is not stored either: it stays 0 after SetCount(5).
    EXPECT_EQ(lost->GetCount(), 0);
}

} // namespace
