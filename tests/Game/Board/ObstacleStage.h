#pragma once

#include "BoardStage.h"

#include "BoardScene/BoardScene.h"
#include "Foundation/MRWEvent.h"
#include "Foundation/MRWEventListener.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

// Records the events of the given types with their int or float payloads.
class ObstacleEvents : public MRWEventListener
{
public:
    explicit ObstacleEvents(std::set<int> types);
    ~ObstacleEvents() override;
    void RegisterEvents() override;
    bool HandleEvent(const MRWEvent& event) override;
    int count(int type) const;

    // (type, payload as float; -1 without one)
    std::vector<std::pair<int, float>> seen;

private:
    std::set<int> mTypes;
};

// A board of the obstacle kinds on a running board scene. Every kind below is a copy of the
// pirate's row under its own id, so each is the only member of its group.
class ObstacleStage : public BoardContentStage
{
protected:
    static constexpr int kEmpty = 11;
    static constexpr int kRubble = 37;
    static constexpr int kGas = 36;
    static constexpr int kMole = 81;

    std::vector<std::pair<int, int>> extraPieceCopies() const override;
    void SetUp() override;
    void TearDown() override;

    // A new board of the mode and size in place of the current one, filled with `fillId`.
    void makeBoard(int mode, int columns, int rows, int fillId);
    // A piece on the grid and in the board's children, replacing what was there.
    Puzzle* place(int column, int row, int puzzleId);
    // An obstacle that acts at this step: active, counter 1, listed.
    Puzzle* obstacle(int column, int row, int puzzleId);
    void runFor(float seconds);
    // Copies a file of the game's resources into the test bundle.
    void copyResource(const std::string& path);
    void setDeviceClass(int deviceClass);
    // A real sound engine on which each of the ids plays a short tone.
    void listenToSounds(const std::set<int>& ids);
    bool playing(int sound) const;
    // The board's children of that z order.
    std::vector<engine::Node*> childrenAtZ(int z) const;

    BoardScene* mScene = nullptr;
    TestBoard* mBoard = nullptr;
    bool mbOwnsAudio = false;
};
