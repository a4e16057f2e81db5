/*
 * Opens the menu's popups over a running menu and checks their layout, their callbacks and what
 * they leave in the profile and on the ribbon. A popup is opened by a tap, by TryToAddPopup or by
 * the stage's helper, given some frames, then fetched by its type number and cast to its real
 * class, which also proves that the right class was built. The loading panels are the exception
 * and are made with no scene at all. Language and player sex live in singletons, so the tests that
 * change the texts set them back at the end.
 */
#include "MenuStage.h"

#include "App/GameServicesWiring.h"
#include "Foundation/LocalisationManager.h"
#include "Popups/ChooseSexPopup.h"
#include "Popups/EnterKingdomNamePopup.h"
#include "Popups/OptionsPopup.h"
#include "Progress/Profile.h"
#include "Shop/LoadingPopup.h"
#include "Shop/MessageFromDevsPopup.h"
#include "UI/KVScale9Node.h"
#include "UI/MessageFromDevsData.h"
#include "UI/RibbonLabel.h"

#include "UI/KVButton.h"

#include "extension/EditBox.h"
#include "scene/MenuItemLabel.h"
#include "scene/MenuItemSprite.h"

#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <string>
#include <utility>

namespace {

using marrowick::korvalle::popups::MessageFromDevsPopup;

class MenuPopupsTest : public MenuStage
{
protected:
    // A returning player's menu with nothing open over it, made as a screen gallery makes it.
    static MainMenuScene* menu()
    {
        MainMenuScene* scene = menusupport::runMainMenu(false, 0.3f);
        // A plain expectation is used because the fatal ASSERT macros can stand only in functions
        // that return void. The same holds for openChoice, so callers assert the popup they get
        // back.
        EXPECT_NE(scene, nullptr);
        return scene;
    }

    ChooseSexPopup* openChoice(MainMenuScene* scene)
    {
        EXPECT_TRUE(menusupport::openSexChoice(scene));
        runFor(0.3f);
        return dynamic_cast<ChooseSexPopup*>(scene->GetPopupOfType(32));
    }

    // A point of the frame, in the world: its middle at `height` of the frame's height.
    static engine::Vec2 onFrame(const engine::Node* frame, float height)
    {
        const engine::Size size = frame->getContentSize();
        return frame->convertToWorldSpace(engine::Vec2(size.width / 2, size.height * height));
    }

    // Looks through the direct children and returns the text of the first label among them. A
    // label deeper down is not found, and a node without one gives an empty string.
    static std::string labelText(const engine::Node* node)
    {
        for (const engine::Node* child : node->getChildren())
        {
            if (const auto* label = dynamic_cast<const engine::Label*>(child))
                return label->getString();
        }
        return "";
    }
};

TEST_F(MenuPopupsTest, TheGenderPopupIsLaidOutAroundItsTwoFrames)
{
    ChooseSexPopup* choice = openChoice(menu());
    ASSERT_NE(choice, nullptr);
    const engine::Size holder = choice->GetHolder()->getContentSize();
    EXPECT_EQ(choice->getContentSize().width, holder.width + 100);
    EXPECT_EQ(choice->getContentSize().height, holder.height + 135);
    const engine::Node* male = choice->GetMaleFrame();
    const engine::Node* female = choice->GetFemaleFrame();
    EXPECT_EQ(female->getPositionX(), male->getContentSize().width + 25);
    EXPECT_EQ(holder.width, male->getContentSize().width + female->getContentSize().width + 25);
    const engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("sex_male.png");
    // A frame is 50 wider than its picture but never counts the picture as less than 150. A
    // picture 120 wide gives 150 + 50 = 200, one 180 wide gives 230.
    EXPECT_EQ(male->getContentSize().width, std::max(150.0f, picture->getContentSize().width) + 50);

    // Drawn for real: the frames stand out from the menu behind.
    const engine::Vec2 point = onFrame(male, 0.2f);
    // The same window point is read twice, with the popup open and after it has closed. Equal
    // colours would mean that the frame was never drawn, however right its sizes are.
    const testsupport::Pixel shown = pixelAfterDraw(static_cast<int>(point.x), static_cast<int>(point.y));
    choice->ClosePopup();
    runFor(0.3f);
    const testsupport::Pixel behind = pixelAfterDraw(static_cast<int>(point.x), static_cast<int>(point.y));
    EXPECT_FALSE(shown == behind);
}

TEST_F(MenuPopupsTest, ATouchOnAFrameChoosesOnceAndBetweenTheFramesNothing)
{
    MainMenuScene* scene = menu();
    ChooseSexPopup* choice = openChoice(scene);
    ASSERT_NE(choice, nullptr);
    // The stored value starts as false, the opposite of what the male frame writes, so the change
    // to true can come only from the tap.
    Profile::GetInstance()->PlayerSex = false;

    const engine::Node* male = choice->GetMaleFrame();
    // The frames stand 25 apart, so 12 past the male frame's right edge is close to the middle of
    // the gap.
    const engine::Vec2 gap = male->convertToWorldSpace(engine::Vec2(male->getContentSize().width + 12, 40));
    tapAt(gap);
    EXPECT_FALSE(choice->WasChosen()) << "between the frames";

    tapAt(onFrame(male, 0.8f)); // on the picture, above the button
    EXPECT_TRUE(choice->WasChosen());
    EXPECT_TRUE(Profile::GetInstance()->PlayerSex);
    // The popup's closing has not been given its own frames yet, so this tap tests that a choice
    // already made shuts out a second one.
    tapAt(onFrame(choice->GetFemaleFrame(), 0.8f));
    EXPECT_TRUE(Profile::GetInstance()->PlayerSex) << "one choice only";
    runFor(0.3f);
    EXPECT_EQ(scene->GetPopupOfType(32), nullptr);
}

TEST_F(MenuPopupsTest, ChoosingFemaleSwitchesTheTextsAndClosingChoosesNothing)
{
    MainMenuScene* scene = menu();
    ChooseSexPopup* choice = openChoice(scene);
    ASSERT_NE(choice, nullptr);
    Profile::GetInstance()->PlayerSex = true;
    choice->ClosePopup();
    EXPECT_FALSE(choice->WasChosen());
    EXPECT_TRUE(Profile::GetInstance()->PlayerSex);
    runFor(0.3f);

    choice = openChoice(scene);
    ASSERT_NE(choice, nullptr);
    LocalisationManager* texts = LocalisationManager::GetInstance();
    // The texts are put into the male form first, to give the later switch something to change.
    // ChooseFemale has to update both the profile and the texts.
    texts->SetPlayerSex(true);
    // The hired worker's words are one of the texts with a form for each.
    EXPECT_EQ(texts->GetString("hired_text"), texts->GetStringMale("hired_text"));
    choice->ChooseFemale();
    EXPECT_FALSE(Profile::GetInstance()->PlayerSex);
    EXPECT_EQ(texts->GetString("hired_text"), texts->GetStringFemale("hired_text"));
    // Both forms must really differ for this key, or the check before it would pass without any
    // switch.
    EXPECT_NE(texts->GetStringFemale("hired_text"), texts->GetStringMale("hired_text"));
    texts->SetPlayerSex(true);
}

TEST_F(MenuPopupsTest, TheLoadingPanelFitsItsTextAndHourglass)
{
    // Made alone: no scene would know of them.
    LoadingPopup* plain = LoadingPopup::create(nullptr, "Loading...", false);
    LoadingPopup* hourglass = LoadingPopup::create(nullptr, "Loading...", true);
    // Two blocks of forty wide letters with one space between them leave a single place to break
    // the line, and together they are too long for one.
    LoadingPopup* wrapped = LoadingPopup::create(nullptr, std::string(40, 'W') + " " + std::string(40, 'W'), false);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(hourglass, nullptr);
    ASSERT_NE(wrapped, nullptr);
    // Both panels hold the same text, so the difference in width is what the hourglass adds, its
    // spacing included.
    const float glass = hourglass->getContentSize().width - plain->getContentSize().width;
    EXPECT_GT(glass, 10.0f) << "10 points and the hourglass wider";
    EXPECT_GE(hourglass->getContentSize().height, plain->getContentSize().height);
    EXPECT_GT(wrapped->getContentSize().height, plain->getContentSize().height) << "a long text wraps at 600";
    // The bound comes to 781, for a text at most 600 wide with the panel's surroundings, and 1
    // more for rounding.
    EXPECT_LE(wrapped->getContentSize().width, 600 + 120 + 60 + 1);
    EXPECT_EQ(labelText(plain->GetContent()), "Loading...");
}

TEST_F(MenuPopupsTest, TheDevelopersMessageShowsItsAmountsAndRunsItsActionOnOk)
{
    MainMenuScene* scene = menu();
    int ran = 0;
    // The action counts into a local variable by reference, so the message must be done with it
    // before the test returns.
    ASSERT_TRUE(scene->TryToAddPopup(54, new MessageFromDevsData([&ran] { ++ran; }, 10, 500), false));
    runFor(0.3f);
    auto* message = dynamic_cast<MessageFromDevsPopup*>(scene->GetPopupOfType(54));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getContentSize().width, 600);
    EXPECT_EQ(labelText(message->GetRuneTile()), "+10");
    EXPECT_EQ(labelText(message->GetCoinTile()), "+500");
    message->SetInteractive(false);
    EXPECT_FALSE(message->GetMenu()->isEnabled());
    message->SetInteractive(true);
    message->OkCallback();
    // The second OK comes before any frame has run, while the popup is still closing. The action
    // must not run again, since in the menu it is what hands out the gift.
    message->OkCallback();
    EXPECT_EQ(ran, 1) << "one gift per closing";
    runFor(0.3f);
    EXPECT_EQ(scene->GetPopupOfType(54), nullptr);
}

// The welcome's words stand just above its tiles in every offered language, with no empty
// middle, and the popup fits a 1136 x 640 window.
TEST_F(MenuPopupsTest, TheDevelopersMessageHoldsItsWordsAndTilesWithoutAnEmptyMiddle)
{
    MainMenuScene* scene = menu();
    LocalisationManager* texts = LocalisationManager::GetInstance();
    ASSERT_NE(texts, nullptr);
    // Gives a node's lower left and upper right corners in the world, so nodes under different
    // parents can be compared directly.
    const auto box = [](const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 low = node->convertToWorldSpace(engine::Vec2(0, 0));
        const engine::Vec2 high = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
        return std::make_pair(low, high);
    };
    for (int language : {kLanguageEnglish, kLanguageGerman, kLanguageFrench, kLanguagePolish, kLanguageRussian})
    {
        SCOPED_TRACE(language);
        texts->SetLanguage(language);
        ASSERT_TRUE(scene->TryToAddPopup(54, new MessageFromDevsData([] {}, 10, 500), false));
        runFor(0.3f);
        auto* message = dynamic_cast<MessageFromDevsPopup*>(scene->GetPopupOfType(54));
        ASSERT_NE(message, nullptr);
        ASSERT_NE(message->GetBody(), nullptr);
        EXPECT_LE(message->getContentSize().height, MessageFromDevsPopup::kHeight);
        EXPECT_LT(message->getContentSize().height, MessageFromDevsPopup::kHeight)
            << "the welcome is no longer than the popup's full height needs";
        // The tile's picture is its first child; its label hangs below it.
        const engine::Node* tilePicture = message->GetRuneTile()->getChildren().at(0);
        const float wordsBottom = box(message->GetBody()).first.y;
        const float tilesTop = box(tilePicture).second.y;
        // The gap runs from the bottom of the words to the top of the tile's picture. With the
        // words ending at 330 and the picture at 315 it is 15: at least 10, so nothing overlaps,
        // and within kTextToTiles + 10, so no hole opens.
        EXPECT_GE(wordsBottom - tilesTop, 10.0f) << "the words clear the tiles";
        EXPECT_LE(wordsBottom - tilesTop, MessageFromDevsPopup::kTextToTiles + 10.0f) << "nothing empty between them";
        const auto popup = box(message);
        EXPECT_LE(popup.second.y - popup.first.y, 600.0f) << "room to spare in a 640 high window";
        // The message is closed before the next language, so that each pass builds a new popup
        // from the texts of its own language.
        message->OkCallback();
        runFor(0.3f);
    }
    texts->SetLanguage(kLanguageEnglish);
}

TEST_F(MenuPopupsTest, TheMenuOpensTheRealOptionsAndKingdomNamePopupsAndShowsTheNewName)
{
    Profile::GetInstance()->KingdomName = "Ashford";
    MainMenuScene* scene = menu();
    tapAt(worldCentre(scene->GetOptionsItem()));
    runFor(0.3f);
    auto* options = dynamic_cast<OptionsPopup*>(scene->GetPopupOfType(24));
    ASSERT_NE(options, nullptr);
    options->CloseCallback(nullptr);
    runFor(0.3f);
    EXPECT_EQ(scene->GetPopupOfType(24), nullptr);

    tapAt(worldCentre(scene->GetKingdomNameItem()));
    runFor(0.3f);
    auto* name = dynamic_cast<EnterKingdomNamePopup*>(scene->GetPopupOfType(13));
    ASSERT_NE(name, nullptr);
    // The edit box opens with the stored name, which is why the profile is filled before the menu
    // is made.
    EXPECT_EQ(name->GetEditBox()->getText(), "Ashford");
    name->GetEditBox()->setText("Brightmoor");
    // The button carries the new name through the whole chain: the text goes into the profile,
    // popup 13 closes, and the menu then reads the name back onto its ribbon.
    tapAt(worldCentre(name->GetContinueButton()));
    runFor(0.3f);
    EXPECT_EQ(scene->GetPopupOfType(13), nullptr);
    EXPECT_EQ(Profile::GetInstance()->KingdomName, "Brightmoor");
    EXPECT_EQ(scene->GetRibbonLabel()->GetLabel()->getString(), "Brightmoor");
}

TEST_F(MenuPopupsTest, TheStartUpWiringGivesTheMenuTheRealOptionsAndNamePopups)
{
    // The wiring has to be connected before the menu is made and its buttons tapped, as this test
    // is about the popups that the start-up connection supplies.
    GameServicesWiring::Connect();
    MainMenuScene* scene = menu();
    tapAt(worldCentre(scene->GetOptionsItem()));
    runFor(0.3f);
    EXPECT_NE(dynamic_cast<OptionsPopup*>(scene->GetPopupOfType(24)), nullptr);
    // The options have to be gone before the banner is tapped, or the tap would meet the popup and
    // not the name button.
    scene->CloseAllPopups();
    runFor(0.3f);
    tapAt(worldCentre(scene->GetKingdomNameItem()));
    runFor(0.3f);
    EXPECT_NE(dynamic_cast<EnterKingdomNamePopup*>(scene->GetPopupOfType(13)), nullptr);
}

} // namespace
