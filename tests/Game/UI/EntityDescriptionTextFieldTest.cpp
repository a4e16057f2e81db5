/*
 * Checks the text block that EntityDescriptionTextField builds for each kind of entity: which
 * labels and counters appear, where they stand and how tall the block becomes. Each test takes a
 * definition from the test content or builds one, changes its fields, makes a new field and
 * inspects the node from CreateTextNode. Label order matters throughout, because the description
 * is the first label and the title or extra line the second. Several tests write straight into the
 * loaded definitions, so later steps in the same test see those changes.
 */
#include "UI/EntityDescriptionTextField.h"

#include "Config/CastleEntityDefinition.h"
#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/ResourceDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/Profile.h"
#include "UI/KVCounter.h"

#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/board/BoardContentFixture.h"
#include "support/board/PanelStage.h"
#include "text/Label.h"

#include <string>
#include <vector>

namespace {

using Content = testsupport::BoardContent;

class EntityDescriptionTextFieldTest : public testsupport::BoardContentTest
{
protected:
    void SetUp() override
    {
        testsupport::BoardContentTest::SetUp();
        // The interface sheet and the fonts come from the game's own pack, the tables from the test's.
        mStage = std::make_unique<support::PanelStage>(mContent->bundle().path(), 256, 256);
    }
    // The stage goes first, since it was set up on the bundle that the base fixture provides.
    void TearDown() override
    {
        mStage.reset();
        testsupport::BoardContentTest::TearDown();
    }
    // Returns a pointer that the config still owns. An id missing from the table throws here
    // rather than giving null.
    EntityDefinition* entity(int id) const { return mContent->config()->GetEntityDefinitions().at(id).get(); }
    static engine::Node* content(EntityDescriptionTextField* field) { return field->CreateTextNode(); }
    // Looks at direct children only and keeps their order, so index 0 is the description in these
    // tests.
    static std::vector<engine::Label*> labels(engine::Node* node)
    {
        std::vector<engine::Label*> found;
        for (engine::Node* child : node->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                found.push_back(label);
        return found;
    }
    // Counts the direct children that are counters, which is how the pieces of an effect row are
    // recognised.
    static int counters(engine::Node* node)
    {
        int count = 0;
        for (engine::Node* child : node->getChildren())
            count += dynamic_cast<KVCounter*>(child) != nullptr ? 1 : 0;
        return count;
    }
    const engine::Size kView{218, 90};
    std::unique_ptr<support::PanelStage> mStage;
};

// Compares a field without a title and one with it. The suffix is appended to the entity's name
// key, so tool_a with _altdesc looks up tool_a_altdesc.
TEST_F(EntityDescriptionTextFieldTest, AToolNamedAboveItsText)
{
    EntityDefinition* tool = entity(Content::kToolA);
    EntityDescriptionTextField* plain = EntityDescriptionTextField::create(tool, kView, false, "_DESC");
    EntityDescriptionTextField* titled = EntityDescriptionTextField::create(tool, kView, true, "_altdesc");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(titled, nullptr);
    engine::Node* text = content(plain);
    engine::Node* withTitle = content(titled);
    ASSERT_EQ(labels(text).size(), 1u);
    ASSERT_EQ(labels(withTitle).size(), 2u);
    EXPECT_EQ(labels(text)[0]->getString(), LocalisationManager::GetInstance()->GetString("tool_a_DESC"));
    EXPECT_EQ(labels(withTitle)[0]->getString(), LocalisationManager::GetInstance()->GetString("tool_a_altdesc"));
    const float descriptionHeight = labels(withTitle)[0]->getContentSize().height;
    // The block is stacked from the bottom: a 40 tall description puts the title at 43, and a 15
    // tall title then makes the whole block 58.
    EXPECT_FLOAT_EQ(labels(withTitle)[1]->getPositionY(), descriptionHeight + 3.0f);
    EXPECT_FLOAT_EQ(withTitle->getContentSize().height,
                    descriptionHeight + 3.0f + labels(withTitle)[1]->getContentSize().height);
}

TEST_F(EntityDescriptionTextFieldTest, ABuildingShowsItsExperienceBelowWithoutGrowing)
{
    EntityDefinition* building = entity(Content::kBuilding);
    // Written into the loaded definition, before the field is created, because the text node is
    // built from the definition's values.
    building->miExperience = 0;
    engine::Node* none = content(EntityDescriptionTextField::create(building, kView, false));
    EXPECT_EQ(labels(none).size(), 1u) << "0 shows nothing";

    building->miExperience = 12;
    // The label shows the value with the bonus included, not the raw 12, so the expected number is
    // asked from the definition.
    const int shown = building->GetExperienceWithBonus();
    // The second label appears only for a positive value; zero would make the count below fail for
    // a reason that has nothing to do with layout.
    ASSERT_GE(shown, 1);
    engine::Node* text = content(EntityDescriptionTextField::create(building, kView, false));
    const std::vector<engine::Label*> lines = labels(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->getString(), "+" + std::to_string(shown));
    // The line hangs under the origin by its own height, and the next check shows that this part
    // is not counted in the block's height.
    EXPECT_FLOAT_EQ(lines[1]->getPositionY(), -lines[1]->getContentSize().height);
    EXPECT_FLOAT_EQ(text->getContentSize().height, lines[0]->getContentSize().height);
    EXPECT_EQ(text->getChildrenCount(), 3u) << "the text, the number and the star";
}

// Runs one worker through different effect lists. The block without effects gives the base height,
// and an effect row that is drawn adds 66 to it.
TEST_F(EntityDescriptionTextFieldTest, AWorkerShowsWhatItChangesUnderItsText)
{
    EntityDefinition* worker = entity(Content::kWorker);
    // Starts without effects, whatever the table gave the worker, to measure the plain text.
    worker->mvEffects.clear();
    engine::Node* without = content(EntityDescriptionTextField::create(worker, kView, false));
    ASSERT_EQ(labels(without).size(), 2u);
    EXPECT_FLOAT_EQ(labels(without)[1]->getPositionY(), -33.0f) << "worker_now hangs below";
    const float textHeight = without->getContentSize().height;
    EXPECT_FLOAT_EQ(textHeight, labels(without)[0]->getContentSize().height);

    // Pieces per resource: piece, its count, "=", the resource and 1.
    worker->mvEffects = {{5, 0.0f, 0.0f}, {18, static_cast<float>(Content::kWheatGroup), 0.0f}};
    engine::Node* perResource = content(EntityDescriptionTextField::create(worker, kView, false));
    // Two effects are set but the block grows by a single row of 66, the same as for the single
    // effect further down; the entry of kind 5 adds no height.
    EXPECT_FLOAT_EQ(perResource->getContentSize().height, textHeight + 66.0f);
    EXPECT_EQ(counters(perResource), 2);
    // The second label moves up by the same 66, from -33 to 33, making room for the row under it.
    EXPECT_FLOAT_EQ(labels(perResource)[1]->getPositionY(), -33.0f + 66.0f);

    // Pieces per next piece: the piece, the arrow and the next group's piece.
    mContent->config()->GetPuzzleDefinition(Content::kWheat)->miNextGroupId = Content::kCarrotGroup;
    // This kind needs the wheat piece's next group, set just above, to have a second piece to
    // show.
    worker->mvEffects = {{17, static_cast<float>(Content::kWheatGroup), 0.0f}};
    engine::Node* perPiece = content(EntityDescriptionTextField::create(worker, kView, false));
    EXPECT_FLOAT_EQ(perPiece->getContentSize().height, textHeight + 66.0f);
    EXPECT_EQ(counters(perPiece), 2);

    // A group without definition draws nothing more.
    worker->mvEffects = {{18, 999.0f, 0.0f}};
    engine::Node* unknown = content(EntityDescriptionTextField::create(worker, kView, false));
    EXPECT_FLOAT_EQ(unknown->getContentSize().height, textHeight);

    // The id is changed only while the field is built and put back before the check, so a failure
    // does not leave the shared definition under a wrong id.
    const int id = worker->miId;
    worker->miId = EntityDescriptionTextField::kPlainTextWorker;
    // An effect that would draw a row under the normal id is set on purpose: the special id has to
    // win over it.
    worker->mvEffects = {{18, static_cast<float>(Content::kWheatGroup), 0.0f}};
    engine::Node* plain = content(EntityDescriptionTextField::create(worker, kView, false));
    worker->miId = id;
    EXPECT_EQ(plain->getChildrenCount(), 1u) << "its text only";
}

// A resource shows one label even when a title is asked for. The rest counts how often the field
// builds its content as the entity changes.
TEST_F(EntityDescriptionTextFieldTest, OtherEntitiesShowTheirTextAndSameEntityDoesNotRebuild)
{
    ResourceDefinition* resource = mContent->config()->GetResourceDefinition(Content::kWheatResource);
    EntityDescriptionTextField* field = EntityDescriptionTextField::create(resource, kView, true);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(content(field)->getChildrenCount(), 1u);
    const int builds = field->GetBuildCount();
    // Setting the entity it already has must leave the build count alone.
    field->SetEntity(resource);
    EXPECT_EQ(field->GetBuildCount(), builds);
    field->SetEntity(entity(Content::kToolA));
    // Only growth is asked for, so the field may build more than once per change.
    EXPECT_GT(field->GetBuildCount(), builds);
    field->SetEntity(nullptr);
    // With no entity the field still returns a node, just one without children.
    EXPECT_EQ(content(field)->getChildrenCount(), 0u);
}

// The castle is a local object, not a table entry, and gets only the name and the value the text
// needs. The fraction 0.15 has to come out as +15%.
TEST_F(EntityDescriptionTextFieldTest, ACastleShowsItsBonus)
{
    CastleEntityDefinition castle;
    castle.msNameKey = "castle_1";
    castle.mdValue = 0.15;
    engine::Node* text = content(EntityDescriptionTextField::create(&castle, kView, false));
    const std::vector<engine::Label*> lines = labels(text);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->getString(), "+15%");
    EXPECT_GT(lines[0]->getPositionY(), 0.0f) << "the text moved up above the bonus";
}

} // namespace
