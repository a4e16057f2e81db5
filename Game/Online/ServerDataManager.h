#pragma once

// The data kept in step with the game server. Stands in with its lifetime only.
// Its coming and going is recorded in the lifecycle log.
class ServerDataManager
{
public:
    static void Create();
    static ServerDataManager* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();

private:
    ServerDataManager() = default;

    static ServerDataManager* spInstance;
};
