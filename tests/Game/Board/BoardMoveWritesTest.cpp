#include "Game/BoardScene/BoardSceneStage.h"

#include "App/BoardSceneWiring.h"
#include "Board/Board.h"
#include "Board/BoardSave.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Config/Config.h"
#include "Config/InAppDefinition.h"
#include "Config/PuzzleDefinition.h"
#include "Config/VillageDefinition.h"
#include "Foundation/CloudSaveManager.h"
#include "Foundation/MoveSaveHold.h"
#include "Progress/Profile.h"
#include "Rules/GameRuleset.h"

#include "director/Director.h"
#include "platform/GLView.h"

#include "support/ReadySave.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every container file written ends in a sync of the file and one of its folder, so the syncs
// of a thread are its writes too. Keeps the names of what the main thread synced.
struct ThreadSyncs
{
    static inline std::mutex mutex;
    static inline std::thread::id mainThread;
    static inline std::vector<std::string> onMain;
    static inline int elsewhere = 0;

    static int sync(int fd)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (std::this_thread::get_id() == mainThread)
            {
                char path[PATH_MAX] = {};
                const ssize_t length =
                    ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
                onMain.push_back(length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "?");
            }
            else
                ++elsewhere;
        }
        return ::fsync(fd);
    }
    static std::vector<std::string> main()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return onMain;
    }
    static int writer()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return elsewhere;
    }
};

class BoardMoveWritesTest : public BoardSceneStage
{
protected:
    void SetUp() override
    {
        BoardSceneStage::SetUp();
        CloudSaveManager::GetInstance()->enableSaveDumping();
        ThreadSyncs::mainThread = std::this_thread::get_id();
        ThreadSyncs::onMain.clear();
        ThreadSyncs::elsewhere = 0;
        CloudSaveManager::SetSyncCall(&ThreadSyncs::sync);
    }
    void TearDown() override
    {
        CloudSaveManager::FinishBackgroundWritesOfInstance();
        CloudSaveManager::SetSyncCall(nullptr);
        BoardSceneStage::TearDown();
    }

    // The longest chain the board offers, drawn through its pieces with one finger.
    static bool drawLongestChain(Board* board)
    {
        const std::vector<std::vector<Puzzle*>> chains = board->FindCandidateChains();
        const std::vector<Puzzle*>* longest = nullptr;
        for (const std::vector<Puzzle*>& chain : chains)
            if (longest == nullptr || chain.size() > longest->size())
                longest = &chain;
        if (longest == nullptr || longest->empty())
            return false;
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        const engine::Size design = view->getDesignResolutionSize();
        const engine::Rect& port = view->getViewPortRect();
        const std::intptr_t id = 1;
        for (std::size_t i = 0; i < longest->size(); ++i)
        {
            const Puzzle* piece = (*longest)[i];
            const engine::Vec2 world =
                board->convertToWorldSpace(board->GetCellPosition(piece->miColumn, piece->miRow) + engine::Vec2(0.0f, 50.0f));
            float x = world.x * view->getScaleX() + port.origin.x;
            float y = (design.height - world.y) * view->getScaleY() + port.origin.y;
            if (i == 0)
                view->handleTouchesBegin(1, &id, &x, &y);
            else
                view->handleTouchesMove(1, &id, &x, &y);
            if (i + 1 == longest->size())
                view->handleTouchesEnd(1, &id, &x, &y);
        }
        return true;
    }

    // What a chain brings the player that the board's snapshot does not put back.
    struct Credits
    {
        std::uint64_t experience = 0;
        int level = 0;
        std::map<int, int> research;
        bool operator==(const Credits& other) const
        {
            return experience == other.experience && level == other.level && research == other.research;
        }
    };
    static Credits credits()
    {
        const Profile* profile = Profile::GetInstance();
        return {profile->ExpTotal, profile->GetLevel(), profile->PuzzleResearchProgress};
    }
    // The entry as the save's file holds it, once the writer is done.
    static std::string onDisk(const std::string& entry)
    {
        CloudSaveManager* saves = CloudSaveManager::GetInstance();
        saves->finishBackgroundWrites();
        std::vector<char> file(CloudSaveManager::kArchiveCapacity);
        std::int32_t version = 0;
        std::uint32_t checksum = 0;
        const std::int64_t used = saves->readMRWFileToMemory(saves->getSaveFilePath(), file.data(),
                                                             CloudSaveManager::kArchiveCapacity, version, checksum);
        return CloudSaveManager::readMemoryArchive(file.data(), used, entry);
    }
    static std::string profileOnDisk() { return onDisk(Profile::kEntryName); }
    static std::string villageOnDisk() { return onDisk(VillageDefinition::SaveEntryName(testsupport::BoardContent::kVillage)); }
    static std::string profileInMemory() { return Profile::GetInstance()->BuildSaveText() + std::string(1, '\0'); }

    // Every file of the documents folder, as a closed game leaves them there.
    static std::map<std::string, std::string> filesIn(const std::string& folder)
    {
        std::map<std::string, std::string> files;
        if (DIR* dir = ::opendir(folder.c_str()))
        {
            while (const dirent* entry = ::readdir(dir))
            {
                const std::string name = entry->d_name;
                std::ifstream in(folder + name, std::ios::binary);
                if (name == "." || name == ".." || !in)
                    continue;
                std::ostringstream bytes;
                bytes << in.rdbuf();
                files[name] = bytes.str();
            }
            ::closedir(dir);
        }
        return files;
    }

    // The next start: the folder as the closed game left it, the save and the profile read anew.
    void startAgainFrom(const std::map<std::string, std::string>& files, const std::string& folder)
    {
        leave();
        CloudSaveManager::FinishBackgroundWritesOfInstance();
        for (const auto& [name, bytes] : filesIn(folder))
            std::remove((folder + name).c_str());
        for (const auto& [name, bytes] : files)
            std::ofstream(folder + name, std::ios::binary) << bytes;
        testsupport::useReadySave(folder);
        CloudSaveManager::GetInstance()->enableSaveDumping();
        Profile::Destroy();
        Profile::Create();
        Profile::GetInstance()->SetCurrentVillage(testsupport::BoardContent::kVillage);
    }

    // The farm's kinds are worth experience and in research, far from its end; the snapshots
    // restore the bar and the stock as the game's start-up wires them.
    void researchingFarm()
    {
        BoardSceneWiring::Connect();
        for (int id : {testsupport::BoardContent::kWheat, testsupport::BoardContent::kCarrot})
        {
            PuzzleDefinition* kind = mContent->config()->GetPuzzleDefinition(id);
            kind->miExperiencePerPiece = 3;
            kind->miResearchValue = 1000;
            Profile::GetInstance()->SetPuzzleResearched(id, 1);
        }
        village()->GetGameRuleset()->mbExperienceEnabled = true;
        Profile::GetInstance()->SetCurrentVillage(testsupport::BoardContent::kVillage);
    }
};

} // namespace

TEST_F(BoardMoveWritesTest, APlayedBoardsMovesAreWrittenAndSyncedOnlyBehindTheGame)
{
    BoardScene* scene = entered(villageBoard(1));
    runFor(2.0f);
    Board* board = scene->GetBoard();
    ASSERT_EQ(board->meState, 1) << "waiting for the player";
    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    saves->finishBackgroundWrites();
    ThreadSyncs::onMain.clear();
    ThreadSyncs::elsewhere = 0;

    std::vector<std::string> boards;
    for (int move = 0; move < 4; ++move)
    {
        SCOPED_TRACE(move);
        ASSERT_TRUE(drawLongestChain(board));
        runFor(2.0f);
        ASSERT_EQ(board->meState, 1) << "the move has settled";
        ASSERT_NE(board->mpCurrentMoveSave, nullptr);
        // What a read gives back is the move just made, though the writer may still hold it.
        boards.push_back(saves->readSave(board->mpCurrentMoveSave->GetEntryName()));
        EXPECT_EQ(boards.back(), board->mpCurrentMoveSave->ToText() + std::string(1, '\0'));
    }
    EXPECT_NE(boards.front(), boards.back());
    EXPECT_EQ(ThreadSyncs::main(), std::vector<std::string>()) << "written or synced on the main thread";

    saves->finishBackgroundWrites();
    EXPECT_GT(ThreadSyncs::writer(), 0);
    std::vector<char> file(CloudSaveManager::kArchiveCapacity);
    std::int32_t version = 0;
    std::uint32_t checksum = 0;
    const std::int64_t used = saves->readMRWFileToMemory(saves->getSaveFilePath(), file.data(),
                                                         CloudSaveManager::kArchiveCapacity, version, checksum);
    EXPECT_EQ(CloudSaveManager::readMemoryArchive(file.data(), used, board->mpCurrentMoveSave->GetEntryName()),
              boards.back())
        << "the last move reached the disk";
}

// A close in the middle of a move leaves its start on disk, snapshots and profile alike: the
// next start replays the move, and what it brings is counted once.
TEST_F(BoardMoveWritesTest, AMoveTheWindowClosesOnIsReplayedFromItsStartAndCountedOnce)
{
    researchingFarm();
    BoardScene* scene = entered(villageBoard(1));
    runFor(2.0f);
    ASSERT_EQ(scene->GetBoard()->meState, 1);
    const Credits start = credits();
    const std::string startOnDisk = profileOnDisk();
    ASSERT_TRUE(startOnDisk == profileInMemory()) << "the wait for input wrote the profile";

    ASSERT_TRUE(drawLongestChain(scene->GetBoard()));
    runFor(1.0f / 60.0f);
    ASSERT_NE(scene->GetBoard()->meState, 1) << "the move still runs";
    const Credits chain = credits();
    ASSERT_GT(chain.experience, start.experience);
    ASSERT_NE(chain.research, start.research) << "the research listener asked for a save mid-move";

    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    saves->appWillTerminate();
    EXPECT_TRUE(profileOnDisk() == startOnDisk) << "the move's start is on disk";
    const std::string folder = saves->getDocumentsPath();
    const std::map<std::string, std::string> closed = filesIn(folder);

    startAgainFrom(closed, folder);
    EXPECT_TRUE(credits() == start) << "experience " << credits().experience << " for " << start.experience;
    BoardScene* resumed = entered(villageBoard(1));
    runFor(2.0f);
    Board* board = resumed->GetBoard();
    ASSERT_TRUE(board->mbRestoredFromSave);
    ASSERT_EQ(board->meState, 1);
    ASSERT_TRUE(drawLongestChain(board));
    runFor(1.0f / 60.0f);
    EXPECT_TRUE(credits() == chain) << "experience " << credits().experience << " for " << chain.experience;

    runFor(2.0f);
    ASSERT_EQ(board->meState, 1);
    EXPECT_TRUE(profileOnDisk() == profileInMemory()) << "the move's end wrote what it brought";
}

// Sent to the background in the middle of a move, the game keeps the move's start on disk until
// the move's end writes it whole; a board left in the middle has no start to replay and writes
// what the move brought.
TEST_F(BoardMoveWritesTest, MidMoveTheDiskHoldsTheMovesStartOrItsEnd)
{
    researchingFarm();
    BoardScene* scene = entered(villageBoard(1));
    runFor(2.0f);
    Board* board = scene->GetBoard();
    ASSERT_EQ(board->meState, 1);
    const std::string startOnDisk = profileOnDisk();
    village()->Save();
    const std::string villageAtStart = villageOnDisk();
    ASSERT_FALSE(villageAtStart.empty()) << "a save between moves is written at once";
    CloudSaveManager* saves = CloudSaveManager::GetInstance();

    ASSERT_TRUE(drawLongestChain(board));
    runFor(1.0f / 60.0f);
    ASSERT_NE(board->meState, 1);
    // As a challenge's reward landing mid-move saves the village with its challenges.
    village()->Save();
    saves->appDidEnterBackground();
    EXPECT_TRUE(profileOnDisk() == startOnDisk) << "the move's start is on disk";
    EXPECT_TRUE(villageOnDisk() == villageAtStart) << "the village's start is on disk";
    saves->appWillEnterForeground();
    runFor(2.0f);
    ASSERT_EQ(board->meState, 1);
    EXPECT_TRUE(profileOnDisk() != startOnDisk && profileOnDisk() == profileInMemory()) << "the move's end is on disk";
    EXPECT_NE(villageOnDisk(), villageAtStart) << "the village's stock of the move's end is on disk";

    ASSERT_TRUE(drawLongestChain(board));
    runFor(1.0f / 60.0f);
    ASSERT_NE(board->meState, 1);
    board->ClearStateSaves();
    saves->appWillTerminate();
    EXPECT_TRUE(profileOnDisk() == profileInMemory()) << "what the move brought is on disk";
    EXPECT_FALSE(MoveSaveHold::IsHeld());
}

// The store reports a purchase in the middle of a move and the game closes before its
// confirmation closes: the next start resumes the board from the move's start with the coins
// bought, counted once.
TEST_F(BoardMoveWritesTest, APurchaseMidMoveIsKeptThoughItsConfirmationNeverClosed)
{
    constexpr int kOffer = 9101;
    constexpr int kBought = 500;
    mContent->config()->AddInAppDefinition(std::make_unique<InAppDefinition>(
        kOffer, 1, 0, std::vector<int>{kOffer}, 1, std::vector<InAppDefinition::Content>{{1, kBought, 1}}, "0.99", 0,
        "", true, false, false, false, "", std::vector<std::string>{}, std::vector<std::string>{}, "", ""));
    mContent->config()->SetActiveInAppsForItem(kOffer);
    BoardScene* scene = entered(villageBoard(1));
    runFor(2.0f);
    ASSERT_EQ(scene->GetBoard()->meState, 1);
    const int goldAtStart = Profile::GetInstance()->Gold;

    ASSERT_TRUE(drawLongestChain(scene->GetBoard()));
    runFor(1.0f / 60.0f);
    ASSERT_NE(scene->GetBoard()->meState, 1) << "the move still runs";
    const int goldBeforeBuying = Profile::GetInstance()->Gold;
    Profile::GetInstance()->HandleInAppTransaction(true, false, false, mContent->config()->GetInAppDefinition(kOffer), "");
    ASSERT_EQ(Profile::GetInstance()->Gold, goldBeforeBuying + kBought);

    CloudSaveManager* saves = CloudSaveManager::GetInstance();
    saves->appWillTerminate();
    const std::string folder = saves->getDocumentsPath();
    startAgainFrom(filesIn(folder), folder);
    BoardScene* resumed = entered(villageBoard(1));
    runFor(2.0f);
    ASSERT_TRUE(resumed->GetBoard()->mbRestoredFromSave);
    EXPECT_EQ(Profile::GetInstance()->Gold, goldAtStart + kBought) << "the coins bought are kept, once";
}
