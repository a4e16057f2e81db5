#include "Online/Ads.h"

#include "Foundation/LifecycleLog.h"

namespace marrowick {
namespace korvalle {
namespace ads {

void initializeAds()
{
    LifecycleLog::Record("ads::initializeAds");
}

} // namespace ads
} // namespace korvalle
} // namespace marrowick
