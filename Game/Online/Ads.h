#pragma once

namespace marrowick {
namespace korvalle {
namespace ads {

// Wires the rewarded-video callbacks. Stands in by recording the call in the lifecycle log.
void initializeAds();

} // namespace ads
} // namespace korvalle
} // namespace marrowick
