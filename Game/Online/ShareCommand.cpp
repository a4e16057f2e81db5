#include "Online/ShareCommand.h"

#include "Foundation/LifecycleLog.h"

namespace marrowick {
namespace korvalle {
namespace social {

ShareCommand* ShareCommand::spInstance = nullptr;

void ShareCommand::DestroyInstance()
{
    LifecycleLog::Record("ShareCommand::DestroyInstance");
    delete spInstance;
    spInstance = nullptr;
}

} // namespace social
} // namespace korvalle
} // namespace marrowick
