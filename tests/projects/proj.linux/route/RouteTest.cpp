#include "AppController.h"
#include "RouteDriver.h"

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Kingdom/MainMenuScene.h"
#include "Popups/BoardFinishedPopup.h"
#include "Popups/EnterFieldPopup.h"
#include "UI/BottomMenuBar.h"
#include "UI/ChallengeNotification.h"
#include "UI/DialogNotification.h"
#include "UI/HeroldNotification.h"
#include "UI/KVPopupFactory.h"
#include "UI/KVRewardButton.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"
#include "Popups/ChooseSexPopup.h"
#include "Shop/MessageFromDevsPopup.h"
#include "Shop/TermsPopups.h"
#include "UI/KVButton.h"
#include "UI/KVScale9Node.h"
#include "UI/KVScene.h"

#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/MenuItemLabel.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using route::RouteDriver;
using Step = RouteDriver::Step;
using marrowick::korvalle::popups::MessageFromDevsPopup;
using marrowick::korvalle::popups::TermsPopups;

template <class Popup>
Popup* topPopupOf()
{
    return dynamic_cast<Popup*>(RouteDriver::topPopup());
}

// The first item of a menu that can be pressed.
engine::Node* firstEnabledItem(engine::Menu* menu)
{
    if (menu == nullptr || !menu->isEnabled())
        return nullptr;
    for (engine::Node* child : menu->getChildren())
        if (auto* item = dynamic_cast<engine::MenuItem*>(child); item != nullptr && item->isEnabled())
            return item;
    return nullptr;
}

MainMenuScene* menuScene()
{
    return dynamic_cast<MainMenuScene*>(RouteDriver::runningScene());
}

// The main menu with nothing over it, once its start item can be pressed.
engine::Node* startItem()
{
    MainMenuScene* menu = menuScene();
    if (menu == nullptr || menu->HasOpenPopups() || menu->GetMainMenu() == nullptr || !menu->GetMainMenu()->isEnabled())
        return nullptr;
    engine::MenuItemLabel* item = menu->GetStartItem();
    return item != nullptr && item->isEnabled() ? item : nullptr;
}

// The first game scene after the menu, settled with no popup on it.
engine::Node* firstGameScene()
{
    KVScene* scene = RouteDriver::runningScene();
    if (scene == nullptr || menuScene() != nullptr || scene->HasOpenPopups())
        return nullptr;
    return scene;
}

void nothing(engine::Node*) {}

Step step(std::string name, std::function<engine::Node*()> find, std::function<void(engine::Node*)> act = {},
          int withinFrames = 900)
{
    Step made;
    made.name = std::move(name);
    made.find = std::move(find);
    made.act = std::move(act);
    made.withinFrames = withinFrames;
    return made;
}

// The top bar's white experience counter on its light fill, as on the gallery's village screens;
// an achievement banner may slide in over the bar while the step looks.
Step villageStep(std::string name)
{
    Step made = step(std::move(name), [] { return firstGameScene(); }, nothing, 3600);
    made.waived = {{"contrast", "the top bar's white experience counter on its light fill"},
                   {"cut", "an achievement banner sliding in past the top edge"}};
    return made;
}

Step waiving(Step made, std::string check, std::string why)
{
    made.waived[std::move(check)] = std::move(why);
    return made;
}

VillageScene* villageScene()
{
    auto* village = dynamic_cast<VillageScene*>(RouteDriver::runningScene());
    return village != nullptr && !village->HasOpenPopups() ? village : nullptr;
}

// A board entrance icon of the village, once it can be pressed.
engine::Node* entranceIcon(int tag)
{
    VillageScene* village = villageScene();
    if (village == nullptr || village->mpBuildingIconsMenu == nullptr || !village->mpBuildingIconsMenu->isEnabled())
        return nullptr;
    auto* icon = dynamic_cast<engine::MenuItem*>(village->mpBuildingIconsMenu->getChildByTag(tag));
    return icon != nullptr && icon->isEnabled() ? icon : nullptr;
}

// The board of the running board scene while it waits for the player's finger.
Board* waitingBoard()
{
    auto* scene = dynamic_cast<BoardScene*>(RouteDriver::runningScene());
    if (scene == nullptr || scene->HasOpenPopups())
        return nullptr;
    Board* board = scene->GetBoard();
    if (board == nullptr || board->meState != kBoardStateWaitingForInput || board->mpTouchListener == nullptr ||
        board->getActionByTag(Board::kTagDelayedState) != nullptr)
        return nullptr;
    return board;
}

// The first chain the board offers, drawn through its pieces.
void drawChain(engine::Node* node)
{
    auto* board = static_cast<Board*>(node);
    const std::vector<std::vector<Puzzle*>> chains = board->FindCandidateChains();
    if (chains.empty())
        return;
    std::vector<engine::Vec2> points;
    for (const Puzzle* piece : chains.front())
        points.push_back(board->convertToWorldSpace(board->GetCellPosition(piece->miColumn, piece->miRow) +
                                                    engine::Vec2(0.0f, 50.0f)));
    RouteDriver::drag(points);
}

Step boardPlay(std::string name)
{
    Step made = step(std::move(name), [] { return waitingBoard(); }, drawChain, 1800);
    made.steadyFrames = 5;
    made.until = [] { return topPopupOf<BoardFinishedPopup>() != nullptr; };
    return made;
}

std::vector<Step> freshStart()
{
    return {
        waiving(step("age question, yes",
                     [] { return topPopupOf<TermsPopups>() ? topPopupOf<TermsPopups>()->GetYesFrame() : nullptr; }),
                "cut", "the kingdom banner's tap area, which draws nothing, waits at the corner until the banner shows"),
        step("message from us, OK",
             [] {
                 return topPopupOf<MessageFromDevsPopup>()
                            ? firstEnabledItem(topPopupOf<MessageFromDevsPopup>()->GetMenu())
                            : nullptr;
             }),
        step("main menu, play", [] { return startItem(); }),
        waiving(step("gender question, lady",
                     [] { return topPopupOf<ChooseSexPopup>() ? topPopupOf<ChooseSexPopup>()->GetFemaleFrame() : nullptr; }),
                "cut", "the close button sits on the popup's corner by design"),
        villageStep("first village"),
        waiving(waiving(step("farm entrance", [] { return entranceIcon(77); }), "contrast",
                        "the top bar's white experience counter on its light fill; the achievement banner's "
                        "name while it slides in"),
                "cut", "an achievement banner sliding in past the top edge"),
        waiving(step("farm entry, enter",
                     [] { return topPopupOf<EnterFieldPopup>() ? topPopupOf<EnterFieldPopup>()->GetMoneyButton() : nullptr; }),
                "cut", "the close button sits on the popup's corner by design"),
        boardPlay("farm board, chains until it ends"),
        step("farm board finished, back",
             [] { return topPopupOf<BoardFinishedPopup>() ? topPopupOf<BoardFinishedPopup>()->GetSkipButton() : nullptr; }),
        villageStep("village after the farm"),
    };
}

std::vector<Step> returningStart()
{
    return {
        step("main menu again, play", [] { return startItem(); }),
        villageStep("back in the village"),
    };
}

// The scene's, the bars', the banners', the popup factory's and the reward buttons' hooks that
// the start-up wiring left unset.
std::vector<std::string> unsetHooks()
{
    std::vector<std::string> unset;
#define HOOK(Class, name)                                                                                           \
    if (!Class::GetHooks().name)                                                                                   \
        unset.push_back(#Class "." #name);
    HOOK(KVScene, isBannerShowing);
    HOOK(KVScene, isBannerQueueIdle);
    HOOK(KVScene, hasQueuedBanners);
    HOOK(KVScene, showNextNotification);
    HOOK(KVScene, handleBannerBackButton);
    HOOK(KVScene, isWhatsNewPending);
    HOOK(KVScene, wasWhatsNewSeen);
    HOOK(KVScene, markWhatsNewSeen);
    HOOK(KVScene, isRateGameDue);
    HOOK(KVScene, getWhatsNewEntries);
    HOOK(KVScene, getInAppDefinition);
    HOOK(KVScene, getSpecialOffers);
    HOOK(KVScene, getOfferMode);
    HOOK(KVScene, getOfferOrder);
    HOOK(KVScene, getSpecialOfferOfPopup);
    HOOK(KVScene, runConfirmationBackButton);
    HOOK(KVScene, setSeaEntryMenuInteractive);
    HOOK(KVScene, getShopMode);
    HOOK(KVScene, wasTutorialPlayed);
    HOOK(KVScene, tryToPlayTutorial);
    HOOK(TopBar, isTooltipRegistered);
    HOOK(TopBar, registerTooltip);
    HOOK(TopBar, unregisterTooltip);
    HOOK(TopBar, allowsExperience);
    HOOK(TopBar, allowsWorkers);
    HOOK(TopBar, isVillageEditing);
    HOOK(TopBar, saveVillage);
    HOOK(TopBar, advanceExperience);
    HOOK(TopBar, isBoardScene);
    HOOK(TopBar, isVillageScene);
    HOOK(TopBar, isKingdomScene);
    HOOK(TopBar, isPlayerOnCaravan);
    HOOK(TopBar, getRulesetKind);
    HOOK(TopBar, showBoardFinishedPopup);
    HOOK(TopBar, finishBoard);
    HOOK(TopBar, leaveVillage);
    HOOK(TopBar, leaveKingdomToMainMenu);
    HOOK(TopBar, getUnseenSpecialOffers);
    HOOK(TopBar, isEarlyGame);
    HOOK(TopBar, isPortalBuiltInAnyVillage);
    HOOK(TopBar, isSettlementBuiltInSecondVillage);
    HOOK(TopBar, isSocialServiceAvailable);
    HOOK(BottomMenuBar, entityCount);
    HOOK(BottomMenuBar, hasNewEntityOfType);
    HOOK(BottomMenuBar, buildableEntities);
    HOOK(BottomMenuBar, researchablePuzzles);
    HOOK(BottomMenuBar, villageState);
    HOOK(BottomMenuBar, castleShopAvailable);
    HOOK(BottomMenuBar, canAffordAnyDecor);
    HOOK(BottomMenuBar, countAlmanacNews);
    HOOK(BottomMenuBar, isOnKingdomMap);
    HOOK(BottomMenuBar, almanacTabs);
    HOOK(BottomMenuBar, hasAlmanacTab);
    HOOK(BottomMenuBar, almanacTabFlag);
    HOOK(BottomMenuBar, anyAlmanacTabFlag);
    HOOK(BottomMenuBar, setAlmanacTabState);
    HOOK(BottomMenuBar, isMarketAvailable);
    HOOK(BottomMenuBar, sharingUnlocked);
    HOOK(BottomMenuBar, inAppsUnlocked);
    HOOK(BottomMenuBar, hasUnseenSpecialOffer);
    HOOK(BottomMenuBar, completedChallengeCount);
    HOOK(BottomMenuBar, entityType);
    HOOK(BottomMenuBar, showConfirmationPopupForShop);
    HOOK(KVPopupFactory, changeShopMode);
    HOOK(KVPopupFactory, isInAppsPopup);
    HOOK(KVPopupFactory, changeInAppTab);
    HOOK(KVPopupFactory, getHorizontalOffset);
    HOOK(KVPopupFactory, placeTriangle);
    HOOK(KVPopupFactory, getBoardNode);
    HOOK(HeroldNotification, isAlmanac);
    HOOK(HeroldNotification, switchAlmanacTab);
    HOOK(HeroldNotification, setRememberedAlmanacTab);
    HOOK(HeroldNotification, getCurrentVillage);
    HOOK(HeroldNotification, markRoyalQuestSeen);
    HOOK(HeroldNotification, saveRoyalQuests);
    HOOK(HeroldNotification, getVillageName);
    HOOK(HeroldNotification, leaveVillage);
    HOOK(HeroldNotification, kingdomZoomOutCreator);
    HOOK(DialogNotification, findSpeakerGraphic);
    HOOK(DialogNotification, getSpeakerVoices);
    HOOK(DialogNotification, createGraphic);
    HOOK(DialogNotification, createSpeechBubble);
    HOOK(DialogNotification, getBubbleBodyCentre);
    HOOK(ChallengeNotification, getGiverWorkerId);
    HOOK(ChallengeNotification, getChallengeProgress);
    HOOK(ChallengeNotification, claimChallenge);
    HOOK(ChallengeNotification, getCompletedChallengeCount);
    HOOK(ChallengeNotification, completeUnlockPuzzleChallenge);
    HOOK(ChallengeNotification, removeNewlyUnlocked);
    HOOK(ChallengeNotification, saveProgress);
    HOOK(ChallengeNotification, isBoardSceneWithoutVillage);
    HOOK(KVRewardButton, giveReward);
    HOOK(KVRewardButton, createBonusDrop);
    HOOK(KVRewardButton, collectBonusDrop);
    HOOK(KVRewardButton, setBonusDropFinished);
    HOOK(KVRewardButton, createFloatingAmount);
    HOOK(KVRewardButton, getAchievementReward);
    HOOK(WalkerLaborOffice, createShip);
    HOOK(WalkerLaborOffice, setShipJobDone);
    HOOK(WalkerLaborOffice, giveShipJob);
#undef HOOK
    return unset;
}

struct AppRun
{
    int status = -1;
    std::string transcript;
};

// One start of the application in a child process of its own, as a player's start is: the
// game's singletons begin fresh, and the window's close ends it.
AppRun runApplication(const std::string& dataDir, const std::string& pictures, std::vector<Step> steps)
{
    const std::string transcriptPath = dataDir + "/../route-transcript.txt";
    std::remove(transcriptPath.c_str());
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
    {
        RouteDriver driver(std::move(steps), pictures);
        AppController::Options options;
        options.frames = 20000;
        options.resourcesDirectory = KV2_SOURCE_DIR "/Resources";
        options.dataDirectory = dataDir;
        options.screenshotPath = pictures + "/last-frame.png";
        options.driver = [&driver](int frame) {
            // The game seeds its random numbers from the wall clock at launch; the route
            // reseeds them so that two runs play the same.
            if (frame == 1)
                std::srand(20261227u);
            return driver.afterFrame(frame);
        };
        AppController controller;
        const int status = controller.run(options);
        std::ofstream out(transcriptPath);
        for (const std::string& line : driver.transcript())
            out << line << '\n';
        // Not yet a failure: the list is what the start-up wiring still has to bind.
        std::ofstream hooks(pictures + "/unset-hooks.txt");
        for (const std::string& hook : unsetHooks())
            hooks << hook << '\n';
        hooks.close();
        for (const std::string& finding : driver.findings())
            out << "FINDING " << finding << '\n';
        if (!driver.failure().empty())
            out << "FAILED " << driver.failure() << '\n';
        out.close();
        ::_exit(status != 0 ? status : (driver.finished() ? 0 : 3));
    }
    AppRun run;
    int raw = 0;
    if (child > 0 && ::waitpid(child, &raw, 0) == child && WIFEXITED(raw))
        run.status = WEXITSTATUS(raw);
    run.transcript = testsupport::readFile(transcriptPath);
    return run;
}

bool fileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Lines the game wrote that are not the route's own state: findings and failures.
std::vector<std::string> problems(const std::string& transcript)
{
    std::vector<std::string> found;
    std::istringstream lines(transcript);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("FINDING ", 0) == 0 || line.rfind("FAILED ", 0) == 0)
            found.push_back(line);
    return found;
}

// The first line where the two differ, with its number; empty when they are the same.
std::string firstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream a(expected), b(actual);
    std::string left, right;
    for (int number = 1;; ++number)
    {
        const bool moreLeft = static_cast<bool>(std::getline(a, left));
        const bool moreRight = static_cast<bool>(std::getline(b, right));
        if (!moreLeft && !moreRight)
            return {};
        if (!moreLeft || !moreRight || left != right)
            return "line " + std::to_string(number) + ":\n  expected: " + (moreLeft ? left : "(end)") +
                   "\n  played:   " + (moreRight ? right : "(end)");
    }
}

TEST(RouteTest, AFreshStartPlaysAFarmBoardAndARestartKeepsWhatItBrought)
{
    testsupport::TempDir root;
    const std::string data = root.file("data");
    ::mkdir(data.c_str(), 0755);
    const std::string pictures = std::string(KV2_BINARY_DIR) + "/gallery/route";
    ::mkdir((std::string(KV2_BINARY_DIR) + "/gallery").c_str(), 0755);
    ::mkdir(pictures.c_str(), 0755);

    const AppRun first = runApplication(data, pictures, freshStart());
    EXPECT_EQ(first.status, 0) << first.transcript;
    for (const char* file : {"kv2.mrwsave", "stgs.mrwsave"})
        EXPECT_TRUE(fileExists(data + "/" + file)) << file << " reached the disk";
    const AppRun second = runApplication(data, pictures, returningStart());
    EXPECT_EQ(second.status, 0) << second.transcript;

    const std::string played = first.transcript + "-- restart --\n" + second.transcript;
    for (const std::string& problem : problems(played))
        ADD_FAILURE() << problem;

    const std::string expectedPath = KV2_SOURCE_DIR "/tests/projects/proj.linux/route/route-transcript.txt";
    if (std::getenv("KV2_ROUTE_UPDATE") != nullptr)
    {
        std::ofstream(expectedPath) << played;
        return;
    }
    const std::string difference = firstDifference(testsupport::readFile(expectedPath), played);
    EXPECT_TRUE(difference.empty()) << "the route played differently from " << expectedPath << " at " << difference
                                    << "\n(KV2_ROUTE_UPDATE=1 rewrites it once the change is meant)\nplayed:\n"
                                    << played;
}

} // namespace
