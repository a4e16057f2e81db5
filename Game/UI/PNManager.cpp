// Stands in until the UI framework builds the banners: notifications are kept in order of
// arrival and never shown, so the queue is idle only while it is empty.
#include "UI/PNManager.h"

#include "UI/PopupData.h"

#include "core/Macros.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

PNManager* PNManager::spInstance = nullptr;

namespace {

std::vector<std::unique_ptr<PopupData>>& queued()
{
    static std::vector<std::unique_ptr<PopupData>> notifications;
    return notifications;
}

} // namespace

PNManager::PNManager() = default;

PNManager::~PNManager()
{
    queued().clear();
}

void PNManager::Create()
{
    ENGINE_ASSERT(spInstance == nullptr);
    spInstance = new PNManager();
}

void PNManager::Destroy()
{
    delete spInstance;
    spInstance = nullptr;
}

bool PNManager::IsIdle() const
{
    return queued().empty();
}

bool PNManager::HasQueuedNotifications() const
{
    return !queued().empty();
}

void PNManager::AddNotification(NotificationType type, PopupData* data)
{
    ENGINE_ASSERT(data != nullptr);
    queued().emplace_back(data);
}

std::int32_t PNManager::GetNotificationNodeTag()
{
    return static_cast<std::int32_t>(std::hash<std::string>()("Notification"));
}

bool PNManager::HandleEvent(const MRWEvent&)
{
    return false;
}

void PNManager::RegisterEvents() {}
