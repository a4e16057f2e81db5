#pragma once

// What the store can do now, as the shop screens see it; carried by "StoreStateChanged".
// 3 reads like ready; 4 (a preview without price button) and 5 (nothing heard yet) are the
// screens' own.
using InAppStoreState = int;

constexpr InAppStoreState kInAppStoreReady = 0;
constexpr InAppStoreState kInAppStoreRequesting = 1;
constexpr InAppStoreState kInAppStoreUnavailable = 2;
constexpr InAppStoreState kInAppStorePreview = 4;
constexpr InAppStoreState kInAppStoreUnknown = 5;
