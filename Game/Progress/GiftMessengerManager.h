#pragma once

// The presents sent between friends. Stands in with its lifetime only.
// Its coming and going is recorded in the lifecycle log.
class GiftMessengerManager
{
public:
    static void Create();
    static GiftMessengerManager* GetInstance() { return spInstance; }
    // Recorded even when there is none, so the tear-down order can be read back.
    static void Destroy();

private:
    GiftMessengerManager() = default;

    static GiftMessengerManager* spInstance;
};
