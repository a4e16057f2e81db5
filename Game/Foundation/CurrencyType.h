#pragma once

// 4 stands for experience only where more of it is asked for (the top bar, the shop tabs).
enum CurrencyType
{
    kCurrencyNone = -1,
    kCurrencyCoins = 1,
    kCurrencyRunes = 2,
    kCurrencyInfluence = 3,
    kCurrencyExperience = 4,
};
