/*
 * Runs the scene seams on a real director whose running scene is a plain one, with the hooks
 * emptied, with them connected, and with the debug menu switched off and on. The first two cases
 * share one set of checks, because a plain scene has to get the same answers whether or not
 * anything is bound. Hook sets, the debug menu and its attaching flag, the director and the GL
 * caches are shared by the whole process. SetUp therefore saves the hooks and the flag before a
 * test changes them, and TearDown dismantles the scene and its view before writing the hooks back.
 */
#include "App/SceneWiring.h"

#include "Debug/DebugMenu.h"
#include "Foundation/MRWEvent.h"
#include "Kingdom/MainMenuScene.h"
#include "Popups/BoardFinishedPopup.h"
#include "Popups/PuzzleToResourceBubble.h"
#include "Tutorial/TutorialManager.h"
#include "UI/DebugOverlay.h"
#include "UI/EntityDescriptionTextField.h"
#include "UI/SceneRoutes.h"
#include "Village/CastleInfoNode.h"

#include "base/AutoreleasePool.h"
#include "base/AutoreleasePoolManager.h"
#include "director/Director.h"
#include "platform/ENEAGLView.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramStateCache.h"
#include "renderer/GLStateCache.h"

#include "support/BareScene.h"
#include "support/DirectorView.h"
#include "support/RunningScene.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A director with a real view running a plain game scene: no board, village or kingdom scene.
// Every seam's hooks are put back as they were.
class SceneWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The copies come before the ASSERT lines below. A failed ASSERT leaves SetUp early, but
        // gtest still runs TearDown, which would otherwise write empty hooks over the real ones.
        _overlay = DebugOverlay::GetHooks();
        _routes = SceneRoutes::GetHooks();
        _tutorial = TutorialManager::GetHooks();
        _field = EntityDescriptionTextField::GetHooks();
        _panel = CastleInfoNode::GetHooks();
        _result = BoardFinishedPopup::GetHooks();
        _bubble = PuzzleToResourceBubble::GetHooks();
        _menu = MainMenuScene::GetHooks();
        _attaching = DebugMenu::IsAttachingToScenes();
        // The cached GL state may describe the context of an earlier test, so it is dropped before
        // a new view is opened, and again at the end of TearDown.
        engine::GL::invalidateStateCache();
        _view = support::openDirectorView(64, 48);
        ASSERT_NE(_view, nullptr);
        _scene = testsupport::BareScene::create();
        ASSERT_NE(_scene, nullptr);
        support::runScene(_scene);
    }
    void TearDown() override
    {
        // The menu goes first, while the scene its root node may hang on is still there.
        DebugMenu::Destroy();
        DebugMenu::SetAttachingToScenes(_attaching);
        // Autoreleased objects are let go while the program caches and the director still exist.
        // The second clear, after the purge, takes whatever the shutdown itself put in the pool.
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::GLProgramStateCache::destroyInstance();
        engine::GLProgramCache::destroyInstance();
        if (engine::Director* director = engine::Director::getInstance())
            director->purgeDirector();
        engine::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
        engine::GL::invalidateStateCache();
        // The view outlives the director that draws into it, and is still null here if SetUp could
        // not open it.
        if (_view != nullptr)
            _view->release();
        DebugOverlay::SetHooks(_overlay);
        SceneRoutes::SetHooks(_routes);
        TutorialManager::SetHooks(_tutorial);
        EntityDescriptionTextField::SetHooks(_field);
        CastleInfoNode::SetHooks(_panel);
        BoardFinishedPopup::SetHooks(_result);
        PuzzleToResourceBubble::SetHooks(_bubble);
        MainMenuScene::SetHooks(_menu);
    }

    // MainMenuScene's hooks are not emptied here, so a test that needs them unbound has to clear
    // them itself, as the binding test does.
    static void unbindAll()
    {
        DebugOverlay::SetHooks({});
        SceneRoutes::SetHooks({});
        TutorialManager::SetHooks({});
        EntityDescriptionTextField::SetHooks({});
        CastleInfoNode::SetHooks({});
        BoardFinishedPopup::SetHooks({});
        PuzzleToResourceBubble::SetHooks({});
    }

    // What the lower floors ask on the plain scene, the same whether bound or not.
    void expectNoUpperScene()
    {
        // Unbound, SceneRoutes has to answer this without a hook; bound, the hook has to turn the
        // plain scene down. Both must end in false.
        EXPECT_FALSE(SceneRoutes::IsVillageScene(_scene));
        // Nobody takes the event: it is deleted, not leaked (the sanitizer run tells).
        SceneRoutes::SendOrQueueVillageEvent(_scene, new MRWEvent("test", 1));
        // The function for the next scene returns null, and the running scene must still be _scene
        // afterwards, so trying to leave a village from a plain scene changes nothing.
        SceneRoutes::LeaveVillage(_scene, [] { return static_cast<engine::Scene*>(nullptr); });
        EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), _scene);

        const TutorialManagerHooks& tutorial = TutorialManager::GetHooks();
        // An empty hook cannot be called, so each is tested first. In the unbound test these
        // blocks are skipped, and in the bound one they run, which lets both tests share this
        // method.
        if (tutorial.asVillageScene)
        {
            EXPECT_EQ(tutorial.asVillageScene(_scene), nullptr);
        }
        if (tutorial.asBoardScene)
        {
            EXPECT_EQ(tutorial.asBoardScene(_scene), nullptr);
        }
        if (tutorial.asKingdomScene)
        {
            EXPECT_EQ(tutorial.asKingdomScene(_scene), nullptr);
        }
        if (tutorial.hasPortalIcon)
        {
            // Null is what the cast hooks above give for this scene, so the icon hooks have to
            // accept it and answer false.
            EXPECT_FALSE(tutorial.hasPortalIcon(nullptr));
        }
        if (tutorial.hasLeaderboardsIcon)
        {
            EXPECT_FALSE(tutorial.hasLeaderboardsIcon(nullptr));
        }
        // The popup hooks take whatever the scene's top popup is: none answers as none.
        if (tutorial.isAlmanac)
        {
            // Testing isAlmanac stands for the whole group, as the other popup hooks used here are
            // expected to be bound along with it. The binding test checks each of them by name
            // before it calls this method.
            EXPECT_FALSE(tutorial.isAlmanac(nullptr));
            EXPECT_FALSE(tutorial.isMinePopup(nullptr));
            EXPECT_FALSE(tutorial.hasMinePopupEntered(nullptr));
            // With no popup the mode reads as -1, while an amount reads as plain 0.
            EXPECT_EQ(tutorial.getShopMode(nullptr), -1);
            EXPECT_EQ(tutorial.getMineResourceAmount(nullptr, 2), 0);
            // These calls return nothing to compare, so what is checked is that they come back
            // when there is no popup to act on.
            tutorial.suggestInAlmanac(nullptr, AlmanacHint::Remove, 0);
            tutorial.setMineResourceAmount(nullptr, 2, 1);
            tutorial.suggestUsingMineResources(nullptr);
            tutorial.suggestUsingMineRunes(nullptr);
        }

        if (EntityDescriptionTextField::GetHooks().getRunningKingdomTaxInterval)
        {
            // An empty optional keeps "no kingdom scene is running" apart from an interval that is
            // really 0. The tax amount below follows the same rule.
            EXPECT_FALSE(EntityDescriptionTextField::GetHooks().getRunningKingdomTaxInterval().has_value());
        }
        if (CastleInfoNode::GetHooks().getRunningKingdomTaxAmount)
        {
            EXPECT_FALSE(CastleInfoNode::GetHooks().getRunningKingdomTaxAmount().has_value());
        }
        if (PuzzleToResourceBubble::GetHooks().getRunningBoard)
        {
            EXPECT_EQ(PuzzleToResourceBubble::GetHooks().getRunningBoard(), nullptr);
        }
        // The result popup is made only on a board scene.
        EXPECT_EQ(BoardFinishedPopup::create(_scene, nullptr, 0, false), nullptr);
    }

    DebugOverlayHooks _overlay;
    SceneRoutesHooks _routes;
    TutorialManagerHooks _tutorial;
    EntityDescriptionTextField::Hooks _field;
    CastleInfoNode::Hooks _panel;
    BoardFinishedPopup::Hooks _result;
    PuzzleToResourceBubble::Hooks _bubble;
    MainMenuSceneHooks _menu;
    // The flag as it stood before the test. The debug menu test sets it both ways, and TearDown
    // puts this value back.
    bool _attaching = true;
    engine::ENEAGLView* _view = nullptr;
    // Borrowed: the fixture does not release it as it does _view, so it must not be used once
    // TearDown has purged the director.
    KVScene* _scene = nullptr;
};

TEST_F(SceneWiringTest, UnboundNoMenuIsMadeAndNoSceneIsOfAnUpperKind)
{
    unbindAll();
    // The count is taken beforehand, so the check holds whatever children a plain scene is created
    // with.
    const ssize_t children = _scene->getChildrenCount();
    DebugOverlay::AttachToScene(_scene);
    EXPECT_EQ(_scene->getChildrenCount(), children);
    EXPECT_EQ(DebugOverlay::GetRootNode(), nullptr);

    // Without hooks there is nothing to build the scenes, so null comes back whatever the
    // arguments are, and a caller has to be ready for it.
    EXPECT_EQ(SceneRoutes::CreateBoardScene(1, -1, nullptr), nullptr);
    EXPECT_EQ(SceneRoutes::CreateVillageScene(nullptr, 0, -1, nullptr), nullptr);
    EXPECT_EQ(SceneRoutes::CreateKingdomScene(), nullptr);
    expectNoUpperScene();
}

TEST_F(SceneWiringTest, ConnectBindsEveryHookOfTheSeams)
{
    // Everything is emptied first, so a hook found bound below was bound by this Connect and not
    // by an earlier test or at start-up.
    unbindAll();
    MainMenuScene::SetHooks({});
    SceneWiring::Connect();
    const SceneRoutesHooks& routes = SceneRoutes::GetHooks();
    const TutorialManagerHooks& tutorial = TutorialManager::GetHooks();
    const BoardFinishedPopup::Hooks& result = BoardFinishedPopup::GetHooks();
    const MainMenuSceneHooks& menu = MainMenuScene::GetHooks();
    // Pairing each hook's state with its name lets the loop say which one is unbound. The table is
    // written by hand and nothing compares it with the hook structs, so a hook added to a seam
    // goes unchecked until it gets a row here.
    const std::vector<std::pair<std::string, bool>> bound = {
        {"DebugOverlay.attachToScene", static_cast<bool>(DebugOverlay::GetHooks().attachToScene)},
        {"DebugOverlay.getRootNode", static_cast<bool>(DebugOverlay::GetHooks().getRootNode)},
        {"SceneRoutes.createBoardScene", static_cast<bool>(routes.createBoardScene)},
        {"SceneRoutes.createVillageScene", static_cast<bool>(routes.createVillageScene)},
        {"SceneRoutes.createKingdomScene", static_cast<bool>(routes.createKingdomScene)},
        {"SceneRoutes.isVillageScene", static_cast<bool>(routes.isVillageScene)},
        {"SceneRoutes.leaveVillage", static_cast<bool>(routes.leaveVillage)},
        {"SceneRoutes.sendOrQueueVillageEvent", static_cast<bool>(routes.sendOrQueueVillageEvent)},
        {"SceneRoutes.boardSceneMade", static_cast<bool>(routes.boardSceneMade)},
        {"SceneRoutes.prepareVillageScene", static_cast<bool>(routes.prepareVillageScene)},
        {"SceneRoutes.villageSceneMade", static_cast<bool>(routes.villageSceneMade)},
        {"SceneRoutes.prepareBoardScene", static_cast<bool>(routes.prepareBoardScene)},
        {"TutorialManager.asVillageScene", static_cast<bool>(tutorial.asVillageScene)},
        {"TutorialManager.asBoardScene", static_cast<bool>(tutorial.asBoardScene)},
        {"TutorialManager.asKingdomScene", static_cast<bool>(tutorial.asKingdomScene)},
        {"TutorialManager.hasPortalIcon", static_cast<bool>(tutorial.hasPortalIcon)},
        {"TutorialManager.hasLeaderboardsIcon", static_cast<bool>(tutorial.hasLeaderboardsIcon)},
        {"TutorialManager.highlightPuzzle", static_cast<bool>(tutorial.highlightPuzzle)},
        {"TutorialManager.clearHighlight", static_cast<bool>(tutorial.clearHighlight)},
        {"TutorialManager.suggestOpeningEnterSeaPopup", static_cast<bool>(tutorial.suggestOpeningEnterSeaPopup)},
        {"TutorialManager.suggestOpeningPortalPopup", static_cast<bool>(tutorial.suggestOpeningPortalPopup)},
        {"TutorialManager.suggestOpeningMarket", static_cast<bool>(tutorial.suggestOpeningMarket)},
        {"TutorialManager.suggestUsingRunes", static_cast<bool>(tutorial.suggestUsingRunes)},
        {"TutorialManager.suggestClosingEntry", static_cast<bool>(tutorial.suggestClosingEntry)},
        {"TutorialManager.setSeaTutorialMode", static_cast<bool>(tutorial.setSeaTutorialMode)},
        {"TutorialManager.suggestSeaSlot", static_cast<bool>(tutorial.suggestSeaSlot)},
        {"TutorialManager.suggestBuyingBooster", static_cast<bool>(tutorial.suggestBuyingBooster)},
        {"TutorialManager.hasLandLayer", static_cast<bool>(tutorial.hasLandLayer)},
        {"TutorialManager.suggestChangingKingdomName", static_cast<bool>(tutorial.suggestChangingKingdomName)},
        {"TutorialManager.hasCastle", static_cast<bool>(tutorial.hasCastle)},
        {"TutorialManager.enableCastlePurchase", static_cast<bool>(tutorial.enableCastlePurchase)},
        {"TutorialManager.suggestClickingOnSpot", static_cast<bool>(tutorial.suggestClickingOnSpot)},
        {"TutorialManager.suggestBuyingCastle", static_cast<bool>(tutorial.suggestBuyingCastle)},
        {"TutorialManager.runCaravanArrival", static_cast<bool>(tutorial.runCaravanArrival)},
        {"TutorialManager.isAlmanac", static_cast<bool>(tutorial.isAlmanac)},
        {"TutorialManager.suggestInAlmanac", static_cast<bool>(tutorial.suggestInAlmanac)},
        {"TutorialManager.isMinePopup", static_cast<bool>(tutorial.isMinePopup)},
        {"TutorialManager.hasMinePopupEntered", static_cast<bool>(tutorial.hasMinePopupEntered)},
        {"TutorialManager.getMineResourceAmount", static_cast<bool>(tutorial.getMineResourceAmount)},
        {"TutorialManager.setMineResourceAmount", static_cast<bool>(tutorial.setMineResourceAmount)},
        {"TutorialManager.suggestUsingMineResources", static_cast<bool>(tutorial.suggestUsingMineResources)},
        {"TutorialManager.suggestUsingMineRunes", static_cast<bool>(tutorial.suggestUsingMineRunes)},
        {"TutorialManager.getShopMode", static_cast<bool>(tutorial.getShopMode)},
        {"TutorialManager.hasMineButton", static_cast<bool>(tutorial.hasMineButton)},
        {"TutorialManager.suggestOpeningMinePopup", static_cast<bool>(tutorial.suggestOpeningMinePopup)},
        {"TutorialManager.suggestSwipe", static_cast<bool>(tutorial.suggestSwipe)},
        {"TutorialManager.hasBuildableBuilding", static_cast<bool>(tutorial.hasBuildableBuilding)},
        {"EntityDescriptionTextField.getRunningKingdomTaxInterval",
         static_cast<bool>(EntityDescriptionTextField::GetHooks().getRunningKingdomTaxInterval)},
        {"CastleInfoNode.getRunningKingdomTaxAmount",
         static_cast<bool>(CastleInfoNode::GetHooks().getRunningKingdomTaxAmount)},
        {"BoardFinishedPopup.isBoardScene", static_cast<bool>(result.isBoardScene)},
        {"BoardFinishedPopup.getBoard", static_cast<bool>(result.getBoard)},
        {"BoardFinishedPopup.getBoardKind", static_cast<bool>(result.getBoardKind)},
        {"BoardFinishedPopup.getPuzzlesCollected", static_cast<bool>(result.getPuzzlesCollected)},
        {"BoardFinishedPopup.getExperienceGained", static_cast<bool>(result.getExperienceGained)},
        {"BoardFinishedPopup.giveBackMoves", static_cast<bool>(result.giveBackMoves)},
        {"PuzzleToResourceBubble.getRunningBoard",
         static_cast<bool>(PuzzleToResourceBubble::GetHooks().getRunningBoard)},
        {"MainMenuScene.initializeSave", static_cast<bool>(menu.initializeSave)},
        {"MainMenuScene.initializeTerms", static_cast<bool>(menu.initializeTerms)},
        {"MainMenuScene.initializeSocial", static_cast<bool>(menu.initializeSocial)},
        {"MainMenuScene.initializeDynamicConfig", static_cast<bool>(menu.initializeDynamicConfig)},
        {"MainMenuScene.initializeNotifications", static_cast<bool>(menu.initializeNotifications)},
        {"MainMenuScene.loadAdditionalAtlases", static_cast<bool>(menu.loadAdditionalAtlases)},
        {"MainMenuScene.requestAdditionalAtlases", static_cast<bool>(menu.requestAdditionalAtlases)},
        {"MainMenuScene.areAdditionalAtlasesReady", static_cast<bool>(menu.areAdditionalAtlasesReady)},
    };
    // EXPECT does not stop at the first failure, so one run names all the unbound hooks in the
    // table.
    for (const auto& [hook, isBound] : bound)
        EXPECT_TRUE(isBound) << hook;
    // Bound, the plain scene is still none of the upper scenes.
    expectNoUpperScene();
}

TEST_F(SceneWiringTest, BoundTheScenesLayTheDebugMenuOverThemWhenTheRunShowsIt)
{
    SceneWiring::Connect();
    // A player's run never builds the menu.
    DebugMenu::Destroy();
    // With the flag off, attaching must not build the menu as a side effect: there is no instance,
    // no root node, and nothing counts as shown.
    DebugMenu::SetAttachingToScenes(false);
    DebugOverlay::AttachToScene(_scene);
    EXPECT_FALSE(DebugMenu::IsBuilt());
    EXPECT_EQ(DebugOverlay::GetRootNode(), nullptr);
    EXPECT_FALSE(DebugOverlay::IsShown());

    // GetInstance builds the menu even while the flag is off, and from then on the overlay reports
    // the menu's own root node.
    const DebugMenu* menu = DebugMenu::GetInstance();
    EXPECT_EQ(DebugOverlay::GetRootNode(), menu->GetRootNode());
    DebugOverlay::AttachToScene(_scene);
    // Building and attaching are separate steps: the menu now exists, but with the flag still off
    // its root stays without a parent.
    EXPECT_EQ(menu->GetRootNode()->getParent(), nullptr);

    // The flag counts at the time of each AttachToScene call, so the scene that got no menu a
    // moment ago takes the root node as its child on the next call, without being made anew.
    DebugMenu::SetAttachingToScenes(true);
    DebugOverlay::AttachToScene(_scene);
    EXPECT_EQ(DebugMenu::GetInstance()->GetRootNode()->getParent(), _scene);
    // Attaching is what turns this true: the same question gave false at the start of the test,
    // before there was a menu.
    EXPECT_TRUE(DebugOverlay::IsShown());
}

} // namespace
