/*
 * Throws reward drops into a running land scene and checks the way they take: bounce, landing,
 * flight, then payment, event, sound and removal. spawn() builds a drop and puts it in the scene,
 * SetState starts a stage, and runFor steps the clock to points just before and after a change.
 * ScriptedRand fixes the throw, EventLog and the sound hook record what is sent, and the profile
 * and village are compared with values read beforehand. The last two tests check ExperienceDrop,
 * the floating amount, down to its pixels.
 */
#include "Game/Kingdom/LandStage.h"

#include "Config/BonusDropInfo.h"
#include "Config/Config.h"
#include "Config/VillageDefinition.h"
#include "Foundation/ActionIntIntData.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListener.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/MRWParticle.h"
#include "Foundation/SoundPlayHook.h"
#include "Progress/Profile.h"
#include "UI/BonusDrop.h"
#include "UI/ExperienceDrop.h"

#include "director/Director.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "support/ScriptedRand.h"
#include "text/Label.h"
#include "Foundation/LocalisationManager.h"
#include "renderer/OpenGL.h"
#include "support/DirectorView.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Listens from construction to destruction, so its scope decides which events a test counts. The
// constructor calls the virtual RegisterEvents, which resolves to this class's version because the
// EventLog part is the one being built. Types and names stay in order of arrival; gathered holds
// the last pair and starts at -1, -1, so that no event can be told from a real pair.
class EventLog : public MRWEventListener
{
public:
    EventLog() { RegisterEvents(); }
    ~EventLog() override { unregisterFromAllEvents(this); }
    void RegisterEvents() override
    {
        for (int type : {kMRWEventResourceCollectedFromBonus, kMRWEventMoneyCollectedFromBonus,
                         kMRWEventRunesCollectedFromBonus, kMRWEventInfluenceCollectedFromBonus,
                         kMRWEventResourceGathered})
            registerForEvent(this, type);
    }
    bool HandleEvent(const MRWEvent& event) override
    {
        types.push_back(event.GetType());
        names.push_back(event.GetName());
        if (const auto* pair = dynamic_cast<const ActionIntIntData*>(event.GetData()))
            gathered = {pair->miFirst, pair->miSecond};
        return false;
    }
    std::vector<int> types;
    std::vector<std::string> names;
    std::pair<int, int> gathered{-1, -1};
};

class BonusDropTest : public LandStage
{
protected:
    void SetUp() override
    {
        LandStage::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/resources.plist");
        SoundPlayHook::Set([this](int id, bool, float, float) { sounds.push_back(id); });
    }
    void TearDown() override
    {
        SoundPlayHook::Set(nullptr);
        LandStage::TearDown();
    }

    static engine::Node* scene() { return engine::Director::getInstance()->getRunningScene(); }

    // Returns null when the kind cannot be made, so callers assert before use. The position goes
    // both into the info and onto the node. No state is set here; the tests start the bounce or
    // the flight themselves.
    BonusDrop* spawn(int type, int amount, engine::Vec2 position, int parameter = -1, VillageDefinition* owner = nullptr)
    {
        BonusDrop* drop = BonusDrop::create(owner, new BonusDropInfo(type, amount, position, parameter, false), 1);
        if (drop != nullptr)
        {
            drop->setPosition(position);
            scene()->addChild(drop, 5);
        }
        return drop;
    }

    std::vector<int> sounds;
};

TEST_F(BonusDropTest, EachKindTakesItsPictureAndUnknownOnesAreNotMade)
{
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    ASSERT_NE(village, nullptr);
    struct Case
    {
        int type;
        int parameter;
        VillageDefinition* owner;
        const char* frame; // null: not made
        float scale;
    };
    const Case cases[] = {
        {BonusDropInfo::kCoins, -1, nullptr, "gui_coins.png", 1.0f},
        {BonusDropInfo::kRunes, -1, nullptr, "gui_rune.png", 1.0f},
        {BonusDropInfo::kExperience, -1, nullptr, "gui_exp_star_01.png", 1.0f},
        {BonusDropInfo::kInfluence, -1, nullptr, "gui_influence.png", 1.0f},
        {BonusDropInfo::kPackage, 12, nullptr, "gui_package_01.png", 1.0f},
        // Workers always have a counter; other resources only in a village that keeps them.
        {BonusDropInfo::kResource, 31, nullptr, "res_workers.png", 0.5f},
        {BonusDropInfo::kResource, 1, nullptr, nullptr, 0.0f},
        {BonusDropInfo::kResource, 999, village, nullptr, 0.0f},
        {BonusDropInfo::kTool, 1003, nullptr, nullptr, 0.0f},
        {7, -1, nullptr, nullptr, 0.0f},
        {-1, -1, nullptr, nullptr, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type * 1000 + c.parameter);
        BonusDrop* drop = BonusDrop::create(c.owner, new BonusDropInfo(c.type, 5, engine::Vec2::ZERO, c.parameter, false), 1);
        if (c.frame == nullptr)
        {
            EXPECT_EQ(drop, nullptr);
            continue;
        }
        ASSERT_NE(drop, nullptr);
        EXPECT_TRUE(drop->GetIcon()->isFrameDisplayed(
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(c.frame)));
        EXPECT_FLOAT_EQ(drop->GetIcon()->getScale(), c.scale);
        // The drop takes the size of the icon as shown: the workers' picture at scale 0.5 gives
        // half its width.
        EXPECT_FLOAT_EQ(drop->getContentSize().width, drop->GetIcon()->getContentSize().width * c.scale);
        EXPECT_EQ(drop->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        // Only a resource keeps its parameter as a resource id; the package made with 12 reports
        // -1.
        EXPECT_EQ(drop->GetResourceId(), c.type == BonusDropInfo::kResource ? c.parameter : -1);
    }
}

TEST_F(BonusDropTest, ACoinDropBouncesFliesAndPaysOnceThenLeaves)
{
    EventLog events;
    Profile* profile = Profile::GetInstance();
    const int gold = profile->GetCurrencyAmount(1);
    // Thrown right 120 points, 130 high, at once.
    support::ScriptedRand rand(support::ScriptedRand::valuesFor({0.9f, 0.5f, 0.5f, 0.0f}));
    BonusDrop* drop = spawn(BonusDropInfo::kCoins, 25, engine::Vec2(400, 300));
    ASSERT_NE(drop, nullptr);
    std::vector<BonusDrop*> collected;
    drop->mCollectedCallback = [&collected](BonusDrop* d) { collected.push_back(d); };
    // The drop leaves the scene once it has paid; this reference keeps it readable until release.
    drop->retain();

    drop->SetState(BonusDropState::Bounce);
    EXPECT_FALSE(drop->isVisible());
    drop->SetState(BonusDropState::Bounce); // the same state again changes nothing
    // Still bouncing at 1.2 s and collecting at 1.35 s, so the throw ends between the two; the
    // edge test samples at 1.25 s, inside the same gap.
    runFor(1.2f);
    EXPECT_EQ(drop->GetState(), BonusDropState::Bounce);
    // The length draw of 0.5 gives 70 + 100 * 0.5 = 120 points, to the right of 400.
    EXPECT_NEAR(drop->getPositionX(), 520.0f, 1.0f);
    runFor(0.15f);
    EXPECT_EQ(drop->GetState(), BonusDropState::Collect);
    // The amount floats where the drop landed.
    ExperienceDrop* amount = nullptr;
    for (engine::Node* child : scene()->getChildren())
        if (auto* found = dynamic_cast<ExperienceDrop*>(child))
            amount = found;
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->GetAmount(), 25);
    ASSERT_NE(drop->GetTrail(), nullptr);
    EXPECT_EQ(drop->GetTrail()->getParent(), scene());
    // Nothing is paid when collecting begins; the gold is there 0.9 s later, together with the
    // Finished state, the callback and the one event.
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold);

    runFor(0.9f);
    EXPECT_EQ(drop->GetState(), BonusDropState::Finished);
    EXPECT_EQ(profile->GetCurrencyAmount(1), gold + 25);
    EXPECT_EQ(collected, std::vector<BonusDrop*>{drop});
    EXPECT_EQ(drop->getParent(), nullptr);
    EXPECT_EQ(sounds, (std::vector<int>{BonusDrop::kBounceSound, BonusDrop::kFlightSound, BonusDrop::kRewardSound}));
    EXPECT_EQ(events.types, std::vector<int>{kMRWEventMoneyCollectedFromBonus});
    EXPECT_EQ(events.names, std::vector<std::string>{"MRWEventType::kMRWEventMoneyCollectedFromBonus"});
    drop->release();
}

TEST_F(BonusDropTest, EachRewardGoesToItsCounterWithItsEvent)
{
    Profile* profile = Profile::GetInstance();
    VillageDefinition* village = Config::GetInstance()->GetVillageDefinition(1);
    // Experience counts only while a village is played.
    profile->mpActiveVillage = village;
    struct Case
    {
        int type;
        int parameter;
        VillageDefinition* owner;
        std::vector<int> events;
    };
    const Case cases[] = {
        {BonusDropInfo::kRunes, -1, nullptr, {kMRWEventRunesCollectedFromBonus}},
        {BonusDropInfo::kInfluence, -1, nullptr, {kMRWEventInfluenceCollectedFromBonus}},
        {BonusDropInfo::kExperience, -1, nullptr, {}},
        {BonusDropInfo::kResource, 31, village, {kMRWEventResourceCollectedFromBonus, kMRWEventResourceGathered}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // A fresh log per case, while the profile and the village carry their totals on from case
        // to case; hence the differences against values read at the start of each turn.
        EventLog events;
        const int runes = profile->GetCurrencyAmount(2);
        const int influence = profile->GetInfluence();
        const std::uint64_t experience = profile->ExpTotal;
        const int workers = village->GetResourceQuantity(31);
        BonusDrop* drop = spawn(c.type, 7, engine::Vec2(500, 300), c.parameter, c.owner);
        ASSERT_NE(drop, nullptr);
        // Goes straight to collecting, so no bounce sound comes first and sounds.at(0) is the
        // flight's; the list is cleared after each case to keep it so.
        drop->SetState(BonusDropState::Collect);
        runFor(0.9f);
        EXPECT_EQ(events.types, c.events);
        EXPECT_EQ(profile->GetCurrencyAmount(2) - runes, c.type == BonusDropInfo::kRunes ? 7 : 0);
        EXPECT_EQ(profile->GetInfluence() - influence, c.type == BonusDropInfo::kInfluence ? 7 : 0);
        EXPECT_EQ(profile->ExpTotal - experience, c.type == BonusDropInfo::kExperience ? 7u : 0u);
        if (c.type == BonusDropInfo::kResource)
        {
            EXPECT_EQ(village->GetResourceQuantity(31) - workers, 7);
            EXPECT_EQ(events.gathered, std::make_pair(31, 7));
            EXPECT_EQ(sounds.at(0), BonusDrop::kWorkerFlightSound);
        }
        sounds.clear();
    }
    profile->mpActiveVillage = nullptr;
}

TEST_F(BonusDropTest, ADropThrownAtAnEdgeLandsOnScreen)
{
    // x, throw to the right (r1 > 0.5), throw length draw r2 (70 + 100 r2).
    struct Case
    {
        float x;
        float r1;
        float r2;
    };
    // Without a limit the first throw would aim at 1020 + 70 + 100 * 0.9 = 1180 and the third at 4
    // - 160 = -156, both off the screen. The fourth is aimed inwards at 4 + 70 = 74 and the last
    // at 512 + 100 = 612.
    const Case cases[] = {{1020, 0.9f, 0.9f}, {1020, 0.1f, 0.9f}, {4, 0.1f, 0.9f}, {4, 0.9f, 0.0f},
                          {950, 0.9f, 0.9f}, {80, 0.1f, 0.9f}, {512, 0.9f, 0.3f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        // Made anew for each case so that its drop draws from the first value; r1 is the side and
        // r2 the length.
        support::ScriptedRand rand(support::ScriptedRand::valuesFor({c.r1, c.r2, 0.5f, 0.0f}));
        BonusDrop* drop = spawn(BonusDropInfo::kCoins, 1, engine::Vec2(c.x, 300));
        ASSERT_NE(drop, nullptr);
        const float w = drop->getContentSize().width;
        drop->SetState(BonusDropState::Bounce);
        runFor(1.25f);
        ASSERT_EQ(drop->GetState(), BonusDropState::Bounce);
        EXPECT_GE(drop->getPositionX() - w / 2.0f, -1.0f);
        EXPECT_LE(drop->getPositionX() + w / 2.0f, kWidth + 1.0f);
        // Taken away while still bouncing, so no drop of an earlier case collects during a later
        // one.
        drop->removeFromParent();
    }
}

TEST_F(BonusDropTest, TheFloatingAmountShowsItsIconBesideTheTextAndGoesAfterTwoAndAHalfSeconds)
{
    for (int kind : {ExperienceDrop::kNoIcon, ExperienceDrop::kStarIcon, ExperienceDrop::kInfluenceIcon})
    {
        SCOPED_TRACE(kind);
        ExperienceDrop* drop = ExperienceDrop::create(42, kind);
        ASSERT_NE(drop, nullptr);
        engine::Node* container = drop->GetContainer();
        engine::Node* label = drop->GetText();
        engine::Sprite* icon = nullptr;
        for (engine::Node* child : container->getChildren())
        {
            if (auto* s = dynamic_cast<engine::Sprite*>(child))
                icon = s;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getParent(), container);
        EXPECT_EQ(drop->GetAmount(), 42);
        EXPECT_EQ(icon != nullptr, kind != ExperienceDrop::kNoIcon);
        const float iconWidth = icon != nullptr ? icon->getContentSize().width : 0.0f;
        // The container is as wide as text and icon together. With an icon the text hangs by its
        // right edge, without one by its middle.
        EXPECT_FLOAT_EQ(container->getContentSize().width, label->getContentSize().width + iconWidth);
        EXPECT_EQ(label->getAnchorPoint(), icon != nullptr ? engine::Vec2(1.0f, 0.5f) : engine::Vec2(0.5f, 0.5f));
        EXPECT_EQ(container->getPosition(), engine::Vec2(30.0f, -35.0f));
        EXPECT_FLOAT_EQ(container->getScale(), 0.0f);

        scene()->addChild(drop);
        // Grown from scale 0 to full size within 0.6 s. The later samples fall at 2.4 and 2.6 s,
        // on either side of the end.
        runFor(0.6f);
        EXPECT_NEAR(container->getScale(), 1.0f, 0.01f);
        runFor(1.8f);
        EXPECT_EQ(drop->getParent(), scene());
        runFor(0.2f);
        EXPECT_EQ(drop->getParent(), nullptr);
    }
}

// The drop's text is drawn from one picture per text: it must look as the label it stands for.
TEST_F(BonusDropTest, TheFloatingAmountLooksAsItsLabelAndDropsOfOneAmountShareOnePicture)
{
    // Draws the scene with one node added and returns a 200 x 100 block of RGBA bytes, 80000 in
    // all. The block starts at (412, 334), so its centre is (512, 384), where both texts are put.
    // The node must have no parent when it comes in and has none when it goes out.
    const auto pixelsAround = [this](engine::Node* shown) {
        scene()->addChild(shown);
        support::drawIntoView(_view, scene());
        std::vector<unsigned char> pixels(200 * 100 * 4);
        glReadPixels(412, 334, 200, 100, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        shown->removeFromParent();
        return pixels;
    };
    ExperienceDrop* drop = ExperienceDrop::create(120, ExperienceDrop::kNoIcon);
    ASSERT_NE(drop, nullptr);
    drop->retain();
    engine::Node* text = drop->GetText();
    // Taken out of its container first, because a node cannot have two parents, and because the
    // container's starting scale of 0 would leave nothing to see.
    text->removeFromParent();
    text->setPosition(engine::Vec2(512, 384));
    const std::vector<unsigned char> shared = pixelsAround(text);

    // Built by hand with the text, shadow and outline the drop is expected to show; a change to
    // the drop's style has to be made here too or the pixels differ.
    engine::Label* label = LocalisationManager::GetInstance()->CreateLabel("+120", 7, engine::TextHAlignment::CENTER, 0);
    ASSERT_NE(label, nullptr);
    label->enableShadow(engine::Color4B(0, 0, 0, 140), engine::Size(2.0f, -2.0f));
    label->enableOutline(engine::Color4B(60, 32, 12, 255), 2);
    label->setAnchorPoint(text->getAnchorPoint());
    label->setPosition(engine::Vec2(512, 384));
    const std::vector<unsigned char> drawn = pixelsAround(label);
    EXPECT_EQ(text->getContentSize(), label->getContentSize());
    EXPECT_NE(std::count_if(drawn.begin(), drawn.end(), [](unsigned char c) { return c > 200; }), 0)
        << "the label drew its letters";
    EXPECT_TRUE(shared == drawn) << "the shared picture draws as the label does";

    // Fading, as the drop ends: the shadow fades with the letters, as the label's does.
    label->setOpacity(100);
    // Opacity reaches the child pictures only through cascading, so it is turned on before the
    // value is set.
    text->setCascadeOpacityEnabled(true);
    text->setOpacity(100);
    EXPECT_TRUE(pixelsAround(text) == pixelsAround(label));

    // Takes the last child of the text as the picture; equal texture pointers mean one shared
    // texture. The icon plays no part: 120 with a star shares with 120 without one, while 121 gets
    // its own.
    const auto pictureOf = [](ExperienceDrop* of) {
        auto* sprite = dynamic_cast<engine::Sprite*>(of->GetText()->getChildren().back());
        return sprite != nullptr ? sprite->getTexture() : nullptr;
    };
    ExperienceDrop* same = ExperienceDrop::create(120, ExperienceDrop::kStarIcon);
    ExperienceDrop* other = ExperienceDrop::create(121, ExperienceDrop::kStarIcon);
    ASSERT_NE(same, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(pictureOf(same), nullptr);
    EXPECT_EQ(pictureOf(same), dynamic_cast<engine::Sprite*>(text->getChildren().back())->getTexture());
    EXPECT_NE(pictureOf(other), pictureOf(same));
    drop->release();
}

} // namespace
