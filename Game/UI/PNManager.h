#pragma once

#include "Foundation/MRWEventListener.h"
#include "UI/Notification.h"

#include <cstdint>

class PopupData;

// The queue of banners and dialogs, shown one at a time by priority.
class PNManager : public MRWEventListener
{
public:
    // Stops the program when the queue exists already.
    static void Create();
    static PNManager* GetInstance() { return spInstance; }
    static void Destroy();

    // No banner queued and none showing.
    bool IsIdle() const;
    bool HasQueuedNotifications() const;
    // Takes `data` over (not null) and shows the next banner when possible.
    void AddNotification(NotificationType type, PopupData* data);
    static std::int32_t GetNotificationNodeTag();

    bool HandleEvent(const MRWEvent& event) override;
    void RegisterEvents() override;

private:
    PNManager();
    ~PNManager() override;

    static PNManager* spInstance;
};
