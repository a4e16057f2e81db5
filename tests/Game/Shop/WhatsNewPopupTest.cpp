/*
 * Exercises the "what's new" popup with a full entry and with one that has no texts. The first
 * test opens the latest entry through the debug menu, checks the stacking of its content, then
 * taps the button and follows the rune as a bonus drop until the profile has it. The second checks
 * that missing data is refused while missing texts are not.
 */
#include "MetaPopupStage.h"

#include "Config/UpdatePopupDefinition.h"
#include "UI/BonusDrop.h"
#include "UI/WhatsNewPopupData.h"

#include "scene/Sprite.h"
#include "text/Label.h"

#include <climits>

using engine::Vec2;

namespace {

using WhatsNewPopupTest = MetaPopupStage;

// Works out the lower edge from position, anchor and height: y 100, anchor 0.5 and height 40 give
// 80, and topOf then gives 120. Scale is not counted, and the results compare only between nodes
// that share a parent.
float bottomOf(const engine::Node* node)
{
    return node->getPositionY() - node->getAnchorPoint().y * node->getContentSize().height;
}

float topOf(const engine::Node* node)
{
    return bottomOf(node) + node->getContentSize().height;
}

TEST_F(WhatsNewPopupTest, TheLatestEntryShowsItsTextsListAndRuneAndTheButtonHandsTheRuneOut)
{
    DebugMenu::GetInstance()->showLatestWhatsNewPopup();
    WhatsNewPopup* popup = opened<WhatsNewPopup>();
    ASSERT_NE(popup, nullptr);
    runFor(0.5f);
    EXPECT_TRUE(drawnAt(worldCentre(popup)));
    EXPECT_FLOAT_EQ(popup->getContentSize().width, 431.0f + 96) << "short texts need no widening";
    EXPECT_FLOAT_EQ(popup->getContentSize().height, 518.0f);

    // The demo entry "mines": three texts and two list items, top to bottom: first text, list,
    // second text, rune, third text, button.
    const std::vector<engine::Label*>& texts = popup->GetTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->getString(), LocalisationManager::Localised("mines_updatepopup_t1"));
    EXPECT_EQ(texts[2]->getString(), LocalisationManager::Localised("mines_updatepopup_t3"));
    engine::Node* list = popup->GetList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getChildrenCount(), 4) << "two items, each with its bullet";
    engine::Sprite* rune = popup->GetRuneIcon();
    KVButton* collect = button(popup->GetMenu());
    ASSERT_NE(rune, nullptr);
    ASSERT_NE(collect, nullptr);
    EXPECT_LT(topOf(list), bottomOf(texts[0]));
    EXPECT_GT(bottomOf(list), topOf(texts[1]));
    EXPECT_GT(bottomOf(texts[1]), rune->getPositionY());
    EXPECT_GT(rune->getPositionY(), topOf(texts[2]));
    EXPECT_GT(bottomOf(texts[2]), topOf(collect));
    EXPECT_LE(topOf(texts[0]), 518.0f - 32);

    // Read before the tap, so the final check measures the gain and does not depend on the
    // profile's starting amount.
    const int runes = Profile::GetInstance()->Runes;
    tapAt(worldCentre(collect));
    EXPECT_FALSE(rune->isVisible());
    BonusDrop* drop = nullptr;
    // The drop is looked for among the scene's own children, since it has to outlive the popup
    // that launched it.
    for (engine::Node* child : _scene->getChildren())
        if (auto* found = dynamic_cast<BonusDrop*>(child))
            drop = found;
    ASSERT_NE(drop, nullptr) << "the rune flies as a bonus drop";
    EXPECT_EQ(drop->getLocalZOrder(), INT_MAX);
    EXPECT_EQ(drop->GetState(), BonusDropState::Collect);
    tapAt(worldCentre(collect)); // closing already: nothing more
    runFor(3.0f);
    EXPECT_EQ(opened<WhatsNewPopup>(), nullptr);
    EXPECT_EQ(Profile::GetInstance()->Runes, runes + 1) << "one rune, granted once";
}

TEST_F(WhatsNewPopupTest, AnEntryWithoutTextsStillOpensAndNoEntryOpensNothing)
{
    // Null data is refused on both ways in: the scene reports false and create gives null.
    EXPECT_FALSE(_scene->TryToAddPopup(WhatsNewPopup::kType, nullptr, false));
    EXPECT_EQ(WhatsNewPopup::create(_scene, nullptr), nullptr);

    UpdatePopupDefinition bare;
    bare.miId = 9;
    bare.mbEnabled = true;
    bare.msTextKey = "nothing_here";
    ASSERT_TRUE(_scene->TryToAddPopup(WhatsNewPopup::kType, new WhatsNewPopupData(&bare), false));
    WhatsNewPopup* popup = opened<WhatsNewPopup>();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetTexts().size(), 3u);
    // Keys without a translation give empty labels, but the labels still exist, so the count stays
    // at three.
    for (engine::Label* text : popup->GetTexts())
        EXPECT_EQ(text->getString(), "");
    EXPECT_EQ(popup->GetList()->getChildrenCount(), 0);
    EXPECT_TRUE(popup->GetList()->getContentSize().equals(engine::Size(0, 0)));
    // The popup data was built from the address of a local definition, so the popup is closed and
    // given time to go before that definition ends with the test.
    _scene->ClosePopupOfType(WhatsNewPopup::kType);
    runFor(0.5f);
}

} // namespace
