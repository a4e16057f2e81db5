/*
 * Drives a toggle widget through its three factories and its press and activate calls, then reads
 * the outcome from the images' visibility, the content size and the container. An overlay toggle
 * keeps its base visible in both states, while an off/on toggle swaps one image for the other. The
 * expected sizes and positions follow from the 48 x 48 pictures and their anchors.
 */
#include "UI/MRWToggle.h"

#include "WidgetStage.h"

#include "scene/Sprite.h"

#include <gtest/gtest.h>

using engine::Node;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

using MRWToggleTest = WidgetStage;

// gui_coins.png and gui_rune.png are both 48 x 48.
TEST_F(MRWToggleTest, OverlayShowsOnTopOfTheBaseWhileOn)
{
    Sprite* base = Sprite::createWithSpriteFrameName("gui_coins.png");
    Sprite* check = Sprite::createWithSpriteFrameName("gui_rune.png");
    MRWToggle* toggle = MRWToggle::create(base, check, nullptr);
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->IsToggled());
    EXPECT_TRUE(base->isVisible());
    EXPECT_FALSE(check->isVisible());
    // Half of 48 on both axes: creation moves the two pictures to the middle of the content area.
    EXPECT_EQ(base->getPosition(), Vec2(24, 24));
    EXPECT_EQ(check->getPosition(), Vec2(24, 24));
    EXPECT_TRUE(toggle->getContentSize().equals(Size(48, 48)));
    EXPECT_EQ(toggle->GetContainer()->getPosition(), Vec2(24, 24));

    toggle->SetToggled(true);
    EXPECT_TRUE(base->isVisible());
    EXPECT_TRUE(check->isVisible());
}

TEST_F(MRWToggleTest, TwoImageToggleHidesTheOffImageWhileOn)
{
    Sprite* off = Sprite::createWithSpriteFrameName("gui_coins.png");
    Sprite* on = Sprite::createWithSpriteFrameName("gui_rune.png");
    // With its anchor at the lower left corner the whole 48 x 48 counts towards the size; the
    // centred pair further down gives 24.
    off->setAnchorPoint(Vec2(0, 0));
    MRWToggle* toggle = MRWToggle::createWithOffAndOn(off, on, nullptr);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(off->isVisible());
    EXPECT_FALSE(on->isVisible());
    EXPECT_EQ(off->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(toggle->getContentSize().equals(Size(48, 48)));
    toggle->SetToggled(true);
    EXPECT_FALSE(off->isVisible());
    EXPECT_TRUE(on->isVisible());

    // Centred nodes: only the part right of and above the anchor counts.
    MRWToggle* centred = MRWToggle::createWithNodes(Sprite::createWithSpriteFrameName("gui_coins.png"),
                                                    Sprite::createWithSpriteFrameName("gui_rune.png"), nullptr);
    EXPECT_TRUE(centred->getContentSize().equals(Size(24, 24)));
}

TEST_F(MRWToggleTest, PressingShrinksTheImagesAndTheCallbackSeesTheNewState)
{
    std::vector<bool> seen;
    MRWToggle* toggle = MRWToggle::create(Sprite::createWithSpriteFrameName("gui_coins.png"),
                                          Sprite::createWithSpriteFrameName("gui_rune.png"),
                                          [&](engine::Ref* sender) { seen.push_back(static_cast<MRWToggle*>(sender)->IsToggled()); });
    // Pressing scales the container and letting go restores it. Neither runs the callback, or seen
    // would hold more than the two entries compared at the end.
    toggle->selected();
    EXPECT_FLOAT_EQ(toggle->GetContainer()->getScale(), 0.9f);
    toggle->unselected();
    EXPECT_FLOAT_EQ(toggle->GetContainer()->getScale(), 1.0f);
    // The state flips before the callback runs, so two activations from off record true, then
    // false.
    toggle->activate();
    toggle->activate();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

} // namespace
