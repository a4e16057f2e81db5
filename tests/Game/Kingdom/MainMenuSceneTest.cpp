/*
 * Runs the main menu as a live scene and checks what new and returning players see, tap and leave
 * it for. A test usually puts values into the profile, the config or the fakes, calls runMenu,
 * whose second argument is true for a new player, and steps time with runFor before it looks.
 * Layout tests pass hand-made records straight to the menu's drawn-callbacks, so the expected
 * positions can be worked out on paper. Popups go by bare numbers: 13 is the kingdom name, 20 the
 * warning, 24 the options, 32 the gender choice, 35 the log-in and 54 the developers' message.
 * Profile, Settings, Config and LocalisationManager are singletons, so what a test writes there
 * outlasts the menu it ran.
 */
#include "MenuStage.h"

#include "Config/Config.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/LocalisationManager.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventManager.h"
#include "Foundation/MRWEventType.h"
#include "Foundation/SamAnimNode.h"
#include "Foundation/Settings.h"
#include "Popups/ChooseSexPopup.h"
#include "Progress/Profile.h"
#include "Shop/MessageFromDevsPopup.h"
#include "Tutorial/TutorialManager.h"
#include "UI/RibbonLabel.h"

#include "director/Director.h"
#include "events/EventKeyboard.h"
#include "data/FileUtils.h"
#include "scene/ClippingNode.h"
#include "scene/Menu.h"
#include "scene/MenuItemLabel.h"
#include "scene/MenuItemSprite.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "scene/TransitionScene.h"
#include "textures/TextureCache.h"
#include "support/DirectorView.h"
#include "support/FrameDriver.h"
#include "support/RunningScene.h"
#include "text/Label.h"

#include <string>
#include <vector>

namespace {

using SamAnim::SamAnimTransformation;
using Records = std::vector<SamAnimTransformation>;

// The helpers are static because they work on the menu or node handed to them and keep no state in
// the fixture. The stage itself, with its window, fakes and frame stepping, comes from MenuStage.
class MainMenuSceneTest : public MenuStage
{
protected:
    static std::string text(const std::string& key) { return LocalisationManager::GetInstance()->GetString(key); }

    // Runs frames until the menu animation plays `section`, at most `seconds`.
    static bool waitForSection(MainMenuScene* menu, const std::string& section, float seconds)
    {
        // The section is looked at before time moves, so a menu already in it returns without
        // running a frame. Ten seconds means about a hundred steps of 0.1 s.
        for (float waited = 0; waited < seconds; waited += 0.1f)
        {
            if (menu->GetMenuAnimation()->GetCurrentSectionName() == section)
                return true;
            runFor(0.1f);
        }
        // The last step may be the one that reaches the section, and the loop ends without looking
        // again, so the answer is taken once more here.
        return menu->GetMenuAnimation()->GetCurrentSectionName() == section;
    }

    static void expectNear(const engine::Vec2& actual, const engine::Vec2& expected)
    {
        // World positions pass through float matrices, so exact equality would be too strict. A
        // hundredth of a point is far below anything visible.
        EXPECT_NEAR(actual.x, expected.x, 0.01f);
        EXPECT_NEAR(actual.y, expected.y, 0.01f);
    }

    static engine::Vec2 world(const engine::Node* node)
    {
        // A node's position is given in its parent's space, so the parent has to convert it. The
        // node must therefore already hang under a parent.
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    // The menu animation's lower-left corner in the world.
    static engine::Vec2 animationOrigin(MainMenuScene* menu)
    {
        const SamAnim::SamAnimNode* animation = menu->GetMenuAnimation();
        return animation->convertToWorldSpace(engine::Vec2(0, 0));
    }
};

TEST_F(MainMenuSceneTest, NewAndReturningPlayersSeeTheirOwnMenu)
{
    struct Case
    {
        bool fresh;
        std::string start;
        std::string ribbon;
        const char* first;
        const char* loop;
        bool level;
        int developersMessages;
    };
    // The two rows differ in their texts, in the pair of animation sections they play and in
    // whether the developers' message opens.
    const Case cases[] = {
        {true, text("mm_start"), text("mm_welcome"), "01", "02", true, 1},
        {false, text("_continue"), "Ashford", "04", "05", true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fresh ? "new player" : "returning player");
        // The profile is filled before the menu is made, and the same way for both players. A new
        // player must still read the welcome text on the ribbon, which shows that the stored name
        // is passed over for them.
        Profile::GetInstance()->Level = 7;
        Profile::GetInstance()->KingdomName = "Ashford";
        menusupport::RecordingMainMenuScene* menu = runMenu(false, c.fresh);
        EXPECT_EQ(menu->GetStartLabel()->getString(), c.start);
        EXPECT_EQ(menu->GetOptionsLabel()->getString(), text("mm_options"));
        EXPECT_EQ(menu->GetRibbonLabel()->GetLabel()->getString(), c.ribbon);
        EXPECT_EQ(menu->GetMenuAnimation()->GetCurrentSectionName(), c.first);
        // The first section has to hand over to the second within ten seconds. The check half a
        // second later shows that the menu stays in the second one instead of moving on.
        EXPECT_TRUE(waitForSection(menu, c.loop, 10.0f));
        runFor(0.5f);
        EXPECT_EQ(menu->GetMenuAnimation()->GetCurrentSectionName(), c.loop) << "the second section loops";
        EXPECT_EQ(menu->GetLevelLabel()->isVisible(), c.level);
        EXPECT_EQ(menu->GetLevelLabel()->getString(), "LVL 7");
        EXPECT_EQ(menu->count(54), c.developersMessages);
        if (c.developersMessages > 0)
        {
            // Looking at the last request is enough here only because the message is the latest
            // popup the menu asked for. Not queued means it was asked for at once, not lined up
            // behind others.
            EXPECT_FALSE(menu->requests.back().queued);
            auto* message = dynamic_cast<marrowick::korvalle::popups::MessageFromDevsPopup*>(menu->GetPopupOfType(54));
            ASSERT_NE(message, nullptr);
        }
    }
}

TEST_F(MainMenuSceneTest, TheReturningPlayersMenuIsDrawnOverTheSkyWithTheKingdomOnTheBanner)
{
    Profile::GetInstance()->KingdomName = "Ashford";
    MainMenuScene* menu = runMenu(false, false);
    runFor(3.0f);
    // No part of the window stays black: the top edge is the sky.
    const testsupport::Pixel sky = pixelAfterDraw(10, kHeight - 10);
    EXPECT_GT(sky.b, 200);
    EXPECT_LT(sky.r, sky.b);
    // The name is drawn in white on the banner.
    const engine::Vec3 seam = menu->GetRibbonLabel()->GetQuad(RibbonLabel::kLeftQuad).tr.position;
    const engine::Vec2 banner = animationOrigin(menu) + engine::Vec2(seam.x, seam.y);
    int white = 0;
    // Every second pixel is read in a box 120 wide and 70 high that hangs below the seam's top,
    // which makes 60 x 35 = 2100 samples. More than 20 must be white, a low bar that thin letters
    // can pass.
    for (int x = static_cast<int>(banner.x) - 60; x < static_cast<int>(banner.x) + 60; x += 2)
        for (int y = static_cast<int>(banner.y) - 70; y < static_cast<int>(banner.y); y += 2)
        {
            const testsupport::Pixel p = support::viewPixel(_view, x, y);
            white += p.r > 230 && p.g > 230 && p.b > 230 ? 1 : 0;
        }
    EXPECT_GT(white, 20);
}

// The castle's middle board, which says and does nothing, is not drawn; the two item boards are.
TEST_F(MainMenuSceneTest, TheCastleShowsNoBlankBoardBetweenTheItems)
{
    MainMenuScene* menu = runMenu(false, false);
    runFor(3.0f);
    const SamAnim::SamAnimNode* animation = menu->GetMenuAnimation();
    // Counts brown samples around one point of the animation's picture. The y is measured down
    // from the top of a picture 768 high, so 470 becomes 768 - 470 = 298 in the animation's upward
    // axis. Seven columns by five rows give at most 35 hits.
    const auto boardBrown = [this, animation](float x, float yFromTop) {
        const engine::Vec2 at = animation->convertToWorldSpace(engine::Vec2(x, 768 - yFromTop));
        int brown = 0;
        for (int dx = -12; dx <= 12; dx += 4)
            for (int dy = -6; dy <= 6; dy += 3)
            {
                const testsupport::Pixel p = pixelAfterDraw(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
                // Brown means red clearly over green, green over blue, and not too bright. A pixel
                // of 150, 100, 60 counts, since 150 > 125, 100 > 75 and 150 < 190; a grey or blue
                // one fails the first comparison.
                brown += p.r > p.g + 25 && p.g > p.b + 15 && p.r < 190 ? 1 : 0;
            }
        return brown;
    };
    // The zero would prove little if the colour rule matched nothing at all. The options board
    // below, measured with the same rule, shows that it does recognise a drawn board.
    EXPECT_EQ(boardBrown(512, 470), 0) << "the middle board";
    // The options board, beside its word.
    EXPECT_GT(boardBrown(320, 360), 10);
}

TEST_F(MainMenuSceneTest, TheDevelopersMessageGrantsTheGiftThroughItsOkAndTheBackKeyOnly)
{
    enum class Close { Ok, BackKey, WithoutTheCallback };
    for (const Close close : {Close::Ok, Close::BackKey, Close::WithoutTheCallback})
    {
        SCOPED_TRACE(close == Close::Ok ? "OK" : close == Close::BackKey ? "the back key" : "closed without the callback");
        // The back key closes the message as its OK does: closing it any other way lost the gift for good.
        const bool gift = close != Close::WithoutTheCallback;
        Profile* profile = Profile::GetInstance();
        // The start amounts are small and not zero, so an added gift can be told from an
        // overwritten value: 3 + 10 runes gives 13 and 40 + 500 gold gives 540. They are set again
        // on each pass, because the pass before may have added to them.
        profile->Runes = 3;
        profile->Gold = 40;
        // The record of calls has to be empty before the menu starts. Otherwise the notifications
        // call of an earlier pass would spoil both the emptiness check and the count at the end.
        _stages->calls.clear();
        MainMenuScene* menu = runMenu(false, true);
        runFor(0.3f);
        auto* message = dynamic_cast<marrowick::korvalle::popups::MessageFromDevsPopup*>(menu->GetPopupOfType(54));
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(_stages->calls.empty()) << "a new player's notifications wait for the message";
        if (close == Close::Ok)
            message->OkCallback();
        else if (close == Close::BackKey)
            menu->OnKeyReleased(engine::EventKeyboard::KeyCode::KEY_BACK, nullptr);
        else
            menu->ClosePopupOfType(54);
        // Closing is given a few frames before the popup is looked up. The gift and the
        // notifications hang on the message's callback, so closing by type must leave both
        // untouched.
        runFor(0.3f);
        EXPECT_EQ(menu->GetPopupOfType(54), nullptr);
        EXPECT_EQ(profile->Runes, gift ? 13 : 3);
        EXPECT_EQ(profile->Gold, gift ? 540 : 40);
        EXPECT_EQ(_stages->count("notifications"), gift ? 1 : 0);
    }
}

TEST_F(MainMenuSceneTest, BothItemsTakeOneScaleSoThatTheWiderFits152Points)
{
    struct Case
    {
        float start;
        float options;
        float scale;
    };
    // The expected scale is 152 divided by the wider text and never above 1, so short texts are
    // not blown up. With 304 and 608 the wider one decides: 152 / 608 = 0.25. The swapped pair 304
    // and 100 shows that the order of the arguments does not matter.
    for (const Case& c : {Case{100, 120, 1.0f}, Case{152, 152, 1.0f}, Case{304, 100, 0.5f}, Case{100, 304, 0.5f},
                          Case{304, 608, 0.25f}})
        EXPECT_FLOAT_EQ(MainMenuScene::ItemScaleFor(c.start, c.options), c.scale) << c.start << " " << c.options;

    MainMenuScene* menu = runMenu(false, false);
    // The sixty letters are only a marker. refreshTexts has to replace them with the localised
    // text before it scales, and both items must then end with one common scale.
    menu->GetStartLabel()->setString(std::string(60, 'W'));
    menu->refreshTexts();
    EXPECT_EQ(menu->GetStartLabel()->getString(), text("_continue")) << "the texts are set again";
    EXPECT_FLOAT_EQ(menu->GetStartItem()->getScale(), menu->GetOptionsItem()->getScale());
}

TEST_F(MainMenuSceneTest, TheBannerCarriesTheClipEdgeTheRibbonAndTheNameButton)
{
    MainMenuScene* menu = runMenu(false, false);
    const engine::Size half(150, 100);
    // The left half as drawn and the right one mirrored, the seam at x = 300.
    const Records banner = {drawnAt(engine::Vec2(150, 600), half), drawnAt(engine::Vec2(450, 610), half, true)};
    menu->OnBannerDrawn(&banner);

    const engine::Vec2 origin = animationOrigin(menu);
    const engine::ClippingNode* clip = menu->GetButtonsClip();
    const engine::Node* stencil = clip->getStencil();
    // The clip's top edge is the stencil's full height, taken to the world. It has to sit at the
    // left half's y of 600, so that the buttons are cut off along the banner's lower edge.
    const float clipTop = clip->convertToWorldSpace(engine::Vec2(0, stencil->getContentSize().height)).y;
    EXPECT_NEAR(clipTop, origin.y + 600, 0.01f);

    const RibbonLabel* ribbon = menu->GetRibbonLabel();
    EXPECT_TRUE(ribbon->isVisible());
    const engine::TexturedQuad& left = ribbon->GetQuad(RibbonLabel::kLeftQuad);
    const engine::TexturedQuad& right = ribbon->GetQuad(RibbonLabel::kRightQuad);
    // The ribbon is bent: its outer ends stand 5 above their half's y, so 600 gives 605 on the
    // left and 610 gives 615 on the right. At the seam both quads use the left half's 600, or a
    // step would show between them. Each quad is 100 high, the height of a half.
    expectNear(engine::Vec2(left.bl.position.x, left.bl.position.y), engine::Vec2(150, 605));
    expectNear(engine::Vec2(left.tl.position.x, left.tl.position.y), engine::Vec2(150, 705));
    expectNear(engine::Vec2(left.br.position.x, left.br.position.y), engine::Vec2(300, 600));
    expectNear(engine::Vec2(left.tr.position.x, left.tr.position.y), engine::Vec2(300, 700));
    expectNear(engine::Vec2(right.bl.position.x, right.bl.position.y), engine::Vec2(300, 600));
    expectNear(engine::Vec2(right.br.position.x, right.br.position.y), engine::Vec2(450, 615));
    expectNear(engine::Vec2(right.tr.position.x, right.tr.position.y), engine::Vec2(450, 715));

    // The name button's x is built from the left half alone: its edge 150, half its width 75, and
    // 60 more, which gives 285. Its y is the half's own 600.
    expectNear(world(menu->GetKingdomNameItem()), origin + engine::Vec2(150 + 75 + 60, 600));
    EXPECT_TRUE(menu->GetKingdomNameItem()->isVisible());

    menu->OnBannerDrawn(nullptr);
    EXPECT_FALSE(ribbon->isVisible()) << "an undrawn banner hides its ribbon";
    EXPECT_FALSE(menu->GetKingdomNameItem()->isVisible()) << "and its name button, left where no banner is";
}

TEST_F(MainMenuSceneTest, TheItemsFollowTheirSignBoardsAndTheLevelItsPlate)
{
    MainMenuScene* menu = runMenu(false, false);
    const engine::Size board(94, 73);
    // Three boards are passed, as the castle has three, but the items use the first and the last.
    // The last is 10 higher, so an item bound to the wrong board shows up in both axes.
    const Records boards = {drawnAt(engine::Vec2(100, 200), board), drawnAt(engine::Vec2(300, 200), board),
                            drawnAt(engine::Vec2(500, 210), board)};
    menu->OnSignBoardsDrawn(&boards);
    const engine::Vec2 origin = animationOrigin(menu);
    // An item sits at the middle of its board. For the options that is 100 + 94 / 2 = 147 and 200
    // + 73 / 2 = 236.5; for the start item it is 500 + 47 = 547 and 210 + 36.5 = 246.5.
    expectNear(world(menu->GetOptionsItem()), origin + engine::Vec2(147, 236.5f));
    expectNear(world(menu->GetStartItem()), origin + engine::Vec2(547, 246.5f));
    EXPECT_TRUE(menu->GetOptionsItem()->isVisible());
    EXPECT_TRUE(menu->GetStartItem()->isVisible());

    const Records plate = {drawnAt(engine::Vec2(400, 100), engine::Size(113, 80))};
    menu->OnLevelPlateDrawn(&plate);
    // The level is centred across the plate, 400 + 113 / 2 = 456.5, but set above its middle: 50.4
    // over the lower edge, which is 0.63 of the height of 80.
    expectNear(world(menu->GetLevelLabel()), origin + engine::Vec2(456.5f, 150.4f));
    EXPECT_TRUE(menu->GetLevelLabel()->isVisible());

    // A null record list stands for a part that was not drawn in this frame. What rides on that
    // part must hide, or it would float where the part was last seen.
    menu->OnSignBoardsDrawn(nullptr);
    menu->OnLevelPlateDrawn(nullptr);
    EXPECT_FALSE(menu->GetOptionsItem()->isVisible());
    EXPECT_FALSE(menu->GetStartItem()->isVisible());
    EXPECT_FALSE(menu->GetLevelLabel()->isVisible());
}

TEST_F(MainMenuSceneTest, TheBannerOpensTheKingdomNameOnlyForAReturningPlayerOutsideTheIntro)
{
    struct Case
    {
        const char* name;
        bool fresh;
        bool intro;
        int opened;
    };
    for (const Case& c : {Case{"returning", false, false, 1}, Case{"new", true, false, 0},
                          Case{"during the intro", true, true, 0}})
    {
        SCOPED_TRACE(c.name);
        menusupport::RecordingMainMenuScene* menu = runMenu(false, c.fresh);
        runFor(1.0f);
        // A new player's menu opens with the developers' message over it. It has to be gone before
        // the tap, so that an unopened name popup is the menu's own refusal and not a tap caught
        // by the message.
        menu->CloseAllPopups();
        runFor(0.3f);
        if (c.intro)
            menu->startPlayingIntro();
        tapAt(worldCentre(menu->GetKingdomNameItem()));
        EXPECT_EQ(menu->count(13), c.opened);
    }
}

TEST_F(MainMenuSceneTest, StartForAReturningPlayerFadesTheCloudsThenLeaves)
{
    MainMenuScene* menu = runMenu(false, false);
    runFor(1.0f);
    menu->onStartClicked();
    // Both menus are switched off at once, so a second tap cannot start the leaving again while
    // the clouds fade.
    EXPECT_FALSE(menu->GetMainMenu()->isEnabled());
    EXPECT_FALSE(menu->GetKingdomNameMenu()->isEnabled());
    EXPECT_EQ(_sounds->plays(4), 1);
    ASSERT_NE(menu->GetMenuAnimation(), nullptr);
    EXPECT_EQ(menu->GetMenuAnimation()->GetCurrentSectionName(), "06");
    // A quarter of a second in, the clouds must be part of the way through their fade. The next
    // scene must not have been built yet, since building it now would show through them.
    runFor(0.25f);
    const int opacity = menu->GetCloudsBackground()->getOpacity();
    EXPECT_GT(opacity, 0);
    EXPECT_LT(opacity, 255);
    EXPECT_TRUE(_factories->built.empty());
    runFor(0.35f);
    // The director's own frames take the menu away under the clouds and build the kingdom map.
    // The clouds wait for the game's sheets, which a loaded machine decodes later, but never
    // longer than their bound of ten seconds of frames.
    testsupport::FrameDriver driver;
    driver.step(120);
    // The loop ends as soon as something is built and gives up after 660 frames. That is eleven
    // seconds at 60 frames a second, one more than the bound, so a late build still counts and a
    // missing one cannot hang the run.
    for (int frame = 0; frame < 11 * 60 && _factories->built.empty(); ++frame)
        driver.step(1);
    ASSERT_EQ(_factories->built.size(), 1u);
    EXPECT_EQ(_factories->built[0].factory, "kingdom");
}

TEST_F(MainMenuSceneTest, StartForANewPlayerAsksForTheGenderFirst)
{
    menusupport::RecordingMainMenuScene* menu = runMenu(false, true);
    runFor(0.5f);
    menu->CloseAllPopups();
    runFor(0.3f);
    menu->onStartClicked();
    // The count is asserted first because back() on an empty list of requests is undefined. The
    // silent sound 4 at the end shows that the game has not been started yet.
    ASSERT_EQ(menu->count(32), 1);
    EXPECT_FALSE(menu->requests.back().queued);
    EXPECT_NE(dynamic_cast<ChooseSexPopup*>(menu->GetPopupOfType(32)), nullptr);
    EXPECT_EQ(_sounds->plays(4), 0);
}

TEST_F(MainMenuSceneTest, ThePopupsClosingOverTheMenu)
{
    Profile::GetInstance()->KingdomName = "Ashford";
    menusupport::RecordingMainMenuScene* menu = runMenu(false, false);
    runFor(0.5f);

    // 13: the new name on the ribbon, the side buttons back.
    menu->TryToAddPopup(13, nullptr, false);
    runFor(0.3f);
    EXPECT_FALSE(menu->GetSideMenu()->isEnabled());
    // The name changes while the popup is open, so the ribbon can show the new one only if the
    // menu reads the profile again when popup 13 closes.
    Profile::GetInstance()->KingdomName = "Brightmoor";
    menu->ClosePopupOfType(13);
    runFor(0.2f);
    EXPECT_EQ(menu->GetRibbonLabel()->GetLabel()->getString(), "Brightmoor");
    EXPECT_TRUE(menu->GetSideMenu()->isEnabled());

    // 20 and 35 bring the side buttons back only when they were the last open popup.
    for (KVPopupType type : {20, 35})
    {
        // Each type is closed twice: first with the options still open, when the side buttons must
        // stay off, then as the only popup, when they must come back. The frames in between let a
        // popup finish opening or closing before the next step.
        menu->TryToAddPopup(24, nullptr, false);
        menu->TryToAddPopup(type, nullptr, false);
        runFor(0.3f);
        menu->ClosePopupOfType(type);
        runFor(0.2f);
        EXPECT_FALSE(menu->GetSideMenu()->isEnabled()) << type;
        menu->ClosePopupOfType(24);
        runFor(0.2f);
        menu->TryToAddPopup(type, nullptr, false);
        runFor(0.3f);
        menu->ClosePopupOfType(type);
        runFor(0.2f);
        EXPECT_TRUE(menu->GetSideMenu()->isEnabled()) << type;
    }

    // 24: the texts follow a language changed in the options.
    menu->TryToAddPopup(24, nullptr, false);
    runFor(0.3f);
    LocalisationManager* texts = LocalisationManager::GetInstance();
    const std::string before = menu->GetOptionsLabel()->getString();
    // The next language whose word differs, so that the refresh shows.
    const int first = texts->GetCurrentLanguage();
    // The language is moved on before the test is made, because at the start the current one
    // equals the first and a plain while would stop at once. Coming round to the first again ends
    // the search when no other language has a different word.
    do
        texts->SetLanguage(texts->GetNextEnabledLanguage());
    while (texts->GetString("mm_options") == before && texts->GetCurrentLanguage() != first);
    menu->ClosePopupOfType(24);
    runFor(0.2f);
    EXPECT_EQ(menu->GetOptionsLabel()->getString(), texts->GetString("mm_options"));
    EXPECT_NE(menu->GetOptionsLabel()->getString(), before);
    EXPECT_TRUE(menu->GetSideMenu()->isEnabled());
}

TEST_F(MainMenuSceneTest, TheGenderPopupClosingStartsTheIntroOnlyWhenAChoiceWasMade)
{
    for (const bool chosen : {true, false})
    {
        SCOPED_TRACE(chosen ? "chosen" : "closed");
        MainMenuScene* menu = runMenu(false, true);
        runFor(0.5f);
        menu->CloseAllPopups();
        runFor(0.3f);
        menu->onStartClicked();
        runFor(0.3f);
        auto* choice = dynamic_cast<ChooseSexPopup*>(menu->GetPopupOfType(32));
        ASSERT_NE(choice, nullptr);
        if (chosen)
            choice->ChooseFemale();
        else
            choice->ClosePopup();
        runFor(0.2f);
        // The menu learns of the choice only when the popup closes. A choice leads to the intro
        // with the side buttons off, while a plain close must put the menu back as it was.
        EXPECT_EQ(menu->GetState(), chosen ? MainMenuScene::State::PlayingIntro : MainMenuScene::State::DisplayingMenu);
        EXPECT_EQ(menu->GetSideMenu()->isEnabled(), !chosen);
        EXPECT_EQ(menu->IsIntroRunning(), chosen);
    }
}

TEST_F(MainMenuSceneTest, TheGameServiceButtonFollowsTheServiceAndKeepsItsOpacity)
{
    MainMenuScene* menu = runMenu(false, false);
    EXPECT_EQ(menu->GetGameServiceItem(), nullptr) << "made only on the sign-out event";
    sendEvent(new MRWEvent("", kMRWEventPlayGamesDeauthenticated));
    ASSERT_NE(menu->GetGameServiceItem(), nullptr);
    // An unusual opacity and a tag are put on the present button before the event comes again. The
    // new button must lack the tag, which proves it was made afresh, yet carry the opacity over,
    // so that a rebuild in mid-fade does not flash.
    menu->GetGameServiceItem()->setOpacity(77);
    menu->GetGameServiceItem()->setTag(5); // marks the old button
    sendEvent(new MRWEvent("", kMRWEventPlayGamesDeauthenticated));
    ASSERT_NE(menu->GetGameServiceItem(), nullptr);
    EXPECT_NE(menu->GetGameServiceItem()->getTag(), 5);
    EXPECT_EQ(menu->GetGameServiceItem()->getOpacity(), 77);
    // One child means the old button was taken out and not left beneath the new one. The box
    // checks hold the button 35 points from the right and lower edges of the window.
    EXPECT_EQ(menu->GetSideMenu()->getChildrenCount(), 1u);
    const engine::Rect box = menu->GetGameServiceItem()->getBoundingBox();
    EXPECT_NEAR(box.getMaxX(), kWidth - 35, 0.5f);
    EXPECT_NEAR(box.getMinY(), 35, 0.5f);

    // Here the games service is never there: a tap does nothing.
    menu->onGPGSClicked();
    EXPECT_EQ(_social->leaderboardsShown, 0);
    EXPECT_EQ(static_cast<menusupport::RecordingMainMenuScene*>(menu)->count(35), 0);

    // With no service of any kind to offer, the same event must take the button away and leave the
    // side menu empty.
    _social->anyServiceAvailable = false;
    sendEvent(new MRWEvent("", kMRWEventPlayGamesDeauthenticated));
    EXPECT_EQ(menu->GetGameServiceItem(), nullptr);
    EXPECT_EQ(menu->GetSideMenu()->getChildrenCount(), 0u);
}

TEST_F(MainMenuSceneTest, AFailedGameServiceLogInIsReportedAndTheButtonComesBack)
{
    _social->playGamesAvailable = true;
    menusupport::RecordingMainMenuScene* menu = runMenu(false, false);
    runFor(0.3f);
    sendEvent(new MRWEvent("", kMRWEventPlayGamesDeauthenticated));
    menu->onGPGSClicked();
    ASSERT_EQ(menu->count(35), 1);
    EXPECT_TRUE(menu->requests.back().queued);
    menusupport::FakeMenuPopup* login = _popups->last(35);
    ASSERT_NE(login, nullptr);
    runFor(0.3f);
    // The fake popup reports the failed log-in by hand. The menu answers with a warning, and
    // accepting that warning is what makes the button again, so the tag is set in between to tell
    // the old button from the new.
    login->loggedIn(false);
    menusupport::FakeMenuPopup* warning = _popups->last(20);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->header, text("sq_warning"));
    EXPECT_EQ(warning->text, text("gpgs_login_failed"));
    runFor(0.3f);
    menu->GetGameServiceItem()->setTag(5);
    warning->yes();
    ASSERT_NE(menu->GetGameServiceItem(), nullptr);
    EXPECT_NE(menu->GetGameServiceItem()->getTag(), 5) << "made again";
    runFor(0.3f);
    EXPECT_EQ(menu->GetPopupOfType(20), nullptr);

    // Once logged in, the same button skips the log-in popup and goes straight to the
    // leaderboards.
    _social->loggedIn = true;
    menu->onGPGSClicked();
    EXPECT_EQ(_social->leaderboardsShown, 1);
}

TEST_F(MainMenuSceneTest, ALogInWithoutACloudContainerLeavesTheStorageForTheNextStart)
{
    _social->playGamesAvailable = true;
    menusupport::RecordingMainMenuScene* menu = runMenu(false, false);
    runFor(0.3f);
    sendEvent(new MRWEvent("", kMRWEventPlayGamesDeauthenticated));
    menu->onGPGSClicked();
    menusupport::FakeMenuPopup* login = _popups->last(35);
    ASSERT_NE(login, nullptr);
    runFor(0.3f);
    // A storage other than the expected one is selected beforehand, so the 0 found below must have
    // been written by the log-in. The message is left pending, the menu stays the running scene
    // and no transition is begun.
    Settings::GetInstance()->meSelectedSaveStorage = 1;
    _social->loggedIn = true;
    login->loggedIn(true); // the switch would stop the game without a container
    runFor(0.3f);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menu);
    EXPECT_EQ(Settings::GetInstance()->meSelectedSaveStorage, 0);
    EXPECT_TRUE(Settings::GetInstance()->mbCloudLoginMessagePending);
    EXPECT_FALSE(CloudSaveManager::GetInstance()->isSceneTransitionTransactionInProgress());
}

TEST_F(MainMenuSceneTest, SnowFallsExactlyWithTheWinterFlag)
{
    for (const bool winter : {true, false})
    {
        // The flag is set before the menu is made. The particle system exists in both seasons and
        // only its visibility differs, so the pointer is checked first and the flag after it.
        Config::GetInstance()->mbWinterTheme = winter;
        MainMenuScene* menu = runMenu(false, false);
        ASSERT_NE(menu->GetSnowParticle(), nullptr);
        EXPECT_EQ(menu->GetSnowParticle()->isVisible(), winter);
    }
    Config::GetInstance()->mbWinterTheme = false;
}

TEST_F(MainMenuSceneTest, TheBackKeyClosesAClosableTopPopupAndOtherwiseNothing)
{
    MainMenuScene* menu = runMenu(false, false);
    runFor(0.3f);
    menu->TryToAddPopup(24, nullptr, false);
    runFor(0.3f);
    menu->OnKeyReleased(engine::EventKeyboard::KeyCode::KEY_BACK, nullptr);
    runFor(0.2f);
    EXPECT_EQ(menu->GetPopupOfType(24), nullptr);
    // The second press finds no popup to close. The menu must neither leave nor change its state.
    menu->OnKeyReleased(engine::EventKeyboard::KeyCode::KEY_BACK, nullptr);
    runFor(0.2f);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menu);
    EXPECT_EQ(menu->GetState(), MainMenuScene::State::DisplayingMenu);
}

TEST_F(MainMenuSceneTest, EnteringTheMenuResumesNoLessonAndAllowsNoBanners)
{
    ASSERT_FALSE(TutorialManager::GetInstance()->IsStarted());
    MainMenuScene* menu = runMenu(false, false);
    // A lesson asked for over the menu waits for the next village, board or kingdom.
    EXPECT_FALSE(TutorialManager::GetInstance()->IsStarted());
    // The lesson must land in the queue and not start, so the current one stays -1 and the queue
    // holds just 50.
    TutorialManager::GetInstance()->TryToPlayTutorial(menu, 50);
    EXPECT_EQ(TutorialManager::GetInstance()->GetCurrentTutorial(), -1);
    EXPECT_EQ(TutorialManager::GetInstance()->GetQueue(), std::vector<TutorialType>{50});
    EXPECT_FALSE(menu->AreNotificationsAllowed());
    EXPECT_EQ(menu->GetSceneMusicId(), 7);
    EXPECT_EQ(menu->GetSceneType(), 0);
}

// The menu's picture goes with the menu: the animations it played, cached for a later visit,
// held it (4 MB) for the rest of the game. A second visit plays them again.
TEST_F(MainMenuSceneTest, TheMenusPictureGoesWithTheMenuAndComesBackWithTheNext)
{
    engine::TextureCache* textures = engine::Director::getInstance()->getTextureCache();
    const std::string picture = engine::FileUtils::getInstance()->fullPathForFilename("Atlases/Animations_MainMenu.png");
    for (int visit = 0; visit < 2; ++visit)
    {
        MainMenuScene* menu = runMenu(false, false);
        runFor(1.0f);
        ASSERT_NE(menu->GetMenuAnimation(), nullptr);
        EXPECT_TRUE(menu->GetMenuAnimation()->GetHandler().valid) << "visit " << visit;
        engine::Texture2D* texture = textures->getTextureForKey(picture);
        ASSERT_NE(texture, nullptr) << "visit " << visit;
        // The extra reference keeps the texture alive after the cache drops it, so its count can
        // still be read. A count of 1 then means this test is the last holder.
        texture->retain();
        support::runScene(engine::Scene::create());
        // Objects waiting in the autorelease pool still hold their references. Without the drain
        // the count could be above 1 although nothing keeps the picture for good.
        support::drainAutoreleasePool();
        EXPECT_EQ(textures->getTextureForKey(picture), nullptr);
        EXPECT_EQ(texture->getReferenceCount(), 1u) << "visit " << visit << ": something else holds the picture";
        texture->release();
    }
}

} // namespace
