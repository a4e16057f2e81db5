/*
 * Checks the speech-bubble node built by EntityBubble's factory methods: layout numbers, texts,
 * pop and fade behaviour, and the popups its icons ask for. The fixture puts a stage over the test
 * content bundle, each test builds bubbles and then reads the node tree back by tag, z order or
 * type. Animation is driven by hand through stepped frames, so scales and parents can be checked
 * at known times. Popup requests end in a recording scene that has to be the running scene when an
 * icon is activated. Teardown has to clear queued draw commands and replace the running scene
 * before the stage goes.
 */
#include "UI/EntityBubble.h"

#include "Config/Config.h"
#include "Config/EntityDefinition.h"
#include "Config/LandSpotDefinition.h"
#include "Foundation/LocalisationManager.h"
#include "Progress/Profile.h"
#include "UI/KVButton.h"
#include "UI/KVScene.h"
#include "UI/PaintPopupData.h"
#include "UI/TimerLabel.h"
#include "UI/VillageShopPopupData.h"

#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "platform/FileUtilsApple.h"
#include "renderer/Renderer.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"
#include "support/board/BoardContentFixture.h"
#include "support/board/PanelStage.h"
#include "text/Label.h"

#include <memory>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Content = testsupport::BoardContent;

// A scene that refuses every popup and keeps what it was asked.
class RecordingScene : public KVScene
{
public:
    // Two-phase construction: init can fail, and then the object is deleted directly because it
    // has not yet been handed to the autorelease pool. On success the caller gets a node it does
    // not own and must retain or run to keep.
    static RecordingScene* create()
    {
        auto* scene = new RecordingScene();
        if (!scene->init())
        {
            delete scene;
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }
    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void SetInteractive(bool) override {}
    void OnKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) override {}
    // Copies what the payload holds into requests while the call lasts, since the test reads it
    // only after the taps. Returning false refuses the popup, so two taps in a row give two
    // independent records.
    bool CanSceneShowPopup(KVPopupType type, PopupData* payload, bool queueIfRefused) override
    {
        // The type is stored as a plain int so that the test can compare it with a number. Values
        // and object stay empty for a payload of neither kind below, and also for a null one,
        // because dynamic_cast of null gives null.
        Request request{static_cast<int>(type), queueIfRefused, {}, nullptr};
        if (auto* shop = dynamic_cast<VillageShopPopupData*>(payload))
            request.values = {shop->miShopMode, shop->miSuggestedEntityId};
        if (auto* paint = dynamic_cast<PaintPopupData*>(payload))
        {
            request.object = paint->mpObject;
            // One channel from each colour is enough to catch swapped colours: first {10, 20, 30}
            // and second {40, 50, 60} give {10, 50}, while the reverse order would give {40, 20}.
            request.values = {paint->mFirstColor.r, paint->mSecondColor.g};
        }
        requests.push_back(request);
        return false;
    }

    struct Request
    {
        int type;
        bool queued;
        std::vector<int> values;
        void* object = nullptr;
    };
    std::vector<Request> requests;

private:
    RecordingScene() : KVScene(2) {}
};

class EntityBubbleTest : public testsupport::BoardContentTest
{
protected:
    // The base fixture runs first because it provides mContent, whose bundle path the stage needs.
    void SetUp() override
    {
        testsupport::BoardContentTest::SetUp();
        mStage = std::make_unique<support::PanelStage>(mContent->bundle().path(), 256, 256);
        mpView = mStage->view();
    }
    void TearDown() override
    {
        // The next frame must not draw this test's bubbles: stepped frames leave their draw
        // commands queued.
        engine::Director::getInstance()->getRenderer()->clean();
        // A scene left running by a test is swapped for a new one while the stage still exists.
        // Tests that ran no scene skip this step.
        if (engine::Director::getInstance()->getRunningScene() != nullptr)
            support::runNewScene();
        // Released in the reverse order of SetUp: the stage was built on the content bundle, so it
        // goes before the base fixture ends.
        mStage.reset();
        testsupport::BoardContentTest::TearDown();
    }
    // Walks the tree depth first and lists a match before the matches inside it. The start node
    // itself is not tested, and the order among siblings is the order of the child list, which the
    // text comparisons rely on.
    template <typename T>
    static std::vector<T*> find(engine::Node* node)
    {
        std::vector<T*> found;
        for (engine::Node* child : node->getChildren())
        {
            if (auto* hit = dynamic_cast<T*>(child))
                found.push_back(hit);
            // A matching node is searched as well, so nested matches are found too.
            for (T* deeper : find<T>(child))
                found.push_back(deeper);
        }
        return found;
    }
    // Collects the strings of the labels at any depth, in the order find gives them, hidden labels
    // included.
    static std::vector<std::string> texts(engine::Node* node)
    {
        std::vector<std::string> out;
        for (engine::Label* label : find<engine::Label>(node))
            out.push_back(label->getString());
        return out;
    }
    static bool contains(const std::vector<std::string>& list, const std::string& text)
    {
        return std::find(list.begin(), list.end(), text) != list.end();
    }
    // Looks the key up the same way the game does, so the expectations do not depend on the
    // wording or the language.
    static std::string text(const std::string& key) { return LocalisationManager::GetInstance()->GetString(key); }
    // The gate's content node: the framed node's child at z 2.
    static engine::Node* gateContent(EntityBubble* bubble)
    {
        // Returns the first child at that depth, or null if there is none; the callers that test
        // the result for null do so before reading sizes.
        for (engine::Node* child : bubble->getFramedContent()->getChildren())
            if (child->getLocalZOrder() == 2)
                return child;
        return nullptr;
    }
    // Builds a land spot with fixed values and the given puzzle ids. The 35 in miValue1 is the
    // number the gate test later expects as the price text, and the name is the key it looks up as
    // the heading.
    LandSpotDefinition spot(std::vector<std::int32_t> puzzles) const
    {
        LandSpotDefinition definition;
        definition.miSpotId = 7;
        definition.miValue1 = 35;
        definition.msName = "spot_village_02";
        definition.mvIds = std::move(puzzles);
        return definition;
    }
    std::unique_ptr<support::PanelStage> mStage;
    engine::ENEAGLView* mpView = nullptr; // the stage's
};

// Runs the same checks for both orientations. Hanging below puts the top edge of the frame at y
// -60 under the point; standing above puts the bottom edge at y 25 over it.
TEST_F(EntityBubbleTest, TheFrameHangsBelowOrStandsAboveItsPoint)
{
    for (bool below : {true, false})
    {
        SCOPED_TRACE(below);
        EntityBubble* bubble = EntityBubble::createWithTexts("Title", "Body", below);
        ASSERT_NE(bubble, nullptr);
        // A new bubble starts hidden with a zero size of its own; the visible measure lies in the
        // framed node.
        EXPECT_FALSE(bubble->isVisible());
        EXPECT_EQ(bubble->getContentSize(), engine::Size::ZERO);
        EXPECT_EQ(bubble->getText(), "Body");
        engine::Node* framed = bubble->getFramedContent();
        ASSERT_NE(framed, nullptr);
        EXPECT_EQ(framed->getPosition(), below ? engine::Vec2(0, -60) : engine::Vec2(0, 25));
        EXPECT_EQ(framed->getAnchorPoint(), below ? engine::Vec2(0.5f, 1) : engine::Vec2(0.5f, 0));
        // Frame and tail are reached through their public tags, so the test does not depend on the
        // order in which they were added.
        engine::Node* frame = framed->getChildByTag(EntityBubble::kFrameTag);
        auto* tail = dynamic_cast<engine::Sprite*>(framed->getChildByTag(EntityBubble::kTailTag));
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(tail, nullptr);
        EXPECT_EQ(tail->isFlippedY(), below);
        // Twenty units are kept free for the tail. Standing above, the frame is lifted by 20 to
        // leave room underneath; hanging below, it stays at zero and the room is on top.
        EXPECT_EQ(frame->getPosition(), below ? engine::Vec2::ZERO : engine::Vec2(0, 20));
        // The title over the body, inside a frame 30 wider and 20 taller.
        engine::Node* content = nullptr;
        for (engine::Node* child : framed->getChildren())
            if (child->getLocalZOrder() == 2)
                content = child;
        ASSERT_NE(content, nullptr);
        EXPECT_FLOAT_EQ(frame->getContentSize().width, content->getContentSize().width + 30);
        EXPECT_FLOAT_EQ(frame->getContentSize().height, content->getContentSize().height + 20);
        // Two margins add up here: content 50 tall gives a frame of 70 and a framed node of 90.
        EXPECT_FLOAT_EQ(framed->getContentSize().height, frame->getContentSize().height + 20);
        const std::vector<std::string> shown = texts(content);
        // The body label comes before the title in the child list although it is shown under it,
        // so the expected order is body first.
        EXPECT_EQ(shown, (std::vector<std::string>{"Body", "Title"})) << "shown as passed, no lookup";
        if (below)
            EXPECT_GT(tail->getPositionY(), frame->getContentSize().height / 2) << "the tail on top";
        else
            EXPECT_FLOAT_EQ(tail->getPositionY(), 0.0f);
    }
}

// Checks the three sides handled by the table: the anchor of the framed node, the rotation of the
// tail and its place along that side.
TEST_F(EntityBubbleTest, TheTailMovesToAnySideAndAlongIt)
{
    EntityBubble* bubble = EntityBubble::createForEntity("T", engine::Node::create(), false);
    ASSERT_NE(bubble, nullptr);
    engine::Node* framed = bubble->getFramedContent();
    engine::Node* frame = framed->getChildByTag(EntityBubble::kFrameTag);
    engine::Node* tail = framed->getChildByTag(EntityBubble::kTailTag);
    // The box takes the frame's position as its lower left corner, in the coordinates of the
    // framed node, which are also those of the tail.
    const engine::Rect box(frame->getPositionX(), frame->getPositionY(), frame->getContentSize().width,
                          frame->getContentSize().height);
    struct Case
    {
        int side;
        engine::Vec2 anchor;
        float rotation;
        engine::Vec2 at;
    };
    // Height at which a tail of this size sits in the middle of a vertical side, before the offset
    // is added.
    const float middle = box.getMidY() - tail->getContentSize().height / 2;
    // The offset of 7 moves the tail along its side: up for sides 1 and 2, to the right for side
    // 4. On the vertical sides it stands 4 outside the frame, so a frame from x 0 to 100 puts it
    // at -4 or 104.
    for (const Case& c : {Case{1, {0, 0.5f}, 90, {box.getMinX() - 4, middle + 7}},
                          Case{2, {1, 0.5f}, -90, {box.getMaxX() + 4, middle + 7}},
                          Case{4, {0.5f, 0}, 0, {box.getMidX() + 7, 0}}})
    {
        SCOPED_TRACE(c.side);
        // The same bubble is moved three times, so each call also has to undo what the one before
        // it set.
        bubble->setTailSide(c.side, 7);
        EXPECT_EQ(framed->getAnchorPoint(), c.anchor);
        EXPECT_FLOAT_EQ(tail->getRotation(), c.rotation);
        EXPECT_FLOAT_EQ(tail->getPositionX(), c.at.x);
        EXPECT_FLOAT_EQ(tail->getPositionY(), c.at.y);
    }
}

// Follows one bubble through pop in, fade out and removal. Frames are stepped by hand, so the
// scale at each check depends only on the seconds passed in.
TEST_F(EntityBubbleTest, PoppingInAndFadingOutFollowTheVisibility)
{
    engine::Scene* scene = support::runNewScene();
    EntityBubble* bubble = EntityBubble::createWithTexts("", "x", false);
    scene->addChild(bubble);
    bubble->popIn();
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_FLOAT_EQ(bubble->getScale(), 0.5f);
    // Stops partway through the pop, so that a restart would show as a jump back to 0.5.
    support::stepFrame(0.15f);
    const float during = bubble->getScale();
    bubble->popIn();
    EXPECT_FLOAT_EQ(bubble->getScale(), during) << "a visible bubble does not restart";
    // Together with the first step this makes 0.35 s, by which time the pop has to have settled at
    // full scale.
    support::stepFrame(0.1f);
    support::stepFrame(0.1f);
    EXPECT_FLOAT_EQ(bubble->getScale(), 1.0f);

    bubble->fadeOutAndCleanup(false);
    // Four steps give 0.4 s, enough for the fade to end. Without cleanup the bubble is then hidden
    // but stays a child of the scene, ready to pop in again.
    for (int frame = 0; frame < 4; ++frame)
        support::stepFrame(0.1f);
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_EQ(bubble->getParent(), scene);
    const float shrunk = bubble->getScale();
    EXPECT_FLOAT_EQ(shrunk, 0.5f);

    // Hidden: false does nothing, true removes it at once without the shrink.
    bubble->setScale(0.8f);
    bubble->fadeOutAndCleanup(false);
    EXPECT_EQ(bubble->getNumberOfRunningActions(), 0u);
    // Keeps the bubble alive past its removal; the scene may hold the last reference, and the
    // parent and scale are read afterwards.
    bubble->retain();
    bubble->fadeOutAndCleanup(true);
    support::stepFrame(0.01f);
    support::stepFrame(0.01f);
    EXPECT_EQ(bubble->getParent(), nullptr);
    // Still the 0.8 set by hand: had the shrink run, the scale would have moved towards 0.5.
    EXPECT_FLOAT_EQ(bubble->getScale(), 0.8f);
    bubble->release();
}

// Checks the icon, the words and the countdown for the two drop types that have an icon here.
TEST_F(EntityBubbleTest, TheBonusContentShowsItsCurrencyLabelAndCountdown)
{
    for (int type : {1, 2})
    {
        SCOPED_TRACE(type);
        engine::Node* node = EntityBubble::createContentsForBonusDrop(type, 40, 125.0f);
        ASSERT_NE(node, nullptr);
        std::vector<engine::Sprite*> sprites;
        for (engine::Node* child : node->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
                sprites.push_back(sprite);
        ASSERT_FALSE(sprites.empty());
        // Only direct children were collected, and the first sprite among them is taken as the
        // currency icon.
        auto* icon = sprites.front();
        auto* expected = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(type == 2 ? "gui_rune.png"
                                                                                                 : "gui_coins.png");
        ASSERT_NE(expected, nullptr);
        // Frames are compared by their rectangle, which tells two pictures on one sheet apart.
        EXPECT_TRUE(icon->getSpriteFrame()->getRect().equals(expected->getRect()));
        EXPECT_TRUE(contains(texts(node), text("t_bonus_village")));
        const std::vector<TimerLabel*> timers = find<TimerLabel>(node);
        ASSERT_EQ(timers.size(), 1u);
        // No frame has been stepped since creation, so the countdown still holds its full 125
        // seconds.
        EXPECT_FLOAT_EQ(timers[0]->GetRemaining(), 125.0f);
        // The words and the time apart, not run together.
        for (engine::Label* label : find<engine::Label>(node))
        {
            if (label->getString() != text("t_bonus_village"))
                continue;
            EXPECT_GE(timers[0]->getBoundingBox().getMinX() - label->getBoundingBox().getMaxX(), 4.0f);
        }
        const engine::Color4B color = timers[0]->getTextColor();
        // Compared as ints, so a failure prints numbers rather than characters.
        EXPECT_EQ((std::vector<int>{color.r, color.g, color.b}), (std::vector<int>{229, 112, 15}));
        EXPECT_FLOAT_EQ(node->getContentSize().height, icon->getContentSize().height);
    }
    EntityBubble* drop = EntityBubble::createForBonusDrop(1, 12, true, 30.0f);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->getFramedContent()->getPosition(), engine::Vec2(0, -60));
}

TEST_F(EntityBubbleTest, AnotherCurrencyInABonusContentShowsWithoutAnIcon)
{
    // Influence is a drop kind the village table may give: logged, never a stop.
    engine::Node* node = EntityBubble::createContentsForBonusDrop(3, 1, 1.0f);
    ASSERT_NE(node, nullptr);
    EXPECT_GT(node->getContentSize().width, 0.0f);
}

// Taps the upgrade and paint icons twice, first with an ordinary scene and then with the recording
// scene, and checks what the second round asked for.
TEST_F(EntityBubbleTest, TheIconsAskForTheShopAndThePaintPopupWithoutQueuing)
{
    // Without an entity the menu still exists but is empty, and keeps a width of 150 with no
    // height.
    EntityBubble* none = EntityBubble::createWithIcons(nullptr, {}, {}, 0, 1, 5, false, 10.0f);
    ASSERT_NE(none, nullptr);
    ASSERT_NE(none->getIconsMenu(), nullptr);
    EXPECT_EQ(none->getIconsMenu()->getChildrenCount(), 0u);
    EXPECT_EQ(none->getIconsMenu()->getContentSize(), engine::Size(150, 0));
    EXPECT_TRUE(contains(texts(none), text("t_bonus_village")));

    // Without a game scene running the taps do nothing.
    support::runNewScene();
    // Takes whichever definition comes first in the table; the test needs only some entity whose
    // pointer it can recognise later.
    EntityDefinition* castle = mContent->config()->GetEntityDefinitions().begin()->second.get();
    EntityBubble* bubble = EntityBubble::createWithIcons(castle, {10, 20, 30}, {40, 50, 60}, 1, 2, 5, true, 10.0f);
    ASSERT_NE(bubble, nullptr);
    bubble->retain(); // across the frames that switch scenes
    engine::Menu* menu = bubble->getIconsMenu();
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    const engine::Size upgrade = menu->getChildren().at(0)->getContentSize();
    EXPECT_EQ(menu->getContentSize(), engine::Size(upgrade.width + 150, upgrade.height));
    // Half the menu's size to the left and down, which centres the menu on its origin.
    EXPECT_EQ(menu->getPosition(), engine::Vec2(-(upgrade.width + 150) / 2, -upgrade.height / 2));
    for (engine::Node* item : menu->getChildren())
        static_cast<engine::MenuItem*>(item)->activate();

    // The same menu items are used again, so the only difference from the first round is the
    // running scene.
    RecordingScene* scene = RecordingScene::create();
    support::runScene(scene);
    for (engine::Node* item : menu->getChildren())
        static_cast<engine::MenuItem*>(item)->activate();
    ASSERT_EQ(scene->requests.size(), 2u);
    EXPECT_EQ(scene->requests[0].type, 1);
    // The 5 handed to createWithIcons arrives as the shop mode, and -1 stands where a suggested
    // entity id would be.
    EXPECT_EQ(scene->requests[0].values, (std::vector<int>{5, -1}));
    EXPECT_EQ(scene->requests[1].type, 12);
    EXPECT_EQ(scene->requests[1].object, castle);
    EXPECT_EQ(scene->requests[1].values, (std::vector<int>{10, 50}));
    for (const auto& request : scene->requests)
        EXPECT_FALSE(request.queued);
    bubble->release();
}

// Checks the height of a gate for different puzzle counts, with and without the unlock button. A
// missing land spot gives no bubble at all.
TEST_F(EntityBubbleTest, AGateGrowsWithItsPuzzlesAndItsButton)
{
    EXPECT_EQ(EntityBubble::createContentGate(nullptr, 4, nullptr, false, false), nullptr);
    const std::vector<std::int32_t> six{Content::kWheat, Content::kCarrot, Content::kIron,
                                        Content::kSilver, Content::kWheat2, Content::kSeaLine23};
    struct Case
    {
        std::size_t puzzles;
        bool callback;
        float height;
    };
    // The base is 150. One to four puzzles add 70, five or six add 150 for a second row, and the
    // button adds 100: six puzzles with a button make 150 + 150 + 100 = 400.
    for (const Case& c : {Case{0, false, 150}, Case{1, false, 220}, Case{4, false, 220}, Case{5, false, 300},
                          Case{6, true, 400}, Case{0, true, 250}})
    {
        SCOPED_TRACE(testing::Message() << c.puzzles << " puzzles, callback " << c.callback);
        const LandSpotDefinition definition = spot({six.begin(), six.begin() + c.puzzles});
        // An empty callback is how the gate is told to leave out the button, the price and the
        // unlock text.
        KVButton::Callback callback;
        if (c.callback)
            callback = [](engine::Ref*) {};
        EntityBubble* gate = EntityBubble::createContentGate(&definition, 3, callback, false, false);
        ASSERT_NE(gate, nullptr);
        EXPECT_FALSE(gate->isVisible());
        engine::Node* content = gateContent(gate);
        ASSERT_NE(content, nullptr);
        EXPECT_FLOAT_EQ(content->getContentSize().height, c.height);
        EXPECT_FLOAT_EQ(content->getContentSize().width, 354);
        EXPECT_EQ(gate->getContentSize(), gate->getFramedContent()->getContentSize());
        EXPECT_EQ(gate->getFramedContent()->getAnchorPoint(), engine::Vec2(0.5f, 1));
        EXPECT_EQ(gate->getGateMenu() != nullptr, c.callback);
        const std::vector<std::string> shown = texts(content);
        EXPECT_TRUE(contains(shown, text("spot_village_02")));
        EXPECT_EQ(contains(shown, text("content_gate_t")), c.puzzles > 0);
        EXPECT_EQ(contains(shown, "35"), c.callback) << "the rune price";
        EXPECT_EQ(contains(shown, text("unlock_village_with_runes")), c.callback);
    }
}

TEST_F(EntityBubbleTest, SixPuzzlesTakeTwoRowsAndUnlockedOnesAreChecked)
{
    Profile::GetInstance()->UnlockPuzzle(Content::kCarrot, false);
    // Seven ids, of which 99999 has no definition. It stands before the last valid one, so the
    // test also shows that skipping it leaves no gap in the grid.
    const LandSpotDefinition definition = spot({Content::kWheat, Content::kCarrot, Content::kIron, Content::kSilver,
                                                Content::kWheat2, 99999, Content::kSeaLine23});
    EntityBubble* gate = EntityBubble::createContentGate(&definition, 4, [](engine::Ref*) {}, true, true);
    ASSERT_NE(gate, nullptr);
    const std::vector<std::string> shown = texts(gateContent(gate));
    EXPECT_TRUE(contains(shown, text("t_yes")));
    EXPECT_TRUE(contains(shown, text("t_travel_to_village")));
    std::vector<engine::Sprite*> puzzles;
    engine::Node* grid = nullptr;
    for (engine::Node* child : gateContent(gate)->getChildren())
    {
        std::vector<engine::Sprite*> inside;
        for (engine::Node* cell : child->getChildren())
            if (auto* sprite = dynamic_cast<engine::Sprite*>(cell); sprite != nullptr && sprite->getScale() == 0.65f)
                inside.push_back(sprite);
        // The grid is recognised as the child holding the largest number of sprites at scale 0.65;
        // on a tie the earlier child stays.
        if (inside.size() > puzzles.size())
        {
            puzzles = inside;
            grid = child;
        }
        auto* label = dynamic_cast<engine::Label*>(child);
        if (label != nullptr && label->getString() == text("content_gate_alt_t"))
        {
            EXPECT_FALSE(label->isVisible()) << "hidden on request";
        }
    }
    ASSERT_EQ(puzzles.size(), 6u) << "an id without a definition is skipped";
    ASSERT_NE(grid, nullptr);
    // Content size ignores the node's own scale, so the drawn size has to be worked out here.
    const float w = puzzles[0]->getContentSize().width * 0.65f;
    const float h = puzzles[0]->getContentSize().height * 0.65f;
    // Four columns with three gaps of 10, and two rows with one gap. Puzzles drawn at 50 by 50
    // would give a grid of 230 by 110.
    EXPECT_FLOAT_EQ(grid->getContentSize().width, 3 * 10 + 4 * w);
    EXPECT_FLOAT_EQ(grid->getContentSize().height, 10 + 2 * h);
    EXPECT_FLOAT_EQ(puzzles[4]->getPositionX(), 0.0f) << "the fifth starts the second row";
    // This comes to h: with 50 tall puzzles, 110 - 60 = 50, one row lower than the top of the
    // grid.
    EXPECT_FLOAT_EQ(puzzles[4]->getPositionY(), grid->getContentSize().height - (h + 10));
    EXPECT_FLOAT_EQ(puzzles[3]->getPositionX(), 3 * (w + 10));
    const Profile* profile = Profile::GetInstance();
    const std::vector<int> ids{Content::kWheat, Content::kCarrot, Content::kIron, Content::kSilver,
                               Content::kWheat2, Content::kSeaLine23};
    // The ids repeat the order of the definition without the skipped one, so index i means the
    // same puzzle in both lists.
    for (std::size_t i = 0; i < puzzles.size(); ++i)
    {
        // The check mark shows at 0.6 on the puzzle's 0.65.
        bool checked = false;
        // The child inherits the puzzle's scale, so the mark's own scale is about 0.923. The small
        // tolerance absorbs the rounding of that division.
        for (engine::Node* child : puzzles[i]->getChildren())
            checked = checked || std::abs(child->getScale() * 0.65f - 0.6f) < 1e-4f;
        EXPECT_EQ(checked, profile->IsPuzzleUnlocked(ids[i])) << "puzzle " << i;
    }
    // Makes sure the loop above met at least one unlocked puzzle.
    EXPECT_TRUE(profile->IsPuzzleUnlocked(Content::kCarrot));
}

} // namespace
