#pragma once

// The popup types 1..54 (26, 40 and 41 message popups, 31 leaderboards, 38 special offer, ...).
using KVPopupType = int;
