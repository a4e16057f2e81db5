/*
 * Checks KVButton from creation to drawing: its size, the placing of its content, the pressed
 * look, the click sound, style changes and the refusal of unknown styles, and then the look-ups
 * that give a currency its style, icons and colour. Most tests build a button and read its normal
 * and pressed containers, which each hold a content node over a background. The sound tests need
 * the AudioManager set up by their fixture and count plays through the rand() sequence. Refusals
 * are confirmed by the log, and one test reads drawn pixels.
 */
#include "UI/KVButton.h"

#include "Foundation/AudioManager.h"
#include "Foundation/platform/MRWSimpleAudioEngine.h"
#include "Foundation/platform/MRWAudioPlayerIOS.h"

#include "UI/KVScaleBar.h"
#include "UIStage.h"

#include "scene/Sprite.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using engine::Label;
using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// Alpha is compared too, so two shadows that differ only in transparency count as different.
bool same(const engine::Color4B& a, const engine::Color4B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class KVButtonTest : public UIStage
{
protected:
    // Compares the position only, so it proves a child centred when that child is anchored in its
    // middle.
    static void expectCentredIn(const Node* child, const Size& size)
    {
        EXPECT_FLOAT_EQ(child->getPositionX(), size.width / 2);
        EXPECT_FLOAT_EQ(child->getPositionY(), size.height / 2);
    }

    static bool logContains(const std::string& text)
    {
        const auto& lines = logged();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

TEST_F(KVButtonTest, TextOnlyButtonFitsTheLabelWithItsMargins)
{
    // The last argument is the width, and 0 asks for one that follows the content.
    KVButton* button = KVButton::create(2, "", "Harvest moon", nullptr, 0);
    ASSERT_NE(button, nullptr);
    Label* label = button->GetNormalLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getColor() == engine::Color3B::WHITE);
    const float labelWidth = label->getContentSize().width;
    // With more than 10 for the label, the sum with 30 exceeds the minimum width of 40, so the
    // next check measures the label and not the minimum.
    ASSERT_GT(labelWidth, 10);
    // 30 is the default margin of 15 on both sides.
    EXPECT_TRUE(button->getContentSize().equals(Size(labelWidth + 30, 40)));

    // Each container: the content under tag 123 over the background, both centred.
    for (Node* container : {button->GetNormalContainer(), button->GetPressedContainer()})
    {
        ASSERT_EQ(container->getChildrenCount(), 2u);
        Node* content = container->getChildByTag(KVButton::kContentTag);
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->getLocalZOrder(), 0);
        EXPECT_TRUE(content->getAnchorPoint().equals(Vec2(0.5f, 0.5f)));
        expectCentredIn(content, container->getContentSize());
        EXPECT_TRUE(container->getContentSize().equals(button->getContentSize()));
        expectCentredIn(container, button->getContentSize());
    }
    // At -1 the background is drawn beneath the content at 0, whichever of the two was added
    // first.
    EXPECT_EQ(button->GetNormalBackground()->getLocalZOrder(), -1);
    EXPECT_EQ(button->GetNormalBackground()->getParent(), button->GetNormalContainer());
    EXPECT_FLOAT_EQ(button->GetPressedContainer()->getScale(), 0.9f);
    EXPECT_FLOAT_EQ(button->GetNormalContainer()->getScale(), 1.0f);

    // Never narrower than the two end caps.
    KVButton* narrow = KVButton::create(2, "", "i", nullptr, 0);
    ASSERT_NE(narrow, nullptr);
    // The caps take 40 together. A label of 6 would need only 36 with its margins and is raised to
    // 40.
    EXPECT_FLOAT_EQ(narrow->getContentSize().width,
                    std::max(narrow->GetNormalLabel()->getContentSize().width + 30, 40.0f));
}

TEST_F(KVButtonTest, IconAndTextPutTheTextLeftOfTheIcon)
{
    KVButton* button = KVButton::create(3, "x_icon.png", "120", nullptr, 0);
    ASSERT_NE(button, nullptr);
    Label* label = button->GetNormalLabel();
    engine::Sprite* icon = button->GetNormalIcon();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(icon, nullptr);
    Node* content = button->GetNormalContainer()->getChildByTag(KVButton::kContentTag);
    ASSERT_EQ(label->getParent(), content);
    ASSERT_EQ(icon->getParent(), content);

    const Size labelSize = label->getContentSize();
    // The content is as high as its taller part. 24 is the side of the icon.
    const float height = std::max(labelSize.height, 24.0f);
    // The content width adds 4 to the two parts, whereas the icon's position adds 5 to the label's
    // width. The numbers are independent, and each has its own check.
    EXPECT_TRUE(content->getContentSize().equals(Size(24 + 4 + labelSize.width, height)));
    EXPECT_TRUE(label->getAnchorPoint().equals(Vec2(0, 0.5f)));
    EXPECT_TRUE(label->getPosition().equals(Vec2(0, height / 2)));
    EXPECT_TRUE(icon->getAnchorPoint().equals(Vec2(0, 0.5f)));
    EXPECT_TRUE(icon->getPosition().equals(Vec2(labelSize.width + 5, height / 2)));
    EXPECT_FLOAT_EQ(button->getContentSize().width, content->getContentSize().width + 30);

    // Icon only: no labels at all.
    KVButton* close = KVButton::create(4, "x_icon.png", "", nullptr, 0);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetNormalLabel(), nullptr);
    // An icon on its own gets no wrapping node: the sprite itself carries the content tag.
    EXPECT_EQ(close->GetNormalContainer()->getChildByTag(KVButton::kContentTag), close->GetNormalIcon());
    // 24 for the icon and 15 on each side make 54.
    EXPECT_FLOAT_EQ(close->getContentSize().width, 54);
}

// The game's sound manager with the pack's click as sound 1.
class KVButtonSoundTest : public KVButtonTest
{
protected:
    // The stage comes first and the sound manager after it, so each test starts with a new manager
    // to which this fixture has added the click.
    void SetUp() override
    {
        KVButtonTest::SetUp();
        AudioManager::Create();
        AudioManager::GetInstance()->AddSound(KVButton::kClickSound, "ui_click", 90.0f);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, with the stage last, so the next test can
        // create its manager afresh.
        AudioManager::Destroy();
        MRWSimpleAudioEngine::end();
        MRWAudioPlayerIOS::PurgeSharedManager();
        KVButtonTest::TearDown();
    }

    // Every play picks its variant with one rand() value: the number of plays since `seed`.
    static int playsSince(unsigned int seed)
    {
        // Takes the next value of the running sequence, restarts the sequence from the seed and
        // counts the values that come before the same one. After two plays the next value is the
        // third, so the loop passes the first two and returns 2.
        const int next = std::rand();
        // This rewinds the generator, so a test has to seed again before it measures further
        // plays.
        std::srand(seed);
        for (int plays = 0; plays < 10; ++plays)
        {
            if (std::rand() == next)
                return plays;
        }
        // Ten values went by without a match, as after ten plays or more. -1 equals none of the
        // expected counts.
        return -1;
    }
};

TEST_F(KVButtonSoundTest, APressShowsThePressedLookAndPlaysTheClickBeforeTheCallback)
{
    AudioManager* audio = AudioManager::GetInstance();
    // Filled inside the callback, so it records whether the click was already playing at that
    // moment. The first entry is the telling one, because the second call could still hear the
    // first click.
    std::vector<bool> clickHeardAtCall;
    engine::Ref* sender = nullptr;
    KVButton* button = KVButton::create(2, "", "Go", [&](engine::Ref* from) {
        clickHeardAtCall.push_back(audio->IsSoundPlaying(KVButton::kClickSound));
        sender = from;
    }, 0);
    ASSERT_NE(button, nullptr);

    // Pressing and releasing change only the look. The sound belongs to activate, so no random
    // value is used up and the count is 0.
    std::srand(11);
    button->selected();
    EXPECT_FALSE(button->GetNormalContainer()->isVisible());
    EXPECT_TRUE(button->GetPressedContainer()->isVisible());
    button->unselected();
    EXPECT_TRUE(button->GetNormalContainer()->isVisible());
    EXPECT_FALSE(audio->IsSoundPlaying(KVButton::kClickSound));
    EXPECT_EQ(playsSince(11), 0);

    std::srand(12);
    button->activate();
    button->activate();
    // Each activate starts the click anew, even while the previous one may still be playing, so
    // two calls use two values.
    EXPECT_EQ(playsSince(12), 2);
    EXPECT_EQ(clickHeardAtCall, (std::vector<bool>{true, true}));
    EXPECT_EQ(sender, button);

    // Without a callback the click still sounds.
    audio->StopSound(KVButton::kClickSound);
    KVButton* silent = KVButton::create(2, "", "Go", nullptr, 0);
    ASSERT_NE(silent, nullptr);
    std::srand(13);
    silent->activate();
    EXPECT_EQ(playsSince(13), 1);
    // The earlier click was stopped above, so what plays now was started by this button's own
    // activate.
    EXPECT_TRUE(audio->IsSoundPlaying(KVButton::kClickSound));

    int replaced = 0;
    // A replaced callback keeps the click: one activate gives one call and one play, not a second
    // sound on top.
    silent->SetCallbackWithSound([&](engine::Ref*) { ++replaced; });
    std::srand(14);
    silent->activate();
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(playsSince(14), 1);
}

TEST_F(KVButtonTest, EachStyleGivesItsLabelsTheirShadowOrNoEffect)
{
    struct Case
    {
        int style;
        bool shadow;
        // Compared only for the styles with a shadow, so the other rows leave it empty.
        engine::Color4B colour;
    };
    // Styles 0 to 11 can be created. Their neighbours -1 and 12 are refused in the test of bad
    // styles, so a new style needs a row here and a new limit there.
    const Case cases[] = {
        {0, false, {}}, {1, true, {53, 148, 157, 255}}, {2, true, {131, 145, 9, 255}},
        {3, true, {182, 113, 14, 255}}, {4, false, {}}, {5, true, {0, 0, 0, 50}}, {6, false, {}},
        {7, true, {213, 154, 14, 255}}, {8, false, {}}, {9, false, {}}, {10, false, {}}, {11, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        KVButton* button = KVButton::create(c.style, "", "Go", nullptr, 0);
        ASSERT_NE(button, nullptr);
        // White letters, but deep brown ones on the light gold and yellow faces, where white
        // did not read.
        const bool lightFace = c.style == 1 || c.style == 10;
        // The pressed label is a node of its own and has to be given the same colour and shadow as
        // the normal one.
        for (const Label* label : {button->GetNormalLabel(), button->GetPressedLabel()})
        {
            EXPECT_TRUE(label->getColor() == (lightFace ? engine::Color3B(99, 63, 39) : engine::Color3B::WHITE));
            EXPECT_EQ(label->isShadowEnabled(), c.shadow);
            if (!c.shadow)
                continue;
            EXPECT_TRUE(same(label->getShadowColor(), c.colour));
            // The offset is 2 to the right and 2 down, because y grows upwards.
            EXPECT_TRUE(label->getShadowOffset().equals(Size(2, -2)));
            EXPECT_EQ(label->getShadowBlurRadius(), 0);
        }
    }
}

TEST_F(KVButtonTest, ChangingTheStyleKeepsTheWidthAndRestylesTheLabels)
{
    KVButton* button = KVButton::create(2, "", "Harvest moon", nullptr, 0);
    ASSERT_NE(button, nullptr);
    KVScaleBar* background = button->GetNormalBackground();
    const float width = background->getContentSize().width;

    // Setting the style the button already has keeps the same background node.
    button->SetButtonStyle(2);
    EXPECT_EQ(button->GetNormalBackground(), background);

    button->SetButtonStyle(5);
    EXPECT_EQ(button->GetButtonStyle(), 5);
    KVScaleBar* five = button->GetNormalBackground();
    // A real change puts in a new background node, so from here on the old pointer serves only for
    // comparison.
    ASSERT_NE(five, background);
    // The old width is carried over to the new bar, although the caps of style 5 have another
    // size.
    EXPECT_FLOAT_EQ(five->getContentSize().width, width);
    EXPECT_FLOAT_EQ(five->GetLeftPiece()->getContentSize().width, 18); // style 5's own cap
    // Still background and content only: the old background has to leave its container, or one
    // more would pile up with every change.
    EXPECT_EQ(button->GetNormalContainer()->getChildrenCount(), 2u);
    EXPECT_EQ(button->GetPressedContainer()->getChildrenCount(), 2u);
    expectCentredIn(five, button->GetNormalContainer()->getContentSize());
    EXPECT_TRUE(same(button->GetPressedLabel()->getShadowColor(), engine::Color4B(0, 0, 0, 50)));

    // Going to style 1 and back shows that the letter colour is set anew on each change, so the
    // brown does not stay behind on a face that needs white.
    button->SetButtonStyle(1);
    EXPECT_TRUE(button->GetNormalLabel()->getColor() == engine::Color3B(99, 63, 39)) << "white on the gold face";
    button->SetButtonStyle(2);
    EXPECT_FLOAT_EQ(button->GetNormalBackground()->getContentSize().width, width);
    EXPECT_TRUE(button->GetNormalLabel()->getColor() == engine::Color3B::WHITE);

    // A style without a background is refused and the button stays as it was.
    KVScaleBar* kept = button->GetNormalBackground();
    button->SetButtonStyle(12);
    // The style number is kept together with the background, so the two still agree after a
    // refusal.
    EXPECT_EQ(button->GetButtonStyle(), 2);
    EXPECT_EQ(button->GetNormalBackground(), kept);
    EXPECT_TRUE(logContains("KVButton::SetButtonStyle style 12"));
}

TEST_F(KVButtonTest, MarginsApplyOnlyToAutomaticWidth)
{
    KVButton* fixed = KVButton::create(2, "", "Go", nullptr, 100);
    ASSERT_NE(fixed, nullptr);
    EXPECT_FLOAT_EQ(fixed->getContentSize().width, 100);
    // With a given width the call has no effect at all: the margin stays at its default of 15
    // instead of being stored for later.
    fixed->SetMargin(50);
    EXPECT_FLOAT_EQ(fixed->GetMargin(), 15);
    EXPECT_FLOAT_EQ(fixed->getContentSize().width, 100);

    KVButton* button = KVButton::create(2, "", "Harvest moon", nullptr, 0);
    ASSERT_NE(button, nullptr);
    const float labelWidth = button->GetNormalLabel()->getContentSize().width;
    button->SetMargin(50);
    // A margin of 50 on both sides adds 100 to the label.
    const Size wide(labelWidth + 100, 40);
    EXPECT_TRUE(button->getContentSize().equals(wide));
    // Positions are absolute, so a new width has to resize both containers and move them and their
    // contents to the new centre. Otherwise the picture would sit off the middle of the button.
    for (Node* container : {button->GetNormalContainer(), button->GetPressedContainer()})
    {
        EXPECT_TRUE(container->getContentSize().equals(wide));
        expectCentredIn(container, wide);
        expectCentredIn(container->getChildByTag(KVButton::kContentTag), wide);
    }
    expectCentredIn(button->GetPressedBackground(), wide);

    // A negative margin is raised to 0, which leaves the label's own width or the 40 of the caps,
    // whichever is larger.
    button->SetMargin(-10);
    EXPECT_FLOAT_EQ(button->GetMargin(), 0);
    EXPECT_FLOAT_EQ(button->getContentSize().width, std::max(labelWidth, 40.0f));
}

TEST_F(KVButtonTest, ATextTooLongForAFixedWidthShrinksInsideIt)
{
    KVButton* fixed = KVButton::create(2, "", "Eine Stunde doppelte Erfahrung und noch mehr", nullptr, 120);
    ASSERT_NE(fixed, nullptr);
    EXPECT_FLOAT_EQ(fixed->getContentSize().width, 120);
    for (Node* container : {fixed->GetNormalContainer(), fixed->GetPressedContainer()})
    {
        const Node* content = container->getChildByTag(KVButton::kContentTag);
        ASSERT_NE(content, nullptr);
        EXPECT_LT(content->getScale(), 1.0f);
        // Scaling leaves the content size as it was, so the width on screen is the product of the
        // two. With margins of 15 it may reach 120 - 30 = 90, and the 0.01 allows for rounding.
        EXPECT_LE(content->getContentSize().width * content->getScale(), 120 - 2 * fixed->GetMargin() + 0.01f);
    }
    // A text that fits keeps its size.
    KVButton* roomy = KVButton::create(2, "", "Go", nullptr, 120);
    ASSERT_NE(roomy, nullptr);
    EXPECT_FLOAT_EQ(roomy->GetNormalContainer()->getChildByTag(KVButton::kContentTag)->getScale(), 1.0f);
}

TEST_F(KVButtonTest, SizeContentsAndOpacityChangeOnlyWhatTheySay)
{
    KVButton* button = KVButton::create(4, "x_icon.png", "", nullptr, 0);
    ASSERT_NE(button, nullptr);
    const Size natural = button->getContentSize();
    const Size touch(natural.width * 1.7f, natural.height * 1.7f);
    // Only the button's own size grows, here from 54 to 91.8 in width. The containers keep their
    // natural size and just move to the new middle.
    button->SetButtonSize(touch);
    EXPECT_TRUE(button->getContentSize().equals(touch));
    expectCentredIn(button->GetNormalContainer(), touch);
    expectCentredIn(button->GetPressedContainer(), touch);
    EXPECT_TRUE(button->GetNormalContainer()->getContentSize().equals(natural));

    Node* normal = Node::create();
    Node* pressed = Node::create();
    // 200 is wider than the container, which still keeps its natural size below: new content is
    // centred but does not refit the button.
    normal->setContentSize(Size(200, 10));
    button->SetContentNodes(normal, pressed);
    EXPECT_EQ(button->GetNormalContainer()->getChildByTag(KVButton::kContentTag), normal);
    EXPECT_EQ(button->GetPressedContainer()->getChildByTag(KVButton::kContentTag), pressed);
    // Two children again: the background stayed and the old content was removed.
    EXPECT_EQ(button->GetNormalContainer()->getChildrenCount(), 2u);
    EXPECT_TRUE(button->GetNormalContainer()->getContentSize().equals(natural));
    expectCentredIn(normal, natural);
    EXPECT_EQ(button->GetNormalIcon(), nullptr); // went with the old content

    // Gives the normal container the same 0.9 that the pressed one has from the start, and takes
    // it back again.
    button->SetContentScaledDown(true);
    EXPECT_FLOAT_EQ(button->GetNormalContainer()->getScale(), 0.9f);
    button->SetContentScaledDown(false);
    EXPECT_FLOAT_EQ(button->GetNormalContainer()->getScale(), 1.0f);

    KVButton* text = KVButton::create(2, "", "Go", nullptr, 0);
    ASSERT_NE(text, nullptr);
    text->SetText("Stop");
    EXPECT_EQ(text->GetNormalLabel()->getString(), "Stop");
    EXPECT_EQ(text->GetPressedLabel()->getString(), "Stop");
    text->setOpacity(70);
    EXPECT_EQ(text->getOpacity(), 70);
    // Every node holds its own opacity, so the value has to be passed down to the labels and to
    // the pieces of the background. The casts give the braced list one element type, without which
    // the loop would not compile.
    for (const Node* node : {static_cast<const Node*>(text->GetNormalLabel()),
                             static_cast<const Node*>(text->GetPressedLabel()),
                             static_cast<const Node*>(text->GetNormalBackground()->GetLeftPiece()),
                             static_cast<const Node*>(text->GetPressedContainer())})
        EXPECT_EQ(node->getOpacity(), 70);
}

TEST_F(KVButtonTest, AButtonWithoutContentIsStillBuiltAndABadStyleIsNot)
{
    KVButton* empty = KVButton::create(2, "", "", nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(logContains("You didn't add any content to this button!"));
    // Missing content is reported in the log but does not stop the creation: the label exists and
    // the button has its smallest size, 40 x 40.
    ASSERT_NE(empty->GetNormalLabel(), nullptr);
    EXPECT_EQ(empty->GetNormalLabel()->getString(), "");
    EXPECT_TRUE(empty->getContentSize().equals(Size(40, 40)));

    // One past the last style and one below the first. Both factories return null for them, so a
    // caller with a computed style has to check the result.
    for (int style : {12, -1})
    {
        // Emptied first, so that the message found below comes from this attempt and not from the
        // one before.
        logged().clear();
        EXPECT_EQ(KVButton::create(style, "", "Go", nullptr, 0), nullptr) << style;
        EXPECT_TRUE(logContains("KVButton::create style " + std::to_string(style))) << style;
        EXPECT_EQ(KVButton::createWithContent(style, Node::create(), Node::create(), nullptr, 0), nullptr) << style;
    }
}

TEST_F(KVButtonTest, ButtonsDrawTheirBackgroundAndShrinkWhenPressed)
{
    KVButton* button = KVButton::create(2, "", "", nullptr, 60);
    ASSERT_NE(button, nullptr);
    button->setPosition(Vec2(64, 64)); // a menu item is placed by its centre
    draw(button);
    const testsupport::Pixel cap{200, 120, 40, 255};
    const testsupport::Pixel middle{160, 100, 30, 255};
    const testsupport::Pixel black{0, 0, 0, 255};
    // 60 x 40 about (64, 64) covers x from 34 to 94 and y from 44 to 84. So 36 and 92 fall on the
    // caps, 64 on the middle, 83 just inside the top edge and 96 outside.
    EXPECT_EQ(pixel(36, 64), cap);
    EXPECT_EQ(pixel(92, 64), cap);
    EXPECT_EQ(pixel(64, 64), middle);
    EXPECT_EQ(pixel(64, 83), middle);
    EXPECT_EQ(pixel(96, 64), black);
    // Pressed: 54 x 36 about the same centre.
    button->selected();
    // The pixels show the last drawing, so the button is drawn again after its state has changed.
    draw(button);
    // The smaller picture covers x from 37 to 91 and y from 46 to 82. The points at x 36 and y 83
    // were covered before and are black now, while 39 lies on the cap.
    EXPECT_EQ(pixel(36, 64), black);
    EXPECT_EQ(pixel(39, 64), cap);
    EXPECT_EQ(pixel(64, 64), middle);
    EXPECT_EQ(pixel(64, 83), black);
}

TEST(CurrencyLookUpTest, EachCurrencyHasItsStyleIconsAndColour)
{
    struct Case
    {
        int currency;
        int style;
        const char* icon;
        const char* bigIcon;
        engine::Color4B colour;
    };
    const Case cases[] = {
        {-1, 4, "", "", {182, 113, 14, 255}},
        {1, 3, "gui_coins_02.png", "gui_coins.png", {182, 113, 14, 255}},
        {2, 1, "gui_rune_02.png", "gui_rune.png", {53, 148, 157, 255}},
        {3, 7, "gui_influence_02.png", "gui_influence.png", {213, 154, 14, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.currency);
        // The table holds plain numbers and casts them, so the same calls can also be made below
        // with values that have no row of their own.
        const auto currency = static_cast<CurrencyType>(c.currency);
        EXPECT_EQ(GetButtonStyleForCurrency(currency), c.style);
        EXPECT_EQ(GetIconForCurrency(currency), c.icon);
        EXPECT_EQ(GetBigIconForCurrency(currency), c.bigIcon);
        EXPECT_TRUE(same(GetTextColorForCurrency(currency), c.colour));
    }
    // Style and text colour fall back to 4 and (182, 113, 14). The icon look-ups have no fallback
    // and would end the process, so they are left to the death test.
    for (int unknown : {0, 4, 99})
    {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(GetButtonStyleForCurrency(static_cast<CurrencyType>(unknown)), 4);
        EXPECT_TRUE(same(GetTextColorForCurrency(static_cast<CurrencyType>(unknown)), engine::Color4B(182, 113, 14, 255)));
    }
}

TEST(CurrencyLookUpDeathTest, AnUnknownCurrencyHasNoIcon)
{
    // The call runs in a child process, so its end does not take the test program with it, and the
    // text is matched against that process's error output. 0 and 5 lie outside the known
    // currencies 1 to 3.
    EXPECT_DEATH(GetIconForCurrency(static_cast<CurrencyType>(0)), "Currency not yet implemented!");
    EXPECT_DEATH(GetBigIconForCurrency(static_cast<CurrencyType>(5)), "Currency not yet implemented!");
}

} // namespace
