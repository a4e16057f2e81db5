/*
 * Drives the profile's worker and tool bookkeeping and checks what it leaves in the shared
 * configuration, the active village, the message boxes and the posted events. A worker effect is a
 * triple: the first number picks the effect, the second names its target and the third is the
 * change. Several effects write into piece definitions and groups reached through Config, so their
 * results are read there and not from the profile. Tests about held pieces or village resources
 * call enterVillage first, and tests about saved data destroy the profile and create it again from
 * a JSON fragment.
 */
#include "InventoryFixture.h"

#include "Rules/GameRuleset.h"

#include <gtest/gtest.h>

namespace {

// Replaces the whole effect list of the definition, so it has to run before the AddWorkers or
// ProcessAfterLoad call that is to apply it.
void giveEffects(EntityDefinition* worker, std::vector<EntityEffect> effects)
{
    worker->mvEffects = std::move(effects);
}

} // namespace

TEST_F(InventoryTest, AHiredWorkerAppliesEachEffectCountTimesInListOrder)
{
    // Interleaved, the clamped decreases would leave 2; in list order the increases come last.
    giveEffects(entity(201), {{17, 10.0f, -2.0f}, {17, 10.0f, 1.0f}});
    // The count starts at 3. The decreases take it to 1, where the clamp holds it, and the three
    // increases of 1 then bring it to 4.
    profile->AddWorkers(201, 3);

    EXPECT_EQ(puzzle(1)->miNextPieceCount, 4);
    EXPECT_EQ(profile->GetWorkerCount(201), 3);

    // A negative count lowers the roster without running the effects backwards.
    profile->AddWorkers(201, -1);
    EXPECT_EQ(profile->GetWorkerCount(201), 2);
    EXPECT_EQ(puzzle(1)->miNextPieceCount, 4); // effects stay applied
    EXPECT_EQ(profile->GetTotalWorkerCount(), 2);
}

TEST_F(InventoryTest, AnUnknownWorkerIsReportedAndChangesNothing)
{
    profile->AddWorkers(999, 2);

    EXPECT_TRUE(boxShown("Invalid worker ID in Profile::AddWorkers", "Oops!"));
    EXPECT_FALSE(profile->HasWorker(999));
    EXPECT_TRUE(profile->Workers.empty());
    // The result tells whether the effect number was accepted: 8 is refused here, while 17 with a
    // missing group still returns true further down.
    EXPECT_FALSE(profile->ApplyWorkerEffect(8, 10.0f, 1.0f));
}

TEST_F(InventoryTest, MinimumChainEffectNeverGoesBelowOne)
{
    EXPECT_TRUE(profile->ApplyWorkerEffect(7, 10.0f, -2.0f));

    // The minimum is 2 before the change, and 2 - 2 would be 0, so the modifier is held at -1
    // instead of -2 and the result is 2 - 1 = 1.
    for (int id : {1, 2})
    {
        EXPECT_EQ(puzzle(id)->miMinChainModifier, -1) << id;
        EXPECT_EQ(puzzle(id)->GetResearchDependentValue2(), 1) << id;
    }
    EXPECT_TRUE(boxShown("You are trying to decrease the global MinGroupModifier so that MinGroup is below 1! "
                         "Setting it to 1...",
                         "(Profile) Warning kMRWEventChangeMinGroupCount"));
    EXPECT_TRUE(Config::GetInstance()->GetPuzzleGroup(10)->mbChanged);

    // The increase starts from the held modifier: -1 + 2 = 1, which gives 2 + 1 = 3. Had the
    // requested -2 been stored, the result would be 2.
    profile->ApplyWorkerEffect(7, 10.0f, 2.0f);
    EXPECT_EQ(puzzle(1)->GetResearchDependentValue2(), 3);
}

TEST_F(InventoryTest, MinimumChainEffectReportsMissingGroupsAndPieces)
{
    profile->ApplyWorkerEffect(7, 99.0f, 1.0f);
    EXPECT_TRUE(boxShown("Couldn't find group =99", "(Profile) Warning kMRWEventChangeMinGroupCount"));

    // Emptying the shared group makes a case of its own: the group is found but has no pieces, so
    // the message differs and mbChanged stays unset.
    PuzzleGroup* empty = Config::GetInstance()->GetPuzzleGroup(11);
    empty->msPuzzlesInThisGroup.clear();
    profile->ApplyWorkerEffect(7, 11.0f, 1.0f);
    EXPECT_TRUE(boxShown("Couldn't find puzzles in group =11", "(Profile) Warning kMRWEventChangeMinGroupCount"));
    EXPECT_FALSE(empty->mbChanged);

    // The boxes from the two earlier calls have to go, or the check for an empty list would see
    // them.
    engine::clearShownMessageBoxes();
    profile->ApplyWorkerEffect(7, 99.0f, 0.0f); // a zero change looks nothing up
    EXPECT_TRUE(engine::getShownMessageBoxes().empty());
}

TEST_F(InventoryTest, NextPieceCountIsClampedToOneWithAWarning)
{
    // 3 - 5 would be -2, which the clamp turns into 1.
    profile->ApplyWorkerEffect(17, 10.0f, -5.0f);

    EXPECT_EQ(puzzle(1)->miNextPieceCount, 1);
    EXPECT_TRUE(boxShown("You are trying to decrease the next puzzle count below 1! Setting it to 1...",
                         "Warning kMRWEventChangeNextPuzzleNumber"));
    EXPECT_TRUE(Config::GetInstance()->GetPuzzleGroup(10)->mbChanged);
    EXPECT_TRUE(profile->ApplyWorkerEffect(17, 99.0f, 1.0f)); // a missing group is no error
}

TEST_F(InventoryTest, FewerPiecesPerResourceTurnHeldPiecesIntoResources)
{
    VillageDefinition* village = enterVillage();
    // The effect lowers the price of a resource from 10 pieces to 8, so 17 held pieces give 17 / 8
    // = 2 resources and leave 1 piece.
    village->SetCollectibleQuantity(1, 17);
    // Read before the effect, so that the difference checked below comes from the conversion
    // alone.
    const int totalBefore = profile->GetResourceTotal();

    profile->ApplyWorkerEffect(18, 10.0f, -2.0f);

    EXPECT_EQ(puzzle(1)->miPiecesPerResource, 8);
    EXPECT_EQ(village->GetCollectibleQuantity(1), 1);
    EXPECT_EQ(village->GetResourceQuantity(7), 2);
    EXPECT_EQ(profile->GetResourceTotal(), totalBefore + 2);
    EXPECT_EQ(posted({148}), (std::vector<PostedEvent>{{148, {7, 2}}})); // piece 2 held nothing
    EXPECT_TRUE(Config::GetInstance()->GetPuzzleGroup(10)->mbChanged);
}

TEST_F(InventoryTest, PiecesPerResourceBelowOneBecomeOne)
{
    VillageDefinition* village = enterVillage();
    village->SetCollectibleQuantity(1, 3);

    // 10 - 12 would be -2. Held at 1, the divisor stays usable and the 3 held pieces become 3
    // resources.
    profile->ApplyWorkerEffect(18, 10.0f, -12.0f);

    EXPECT_EQ(puzzle(1)->miPiecesPerResource, 1);
    EXPECT_EQ(village->GetResourceQuantity(7), 3);
    EXPECT_FALSE(engine::getShownMessageBoxes().empty());
}

TEST_F(InventoryTest, CollectionAndVillageResourceEffects)
{
    enterVillage();
    // The second number is the collection to unlock. The change of 0 does not stop this effect,
    // unlike effect 7.
    EXPECT_TRUE(profile->ApplyWorkerEffect(39, 40.0f, 0.0f));
    EXPECT_EQ(profile->UnlockedCollections, (std::set<int>{40}));

    EXPECT_TRUE(profile->ApplyWorkerEffect(51, 7.0f, 4.0f));
    EXPECT_EQ(profile->mpActiveVillage->GetResourceQuantity(7), 4);
}

TEST_F(InventoryTest, PortalBonusAddsPortalWorkersPerDivisorUpToTheMaximum)
{
    Config* config = Config::GetInstance();
    profile->WorkersFromPortalCount = 7;
    struct Case
    {
        int divisor, maximum, expected;
    };
    // With divisor 2 the 7 portal workers add 7 / 2 = 3 to a bonus of 5, giving 8; a maximum of 6
    // cuts that to 6. Divisor 0 adds no portal share and leaves 5.
    for (const Case& c : {Case{2, 10, 8}, Case{2, 6, 6}, Case{0, 10, 5}})
    {
        SCOPED_TRACE(testing::Message() << c.divisor << " / " << c.maximum);
        config->miPortalWorkerDivisor = c.divisor;
        config->miPortalWorkerMax = c.maximum;
        EXPECT_EQ(profile->GetPortalWorkerBonus(), c.expected);
    }
}

TEST_F(InventoryTest, ToolCountsStayAtZeroOrAbove)
{
    profile->AddTools(5, -3);
    // at() throws for a missing key, so this also shows that taking away a tool that was not held
    // leaves an entry of 0.
    EXPECT_EQ(profile->ToolMap.at(5), 0);

    profile->AddTools(302, 2);
    profile->AddTools(302, -5);
    EXPECT_EQ(profile->GetToolCount(302), 0);
    EXPECT_TRUE(posted({311}).empty()); // tool 302 has a price
}

TEST_F(InventoryTest, AFreeToolGainedIsAnnounced)
{
    // The price decides whether a gain is announced, so it is set before the tools are added. The
    // later loss of one tool posts nothing.
    entity(301)->miPrice = 0;
    profile->AddTools(301, 2);
    profile->AddTools(301, -1);

    EXPECT_EQ(posted({311}), (std::vector<PostedEvent>{{311, {301, 2}}}));
    EXPECT_EQ(profile->GetTotalToolCount(), 1);
}

TEST_F(InventoryTest, UnlockingAToolOnceMarksItsDefinitionAndAnnouncesIt)
{
    // The achievements consume the announcement before the recorder would see it.
    AchievementManager::Destroy();
    EXPECT_TRUE(profile->UnlockTool(301));
    EXPECT_FALSE(profile->UnlockTool(301));
    // An id without a definition is unlocked as well, but its event carries -1 in place of the id.
    // The repeated unlock of 301 returns false and posts no event.
    EXPECT_TRUE(profile->UnlockTool(999));

    EXPECT_TRUE(entity(301)->mbUnlocked);
    EXPECT_TRUE(profile->IsToolUnlockedFast(999));
    EXPECT_EQ(posted({154}), (std::vector<PostedEvent>{{154, {301}}, {154, {-1}}}));
}

TEST_F(InventoryTest, BonusToolsAreLimitedByWhatTheVillageMayStillHold)
{
    VillageDefinition* village = enterVillage();
    village->GetGameRuleset()->SetEntityAvailabilityCount(301, 2);
    struct Case
    {
        int amount;
        bool force;
        int expectedCount;
    };
    // The cases run on one profile and build on each other. From 1 tool, a limit of 2 lets 1 of
    // the 3 through; the second grant adds nothing; the forced one ignores the limit and gives 2 +
    // 3 = 5.
    for (const Case& c : {Case{3, false, 2}, Case{3, false, 2}, Case{3, true, 5}})
    {
        SCOPED_TRACE(testing::Message() << c.amount << (c.force ? " forced" : ""));
        // The map is empty on the first pass alone, so the starting tool is not set again.
        if (profile->ToolMap.empty())
            profile->SetToolCount(301, 1);
        profile->GrantToolFromBonus(301, c.amount, c.force);
        EXPECT_EQ(profile->GetToolCount(301), c.expectedCount);
    }
    EXPECT_TRUE(profile->IsToolUnlocked(301));
    EXPECT_EQ(posted({134}).size(), 3u); // also when nothing was granted
}

TEST_F(InventoryTest, SavedWorkersApplyTheirEffectsAgainAfterLoading)
{
    giveEffects(entity(201), {{17, 10.0f, 1.0f}});
    Profile::Destroy();
    profile = createWith("\"Workers\": [{\"WorkerID\": 201, \"Count\": 2}, {\"WorkerID\": 99, \"Count\": 1}]");
    EXPECT_TRUE(profile->Workers.empty()); // pending until after loading

    // The pending entries go through the same path as hiring: two workers raise the count from 3
    // to 5, and the unknown id 99 is reported and dropped.
    profile->ProcessAfterLoad();

    EXPECT_EQ(profile->Workers, (std::map<int, int>{{201, 2}}));
    EXPECT_EQ(puzzle(1)->miNextPieceCount, 5);
    EXPECT_TRUE(boxShown("Invalid worker ID in Profile::AddWorkers", "Oops!"));
    EXPECT_TRUE(profile->mmPendingWorkers.empty());
}

TEST_F(InventoryTest, SavedCountsAreHeldToTheirRangesAndAHugeWorkerCountCostsOneApplication)
{
    giveEffects(entity(201), {{17, 10.0f, 1.0f}});
    Profile::Destroy();
    // Recording starts before the profile is created, so lines logged while the save is read are
    // caught too.
    LogRecorder log;
    // 2000000000 still fits a 32-bit int, so it is the range limit of 1000000 that cuts it, not an
    // overflow.
    profile = createWith("\"Workers\": [{\"WorkerID\": 201, \"Count\": 200000000}, {\"WorkerID\": 202, \"Count\": -4}],"
                         "\"ToolMap\": [{\"ToolID\": 301, \"Count\": -1}], \"FreeWorkers\": -3,"
                         "\"KingdomResources\": [{\"ResID\": 7, \"Quantity\": 2000000000}]");
    profile->ProcessAfterLoad();

    EXPECT_EQ(profile->GetWorkerCount(201), 1000000);
    EXPECT_EQ(profile->GetWorkerCount(202), 0);
    EXPECT_EQ(puzzle(1)->miNextPieceCount, 3 + 1000000) << "one application with the count as a factor";
    EXPECT_EQ(profile->GetToolCount(301), 0);
    EXPECT_EQ(profile->GetFreeWorkers(), 0);
    EXPECT_EQ(profile->GetKingdomResourceQuantity(7), 1000000);
    // FreeWorkers has no id of its own, so its line prints 0 in that place.
    for (const char* line : {"Profile: the saved Workers of 201 is 200000000; reading 1000000",
                             "Profile: the saved Workers of 202 is -4; reading 0", "Profile: the saved ToolMap of 301 is -1; reading 0",
                             "Profile: the saved FreeWorkers of 0 is -3; reading 0",
                             "Profile: the saved KingdomResources of 7 is 2000000000; reading 1000000"})
        EXPECT_TRUE(log.has(line)) << line;
}
