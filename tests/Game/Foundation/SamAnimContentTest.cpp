/*
 * Checks the .sam animation reader against the content validator's Python decoder, against
 * randomly damaged files, and on a few bytes made by hand. For the comparison both readers'
 * results become sets of tab-separated lines, and the set differences show what only one side saw.
 * For the damage runs a helper walks the changed bytes to find the frame count, which must stay
 * positive, and the mutant is then loaded, played and drawn. Parsed definitions stay in a shared
 * cache, so the tests unload it when they are done with a file.
 */
#include "Foundation/BufferReader.h"
#include "Foundation/SamAnimCore.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <set>
#include <string>
#include <vector>

using namespace SamAnim;

namespace {

const std::string kAnimations = std::string(KV2_SOURCE_DIR) + "/Resources/Animations";

std::vector<std::string> PackFiles()
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(kAnimations.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            // The length test comes first so that size - 4 cannot wrap around; it also leaves out
            // a file named just ".sam".
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".sam") == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order. The damage test needs a fixed one, or the same random numbers
    // would fall on different files.
    std::sort(names.begin(), names.end());
    return names;
}

// One line per fact: frame count and rate, each label's range, each image's name and size.
std::set<std::string> Facts(const std::string& file, const SamAnimMainDef& def)
{
    std::set<std::string> facts;
    facts.insert("frames\t" + file + "\t" + std::to_string(def.frames.size()) + "\t" + std::to_string(def.frameRate));
    // Only the first label of a name counts, since the validator's side walks a dictionary, which
    // holds one range per name.
    std::set<std::string> seen;
    for (const SamAnimLabel& label : def.labels)
        if (seen.insert(label.name).second)
            facts.insert("label\t" + file + "\t" + label.name + "\t" + std::to_string(label.firstFrame) + "\t" +
                         std::to_string(label.lastFrame));
    // The index is part of the line, so a changed image order shows even though the set itself has
    // no order.
    for (std::size_t i = 0; i < def.images.size(); ++i)
        facts.insert("image\t" + file + "\t" + std::to_string(i) + "\t" + def.images[i].name + "\t" +
                     std::to_string(def.images[i].width) + "\t" + std::to_string(def.images[i].height));
    return facts;
}

// The same facts from the content validator's own reader.
std::set<std::string> ValidatorFacts()
{
    testsupport::TempDir dir;
    // Takes two arguments: the folder to import the decoder from and the folder of animations. Its
    // lines must match those of Facts character for character.
    const std::string script = dir.write("facts.py",
        "import os, sys\n"
        "sys.path.insert(0, sys.argv[1])\n"
        "from kvcontent import sam\n"
        "root = sys.argv[2]\n"
        "for f in sorted(os.listdir(root)):\n"
        "    if not f.endswith('.sam'):\n"
        "        continue\n"
        "    i = sam.decode(open(os.path.join(root, f), 'rb').read(), f)\n"
        "    print('frames\\t%s\\t%d\\t%d' % (f, i.frame_count, i.fps))\n"
        "    for n, (a, b) in i.labels.items():\n"
        "        print('label\\t%s\\t%s\\t%d\\t%d' % (f, n, a, b))\n"
        "    for k, (n, w, h) in enumerate(i.images):\n"
        "        print('image\\t%s\\t%d\\t%s\\t%d\\t%d' % (f, k, n, w, h))\n");
    const std::string command = "python3 '" + script + "' '" + KV2_SOURCE_DIR + "/tools/content' '" + kAnimations + "'";
    std::set<std::string> facts;
    if (FILE* out = popen(command.c_str(), "r"))
    {
        char line[4096];
        while (std::fgets(line, sizeof line, out) != nullptr)
        {
            // fgets keeps the line break, which has to go before the text can equal a line from
            // Facts.
            std::string text = line;
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            facts.insert(text);
        }
        // A script that fails halfway has still printed some lines; its exit status gives that
        // away.
        EXPECT_EQ(pclose(out), 0);
    }
    return facts;
}

// Where the frame count stands: after the header and the image records.
std::size_t FrameCountOffset(const std::string& bytes)
{
    BufferReader reader;
    reader.InitRead(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // Six longs, a byte and the image count take 24 + 1 + 2 = 27 bytes. Each image adds a two-byte
    // length, its name and 24 more bytes, so one image with a five-letter name puts the frame
    // count at 27 + 31 = 58.
    for (int i = 0; i < 2 + 4; ++i)
        reader.ReadLong();
    reader.ReadByte();
    // Damaged bytes can make the count negative, which is taken as no images.
    const int images = std::max<int>(0, reader.ReadShort());
    for (int i = 0; i < images; ++i)
    {
        reader.ReadString();
        reader.ReadLong(); // width and height
        for (int k = 0; k < 4; ++k)
            reader.ReadLong();
        reader.ReadLong(); // tx and ty
    }
    return reader.GetBitPosition() / 8;
}

// Gives an empty string when the file cannot be opened, which the caller's size check catches.
std::string ReadAll(const std::string& path)
{
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

} // namespace

TEST(SamAnimContentTest, PackReadsAsTheContentValidatorReadsIt)
{
    const std::vector<std::string> files = PackFiles();
    // Keeps a missing or nearly empty folder from passing by comparing nothing.
    ASSERT_GT(files.size(), 50u);
    std::set<std::string> ours;
    for (const std::string& file : files)
    {
        const SamAnimMainDef* def = FindOrLoadMainDef(GetMainDefCache(), kAnimations + "/" + file);
        ASSERT_NE(def, nullptr) << file;
        EXPECT_FALSE(def->labels.empty()) << file;
        const std::set<std::string> facts = Facts(file, *def);
        ours.insert(facts.begin(), facts.end());
    }
    UnloadAllMainDefs();
    const std::set<std::string> theirs = ValidatorFacts();
    ASSERT_FALSE(theirs.empty());
    std::vector<std::string> onlyOurs, onlyTheirs;
    // set_difference needs sorted ranges, which std::set provides.
    std::set_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(), std::back_inserter(onlyOurs));
    std::set_difference(theirs.begin(), theirs.end(), ours.begin(), ours.end(), std::back_inserter(onlyTheirs));
    // The message is only evaluated when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(onlyOurs.empty()) << onlyOurs.front();
    EXPECT_TRUE(onlyTheirs.empty()) << onlyTheirs.front();
}

// Bytes after the magic and version are changed at random (the frame count kept at 1 or more,
// since a bad one stops the program by design); every mutant loads and plays without faults.
TEST(SamAnimContentTest, MutatedPackFilesLoadAndPlayWithoutFaults)
{
    testsupport::TempDir dir;
    // A fixed seed, so that a failing file and round can be reproduced with the same files and C
    // library.
    std::srand(24);
    int loaded = 0;
    long drawn = 0;
    for (const std::string& file : PackFiles())
    {
        const std::string original = ReadAll(kAnimations + "/" + file);
        ASSERT_GT(original.size(), 8u);
        for (int round = 0; round < 12; ++round)
        {
            std::string bytes = original;
            const int changes = 1 + std::rand() % 8;
            for (int i = 0; i < changes; ++i)
            {
                // For a file of 100 bytes this picks 8 to 99. The size check above keeps the
                // divisor from being zero.
                const std::size_t at = 8 + static_cast<std::size_t>(std::rand()) % (bytes.size() - 8);
                // A third of the changes write 0xFF, which turns a 16-bit count or length negative
                // when it hits the high byte.
                bytes[at] = static_cast<char>(std::rand() % 3 == 0 ? 0xFF : std::rand() & 0xFF);
            }
            // One round in four also cuts the file short, to at least the 8 bytes of magic and
            // version.
            if (std::rand() % 4 == 0)
                bytes.resize(8 + static_cast<std::size_t>(std::rand()) % (bytes.size() - 8));
            // Looked up after the changes, because a damaged image count or name length moves it.
            const std::size_t frames = FrameCountOffset(bytes);
            if (frames + 2 > bytes.size())
                continue; // the frame count itself is gone
            // The low byte comes first, so 05 FF reads as -251. Negative and zero counts are
            // replaced by 1 to 100.
            if (static_cast<signed char>(bytes[frames + 1]) < 0 || (bytes[frames] == 0 && bytes[frames + 1] == 0))
            {
                bytes[frames] = 1 + static_cast<char>(std::rand() % 100);
                bytes[frames + 1] = 0;
            }

            const std::string path = dir.write("mutant.sam", bytes);
            SamAnimHandler handler = LoadHandler(path);
            ASSERT_TRUE(handler.valid) << file << " round " << round;
            ++loaded;
            const SamAnimMainDef* def = FindOrLoadMainDef(GetMainDefCache(), path);
            ASSERT_NE(def, nullptr);
            for (const SamAnimLabel& label : def->labels)
            {
                // A damaged label may not be selectable, which is an allowed outcome.
                if (!SelectLabel(handler, label.name))
                    continue;
                // At 0.05 a step this stops after 20 seconds of play, for labels that are very
                // long or do not report an end.
                for (int step = 0; step < 400; ++step)
                {
                    SamAnimObjDrawInfo info;
                    // Takes no handler: the position of the walk is shared state, so it must be
                    // reset for each frame and two walks cannot be mixed.
                    BeginIterateAnimObjDrawInfo();
                    while (IterateAnimObjDrawInfo(handler, info))
                    {
                        // Whatever the bytes said, what is drawn is a finite placement.
                        ++drawn;
                        const SamAnimMatrix& m = info.matrix;
                        for (float value : {m.m00, m.m01, m.m02, m.m10, m.m11, m.m12})
                            ASSERT_TRUE(std::isfinite(value)) << file << " round " << round;
                    }
                    bool ended = false;
                    AdvanceFrame(handler, 0.05f, ended);
                    if (ended)
                        break;
                }
            }
            // Each mutant is written to the same path, so without this the cache could hand out
            // the previous one. It comes last because `def` points into the cache.
            UnloadAllMainDefs();
        }
    }
    // Guards against a run in which most mutants were skipped: 51 files would already give 612
    // tries.
    EXPECT_GT(loaded, 500);
    EXPECT_GT(drawn, 10000) << "the mutants are drawn, not only loaded";
}

TEST(SamAnimContentTest, NegativeCountsAndLengthsReadAsEmpty)
{
    BufferReader reader;
    // Low byte first: FE FF is a length of -2, which uses up only its own two bytes, so 'a' is
    // read next. 00 80 is 0x8000, the smallest 16-bit value.
    const unsigned char bytes[] = {0xFE, 0xFF, 'a', 'b', 0x00, 0x80};
    reader.InitRead(bytes, sizeof bytes);
    EXPECT_EQ(reader.ReadString(), ""); // length -2
    EXPECT_EQ(reader.ReadByte(), 'a');
    reader.ReadByte();
    EXPECT_EQ(reader.ReadShort(), -32768);
    EXPECT_EQ(reader.ReadLong(), 0); // past the end
    EXPECT_EQ(reader.ReadByte(), 0);
    EXPECT_TRUE(reader.IsAtEnd());
}
