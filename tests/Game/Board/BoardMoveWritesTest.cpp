#include "Game/BoardScene/BoardSceneStage.h"

#include "Board/Board.h"
#include "Board/BoardSave.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Foundation/CloudSaveManager.h"

#include "director/Director.h"
#include "platform/GLView.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <mutex>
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
