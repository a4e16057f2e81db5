#pragma once

// The tags of the village's building icons: the scene builds them, the lessons point at them.
namespace villageicons {
constexpr int kFieldsIconTag = 77;
constexpr int kSeaIconTag = 66;
constexpr int kMineIconTag = 82;
constexpr int kPortalIconTag = 151;
constexpr int kTradePortIconTag = 152;
constexpr int kLeaderboardsIconTag = 202;
} // namespace villageicons
