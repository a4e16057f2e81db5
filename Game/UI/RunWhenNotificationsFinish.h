#pragma once

#include <functional>

// Runs `function` now when the banner queue is idle, else once a hidden banner leaves it idle,
// so that a pointer appears only after the banners of the moment are gone. Not empty.
void RunWhenNotificationsFinish(std::function<void()> function);
