/*
 * Checks a case-blind string hash against fixed values, then checks that AudioData keeps that same
 * hash beside its name, volume and empty flag.
 */
#include "Foundation/StringHash.h"

#include "Foundation/AudioData.h"

#include <gtest/gtest.h>

TEST(StringHashTest, FollowsTheRecurrenceAndIgnoresLetterCase)
{
    EXPECT_EQ(GetStringHashNoCase(""), 0u);
    EXPECT_EQ(GetStringHashNoCase("a"), 0x41u);
    // ((0x41 * p) ^ 0x42) * p ^ 0x43 with p = 16777619, modulo 2^32.
    EXPECT_EQ(GetStringHashNoCase("abc"), 0x64A0AC80u);
    EXPECT_EQ(GetStringHashNoCase("ABC"), 0x64A0AC80u);
    EXPECT_EQ(GetStringHashNoCase("Song.aac"), GetStringHashNoCase("SONG.AAC"));
    EXPECT_NE(GetStringHashNoCase("Song.aac"), GetStringHashNoCase("Song.aab"));
    // Only a to z fold; other bytes count as they are.
    EXPECT_EQ(GetStringHashNoCase("\xe9"), 0xE9u);
    // '[' is 0x5B and '{' is 0x7B, which differ by 0x20 just as 'A' and 'a' do. Folding by
    // clearing that bit, without a check for letters, would make these two equal.
    EXPECT_NE(GetStringHashNoCase("["), GetStringHashNoCase("{"));
}

TEST(AudioDataTest, KeepsNameVolumeHashAndEmptyFlag)
{
    const AudioData named("theme.aac", 80.0f);
    EXPECT_EQ(named.msName, "theme.aac");
    EXPECT_FLOAT_EQ(named.mfVolume, 80.0f);
    EXPECT_EQ(named.miNameHash, GetStringHashNoCase("THEME.AAC"));
    EXPECT_FALSE(named.mbNameEmpty);

    const AudioData empty("", 100.0f);
    EXPECT_EQ(empty.miNameHash, 0u);
    EXPECT_TRUE(empty.mbNameEmpty);
}
