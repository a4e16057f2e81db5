#include "VillageFlowFixture.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/Profile.h"
#include "UI/KVButton.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageEntityInfoNode.h"
#include "Village/VillageScene.h"

#include "text/Label.h"

#include <gtest/gtest.h>

namespace {

constexpr int kTownHall = 3;
constexpr int kCottage = 118;

class VillageEntityInfoNodeSpotTest : public VillageFlowFixture
{
};

// The panel asks the running village which building opens a spot; the cottage's spots are all
// built or locked, so the answer names what to raise first.
TEST_F(VillageEntityInfoNodeSpotTest, ALockedSpotNamesTheBuildingThatOpensIt)
{
    VillageScene* scene = RunWithLayout(FlowLayout());
    ASSERT_NE(scene, nullptr);
    EntityDefinition* cottage = Config::GetInstance()->GetEntityDefinition(kCottage);
    ASSERT_NE(cottage, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    VillageEntityInfoNode* node = VillageEntityInfoNode::create(village, nullptr, {}, {}, engine::Size(400, 450));
    ASSERT_NE(node, nullptr);
    scene->addChild(node);
    node->SetEntity(cottage);
    EXPECT_TRUE(node->GetRequirementFlags()[5]) << "a free spot: nothing to raise first";

    for (int id : {1, 2, 4})
        scene->mmSlots.at(id)->mvBuildingHistory = {kTownHall};
    const EntityDefinition* opener = scene->GetEntityUnlockingSpotFor(cottage);
    ASSERT_NE(opener, nullptr);
    node->Refresh();
    EXPECT_FALSE(node->GetRequirementFlags()[5]);
    ASSERT_NE(node->GetRequirementLine1(), nullptr);
    const std::string name = LocalisationManager::GetInstance()->GetString(opener->GetNameKey());
    const std::string shown = node->GetRequirementLine1()->getString() +
                              (node->GetRequirementLine2() != nullptr ? node->GetRequirementLine2()->getString() : "");
    EXPECT_NE(shown.find(name), std::string::npos);
    EXPECT_FALSE(node->GetFirstButton()->isVisible());
    EXPECT_FALSE(node->GetSecondButton()->isVisible());

    // Every spot of its kind built: nothing opens one, and the panel says a free spot is wanted
    // rather than take the price for a building with nowhere to stand.
    scene->mmSlots.at(3)->mbUnlocked = true;
    scene->mmSlots.at(3)->mvBuildingHistory = {kTownHall};
    ASSERT_EQ(scene->GetEntityUnlockingSpotFor(cottage), nullptr);
    ASSERT_FALSE(scene->HasSpotFor(cottage));
    node->Refresh();
    EXPECT_FALSE(node->GetRequirementFlags()[5]);
    ASSERT_NE(node->GetRequirementLine1(), nullptr);
    const std::string wanted = node->GetRequirementLine1()->getString() +
                               (node->GetRequirementLine2() != nullptr ? node->GetRequirementLine2()->getString() : "");
    EXPECT_NE(wanted.find(LocalisationManager::GetInstance()->GetString("sh_free_spot")), std::string::npos) << wanted;
    EXPECT_FALSE(node->GetFirstButton()->isVisible());
    EXPECT_FALSE(node->GetSecondButton()->isVisible());

    scene->mmSlots.at(3)->mvBuildingHistory.clear();
    node->Refresh();
    EXPECT_TRUE(node->GetRequirementFlags()[5]) << "a free spot again";
}

} // namespace
