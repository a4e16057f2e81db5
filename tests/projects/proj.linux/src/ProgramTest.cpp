// Runs of the built program, as a user starts it.
#include "ContentLocator.h"

#include "Foundation/CloudSaveManager.h"
#include "Foundation/Crc32.h"

#include "platform/FileUtilsApple.h"
#include "support/GameServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <png.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a finished run leaves behind. A status of -1 means that the command did not end with a
// normal exit.
struct ProgramRun
{
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program through the shell and waits for its end. The arguments go into the command as
// they are, so callers put their own quotes around paths. Each stream goes to a file of its own,
// which lets a test check that one of them stayed empty.
ProgramRun runProgram(const std::string& arguments)
{
    testsupport::TempDir dir;
    const std::string command = std::string("'") + KV2_APP_PATH + "' " + arguments + " >'" + dir.file("out") +
                                "' 2>'" + dir.file("err") + "'";
    const int raw = std::system(command.c_str());
    ProgramRun run;
    // system returns a wait status and not the exit code: the code has to be taken out of it, and
    // is there only after a normal exit.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = testsupport::readFile(dir.file("out"));
    run.err = testsupport::readFile(dir.file("err"));
    return run;
}

// The content pack of the source tree, linked entry by entry into `root`, except the one file
// that `damaged` names, which is a broken copy.
void linkPackInto(const std::string& root, const std::string& damaged)
{
    const fs::path source = fs::path(KV2_SOURCE_DIR) / "Resources";
    fs::create_directories(root);
    // The walk reaches a directory before its entries, so the target folder exists by the time a
    // link is made in it.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source))
    {
        const fs::path relative = fs::relative(entry.path(), source);
        const fs::path target = fs::path(root) / relative;
        if (entry.is_directory())
            fs::create_directories(target);
        else if (relative.string() != damaged)
            fs::create_symlink(entry.path(), target);
    }
    std::ifstream in(source / damaged, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A fatal assertion needs a function that returns void, and it ends this function only, not
    // the test that called it.
    ASSERT_GT(bytes.size(), 1000u);
    // Past the header, inside the picture data: a checksum that no longer matches.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5A);
    // The unnamed stream is closed at the end of the statement, so the bytes are on disk before
    // the program is started.
    std::ofstream(fs::path(root) / damaged, std::ios::binary) << bytes;
}

// A decoded picture with four bytes to a pixel, rows from the top without gaps. Width and height
// stay 0 when the file could not be read, so tests check the width before they ask for a pixel.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // (x, y) from the top left.
    std::vector<int> at(int x, int y) const
    {
        // In a picture 1024 wide, (10, 10) is pixel 10 * 1024 + 10 = 10250 and starts at byte
        // 41000. The point has to lie inside the picture.
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        // Red, green and blue; the alpha byte is left out.
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

// Reads in the two steps of libpng's simplified interface: the first takes the size from the
// header, the second decodes into a buffer of the caller's. A failure in either gives a picture of
// size 0.
Picture readPng(const std::string& path)
{
    Picture picture;
    png_image image{};
    // libpng checks this field first and refuses the structure without it.
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return picture;
    // Asks for four channels whatever the file stores. It has to be set before the size is
    // computed: 1024 x 768 then gives 3145728 bytes.
    image.format = PNG_FORMAT_RGBA;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) == 0)
    {
        // Drops what a failed decoding may have filled in part; the size has not been set yet and
        // stays 0.
        picture.rgba.clear();
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}

} // namespace

TEST(ProgramTest, HelpGoesToStandardOutputAndRefusalsToStandardError)
{
    const ProgramRun help = runProgram("--help");
    EXPECT_EQ(help.status, 0);
    // The text has to stand at the very start of the output; more may follow it.
    EXPECT_EQ(help.out.rfind("usage: korvalle2", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");

    const ProgramRun refused = runProgram("--size 100x100junk");
    // Arguments that cannot be read end with 2, a run that finds no content with 1. The whole text
    // "100x100junk" is refused, although it starts with a valid size.
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "korvalle2: --size: expected WIDTHxHEIGHT, got 100x100junk\n");
}

TEST(ProgramTest, AMissingContentFolderStopsWithTheFoldersLookedIn)
{
    testsupport::TempDir dir;
    const std::string missing = dir.file("no-content");
    const ProgramRun run = runProgram("--frames 1 --screenshot '" + dir.file("shot.png") + "' --resources '" + missing + "'");
    EXPECT_EQ(run.status, 1);
    // A folder given on the command line is the only one looked in, so the message lists it alone.
    EXPECT_EQ(run.err, "korvalle2: no content found (looked in " + missing + ")\n");
    EXPECT_FALSE(fs::exists(dir.file("shot.png")));
}

TEST(ProgramTest, ADamagedSheetIsNamedInOneWarningAndTheRunGoesOn)
{
    testsupport::TempDir dir;
    const std::string pack = dir.file("pack");
    // The rest of the pack is linked to the real files, so the one broken picture is the only
    // difference from a normal start.
    linkPackInto(pack, "Atlases/workers.png");
    const std::string shot = dir.file("shot.png");

    // Past the splash, which waits for the menu's sheets.
    const ProgramRun run = runProgram("--frames 80 --size 320x240 --screenshot '" + shot + "' --resources '" + pack +
                                      "' --data-dir '" + dir.file("data") + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "") << "every line goes to one stream";

    // The text stops after the path and the colon, because the reason that follows is the
    // decoder's own wording.
    const std::string sheet = "sheet Atlases/workers.plist did not load: picture Atlases/workers.png: " + pack +
                              "/Atlases/workers.png: ";
    const std::size_t at = run.err.find(sheet);
    ASSERT_NE(at, std::string::npos) << run.err;
    // Searching again from one character further on finds any second copy of the line.
    EXPECT_EQ(run.err.find(sheet, at + 1), std::string::npos) << "one line for the file";
    EXPECT_EQ(run.err.find("libpng"), std::string::npos) << "libpng's own nameless line is gone: " << run.err;
    EXPECT_NE(run.err.find("last frame written to " + shot), std::string::npos) << run.err;

    // Written opaque: colour type 2 (RGB) in the header.
    std::ifstream png(shot, std::ios::binary);
    // A PNG starts with 8 bytes of signature, 4 of length, 4 of chunk type, 4 of width, 4 of
    // height and 1 of bit depth. That makes 25 bytes, so the colour type has index 25 and 26 bytes
    // are enough.
    std::string header(26, '\0');
    ASSERT_TRUE(png.read(&header[0], 26));
    EXPECT_EQ(header[25], 2);
}

TEST(ProgramTest, TheSplashShowsTheLogoOnWhiteThenTheMainMenuTakesOver)
{
    testsupport::TempDir dir;
    const std::string shot = dir.file("shot.png");
    const ProgramRun run = runProgram("--frames 90 --size 1024x768 --screenshot '" + shot + "' --data-dir '" +
                                      dir.file("data") + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    // The first frame is saved beside the last, under the screenshot's name with "-first" before
    // the extension: shot.png gives shot-first.png.
    EXPECT_NE(run.err.find("first frame written to " + dir.file("shot-first.png")), std::string::npos) << run.err;

    const Picture splash = readPng(dir.file("shot-first.png"));
    ASSERT_EQ(splash.width, 1024);
    EXPECT_EQ(splash.at(10, 10), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(splash.at(1000, 700), (std::vector<int>{255, 255, 255}));
    // (512, 384) is half of 1024 x 768. The two points checked before it lie near opposite
    // corners, outside the logo.
    EXPECT_EQ(splash.at(512, 384), (std::vector<int>{232, 182, 48})) << "the logo's gold shield at the centre";

    // 1.5 s in: the menu under the age question, which nobody answers, darkened by its overlay.
    const Picture menu = readPng(shot);
    ASSERT_EQ(menu.width, 1024);
    const std::vector<int> corner = menu.at(10, 10);
    // Index 2 is blue. The overlay keeps it below 200, while blue above red still shows the colour
    // of the sky.
    EXPECT_LT(corner[2], 200) << "the menu's sky, darkened";
    EXPECT_GT(corner[2], corner[0]);
    EXPECT_NE(run.err.find("MainMenuScene::create(1)"), std::string::npos);
    EXPECT_NE(run.err.find("Loading::TryToAddPopup 53 opened"), std::string::npos);
    // The run was given no answer to the age question, so the loading must still be standing in
    // front of this step.
    EXPECT_EQ(run.err.find("Loading::InitializeDynamicConfig"), std::string::npos) << "the start waits for the answer";
}

TEST(ProgramTest, AnAnswerOnTheCommandLinePassesTheAgeQuestionAndKeepsIt)
{
    testsupport::TempDir dir;
    const std::string data = dir.file("data");
    // A player the games service knows: no sign-in view over the message.
    fs::create_directories(data);
    std::ofstream(data + "/GameCenter.json") << R"({"playerID": "G:1001", "alias": "Ada", "signIn": "signedIn"})";
    // The answer comes from --terms. The question is still opened, as the first check shows, and
    // the start then goes past it.
    const ProgramRun first = runProgram("--frames 150 --terms no --screenshot '" + dir.file("shot.png") +
                                        "' --data-dir '" + data + "'");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("Loading::TryToAddPopup 53 opened"), std::string::npos);
    EXPECT_NE(first.err.find("Loading::InitializeDynamicConfig"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("Main menu handle event"), std::string::npos) << "the menu hears the loading's end";
    // The ad service the stage made hears the local ad platform and preloads the village's video.
    EXPECT_NE(first.err.find("LocalAdService::start korvalle2-local"), std::string::npos);
    EXPECT_NE(first.err.find("Loading ad for tag sorceress."), std::string::npos) << first.err;
    const Picture menu = readPng(dir.file("shot.png"));
    // No --size was given, so this is the width of the program's default window.
    ASSERT_EQ(menu.width, 1024);
    // A new player's message from the developers follows the question.
    const std::vector<int> panel = menu.at(512, 400);
    EXPECT_GT(panel[0], 200) << "the message's warm panel in the middle";
    // More red than blue tells the warm panel from a merely bright or white one.
    EXPECT_GT(panel[0], panel[2]);

    // The answer is saved: the next start asks nothing.
    const ProgramRun second = runProgram("--frames 150 --screenshot '" + dir.file("again.png") + "' --data-dir '" +
                                         data + "'");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err.find("Loading::TryToAddPopup 53"), std::string::npos);
    EXPECT_NE(second.err.find("Main menu handle event"), std::string::npos);
}

TEST(ProgramTest, TheEndOfARunFlushesLikeTheBackgroundAndClosesTheAudioDevice)
{
    testsupport::TempDir dir;
    ::setenv("ALSOFT_DRIVERS", "null", 1); // a device that opens on every machine
    const ProgramRun run = runProgram("--frames 90 --size 320x240 --screenshot '" + dir.file("shot.png") + "' --data-dir '" +
                                      dir.file("data") + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    // The log's positions stand for the order of the steps: first the flush of going to the
    // background, then the termination, then the director's end.
    const std::size_t background = run.err.find("CloudSaveManager::appDidEnterBackground");
    const std::size_t terminate = run.err.find("applicationWillTerminate");
    ASSERT_NE(background, std::string::npos) << run.err;
    EXPECT_LT(background, terminate);
    EXPECT_LT(terminate, run.err.find("Director::end"));
    // OpenAL Soft names this function in its log when the process ends with a device still open.
    EXPECT_EQ(run.err.find("alc_cleanup"), std::string::npos) << run.err;
}

// Starts the program with fork and exec instead of runProgram, because the test needs the process
// number to send the signal while the game is running. Both signals must end in an orderly exit
// with the same closing steps in the log.
TEST(ProgramTest, ATerminationSignalEndsTheRunThroughTheSameSteps)
{
    // A session manager's SIGTERM, and Ctrl+C in a terminal.
    for (int number : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(number);
        testsupport::TempDir dir;
        const std::string err = dir.file("err");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child puts both its streams into files and becomes the program, with a frame count
        // far too high to be reached before the signal. If exec fails it leaves through _exit with
        // 127, so that it does not run on as a second copy of the tests.
        if (child == 0)
        {
            std::freopen(dir.file("out").c_str(), "w", stdout);
            std::freopen(err.c_str(), "w", stderr);
            // As a terminal starts it, also when the tests run as a background job.
            ::signal(number, SIG_DFL);
            ::execl(KV2_APP_PATH, KV2_APP_PATH, "--frames", "1000000", "--size", "320x240", "--screenshot",
                    dir.file("shot.png").c_str(), "--data-dir", dir.file("data").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Once the save is up (the age question follows it), as a session manager would end the game.
        for (int wait = 0; wait < 600 && testsupport::readFile(err).find("Loading::TryToAddPopup 53") == std::string::npos; ++wait)
            ::usleep(50000);
        ::kill(child, number);
        // By now the signal has been sent, at the latest after 600 waits of 50 ms, or 30 seconds.
        // A program that never got that far is caught by the checks on its log.
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string log = testsupport::readFile(err);
        // A process killed by the signal itself would not count as exited, so this shows that the
        // program took the signal and left on its own.
        ASSERT_TRUE(WIFEXITED(status)) << log;
        EXPECT_EQ(WEXITSTATUS(status), 0) << log;
        EXPECT_NE(log.find("CloudSaveManager::appDidEnterBackground"), std::string::npos) << log;
        EXPECT_NE(log.find("applicationWillTerminate"), std::string::npos);
    }
}

TEST(ProgramTest, DamagedSavesAndAStoredCloudChoiceStartTheGameAndKeepTheFiles)
{
    // The archives of the test are made with the game's own passphrase.
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
    // Shared by both archives below, which is why the lambda copies its result out before the next
    // call writes over it.
    std::vector<char> buffer(CloudSaveManager::kArchiveCapacity);
    // With a length of 0 it stands for the archive to start from: there is none.
    const char none = 0;
    const auto settingsArchive = [&](int storage) {
        const std::string settings = "{\"meSelectedSaveStorage\": " + std::to_string(storage) + "}";
        const std::int64_t used = CloudSaveManager::writeMemoryArchive(
            &none, 0, buffer.data(), CloudSaveManager::kArchiveCapacity, "settings.mrw", settings.c_str(), -1);
        // An empty string reports that the archive could not be made; the assertions below stop
        // the test in that case.
        return used > 0 ? std::string(buffer.data(), static_cast<std::size_t>(used)) : std::string();
    };
    // 2 stands for the cloud and 1 for the local storage; the cut-short case below reuses the
    // first half of this archive.
    const std::string cloudChosen = settingsArchive(2);
    const std::string localChosen = settingsArchive(1);
    ASSERT_FALSE(cloudChosen.empty());
    ASSERT_FALSE(localChosen.empty());
    // One damaged or unusual start. An empty saveFile means that no save is put into the folder;
    // expectedLine is the log line that shows which way the start went.
    struct Case
    {
        const char* what;
        std::string settingsFile;
        std::string saveFile;
        const char* expectedLine;
    };
    const Case cases[] = {
        // The cloud is off on this machine: the player is told before the local save goes on.
        {"cloud chosen, no cloud here", cloudChosen, "", "Loading::TryToAddPopup 45 opened"},
        {"settings cut short", cloudChosen.substr(0, cloudChosen.size() / 2), "", "WillUseCloudOrLocal=Local"},
        {"save over the size limit", localChosen, "mrw" + std::string(CloudSaveManager::kArchiveCapacity + 100, 'x'),
         "WillUseCloudOrLocal=Local"},
        {"save that is no archive", localChosen, std::string(5000, 'z'), "WillUseCloudOrLocal=Local"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets a new folder, since a run writes files of its own beside the ones put
        // there.
        testsupport::TempDir dir;
        const std::string data = dir.file("data");
        fs::create_directories(data);
        std::ofstream(data + "/stgs.mrwsave", std::ios::binary) << c.settingsFile;
        if (!c.saveFile.empty())
            std::ofstream(data + "/kv2.mrwsave", std::ios::binary) << c.saveFile;
        const ProgramRun run = runProgram("--frames 90 --size 320x240 --screenshot '" + dir.file("shot.png") +
                                          "' --data-dir '" + data + "'");
        // Whatever the files hold, the run has to last its 90 frames and end normally.
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find(c.expectedLine), std::string::npos) << run.err;
        if (!c.saveFile.empty())
        {
            // Compared byte for byte: a save that cannot be read stays on disk as the player left
            // it.
            EXPECT_EQ(testsupport::readFile(data + "/kv2.mrwsave"), c.saveFile) << "nothing the player had is lost";
        }
    }
    // The file utilities are one object for the whole test process, so the path is put back for
    // the tests that follow.
    engine::FileUtilsApple::getInstance()->setBundlePath("");
}

namespace {

// The lowest byte comes first, whatever the machine's own order: 0x01020304 gives 04 03 02 01.
// Zero bytes count, so the result has four characters even for 0.
std::string littleEndian32(std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A save container of the current version that holds one entry.
std::string containerWith(const std::string& entry, const std::string& text)
{
    // Sized to the capacity named in the call, the most the archive may take.
    std::vector<char> buffer(CloudSaveManager::kArchiveCapacity);
    const char none = 0;
    const std::int64_t used = CloudSaveManager::writeMemoryArchive(&none, 0, buffer.data(), CloudSaveManager::kArchiveCapacity,
                                                                   entry, text.c_str(), -1);
    // An empty result means failure; a real container has at least its header.
    if (used <= 0)
        return {};
    const std::string archive(buffer.data(), static_cast<std::size_t>(used));
    // The header is 3 bytes of "mrw", 4 of version, a "$", 4 of checksum and another "$", 13 in
    // all. The checksum covers the archive behind the header and not the header itself.
    return "mrw" + littleEndian32(static_cast<std::uint32_t>(CloudSaveManager::kCurrentSaveVersion)) + "$" +
           littleEndian32(Crc32(archive.data(), archive.size())) + "$" + archive;
}

// Takes one entry out of a container file. It steps over the 13 bytes of header without checking
// version or checksum, and gives an empty string when the file is missing or holds nothing beyond
// them.
std::string entryOfContainer(const std::string& path, const std::string& entry)
{
    const std::string bytes = testsupport::readFile(path);
    if (bytes.size() <= 13)
        return {};
    const std::string archive = bytes.substr(13);
    return CloudSaveManager::readMemoryArchive(archive.data(), static_cast<std::int64_t>(archive.size()), entry);
}

// Wraps the fields in a profile with a Gold of 777, which a test can look for afterwards. The
// fields go in as raw JSON after a comma, so at least one has to be given.
std::string profileWith(const std::string& fields)
{
    return "{\"ProfileInfo\": {\"Gold\": 777, " + fields + "}}";
}

} // namespace

TEST(ProgramTest, DamagedProfilesStartTheGameAndKeepWhatCouldBeKept)
{
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
    // 200000 levels deep, and correct as JSON: what is tried here is the depth and not a mistake
    // in the text.
    const std::string nested = std::string(200000, '[') + std::string(200000, ']');
    // One damaged entry. The text is stored under the entry's name as it is; every line in logged
    // has to appear in the run's error output.
    struct Case
    {
        const char* what;
        std::string entry;
        std::string text;
        std::vector<std::string> logged;
        bool loads; // false: the entry must stay byte for byte as it was
    };
    // Unreadable entries fail as a whole and must not be replaced. Single bad values are brought
    // into the range from 0 to 1000000, so -5 reads as 0 and 2000000000 as 1000000, and values of
    // the wrong type keep their default. The profile cut to 30 characters ends right behind "777,
    // ", with both objects still open.
    const Case cases[] = {
        {"nested brackets in the profile", "profile.mrw", "{\"ProfileInfo\": " + nested + "}",
         {"Profile::init SaveLoadOperationStatus::Failure"}, false},
        {"nested brackets in the tutorials", "tutorialManager.mrw", nested,
         {"TutorialManager::Deserialize \"tutorialManager.mrw\" is unreadable"}, false},
        {"profile cut short", "profile.mrw", profileWith("\"FreeWorkers\": 3").substr(0, 30),
         {"Profile::init SaveLoadOperationStatus::Failure"}, false},
        {"negative counts", "profile.mrw",
         profileWith("\"FreeWorkers\": -5, \"Workers\": [{\"WorkerID\": 2001, \"Count\": -3}],"
                     " \"ToolMap\": [{\"ToolID\": 1, \"Count\": -7}],"
                     " \"KingdomResources\": [{\"ResID\": 1, \"Quantity\": -9}]"),
         {"Profile: the saved FreeWorkers of 0 is -5; reading 0", "Profile: the saved Workers of 2001 is -3; reading 0",
          "Profile: the saved ToolMap of 1 is -7; reading 0", "Profile: the saved KingdomResources of 1 is -9; reading 0"},
         true},
        {"huge counts", "profile.mrw",
         profileWith("\"FreeWorkers\": 2000000000, \"Workers\": [{\"WorkerID\": 2001, \"Count\": 200000000},"
                     " {\"WorkerID\": 2003, \"Count\": 10000000}],"
                     " \"ToolMap\": [{\"ToolID\": 1, \"Count\": 2147483647}],"
                     " \"KingdomResources\": [{\"ResID\": 1, \"Quantity\": 2147483647}]"),
         {"Profile: the saved FreeWorkers of 0 is 2000000000; reading 1000000",
          "Profile: the saved Workers of 2001 is 200000000; reading 1000000",
          "Profile: the saved Workers of 2003 is 10000000; reading 1000000",
          "Profile: the saved ToolMap of 1 is 2147483647; reading 1000000",
          "Profile: the saved KingdomResources of 1 is 2147483647; reading 1000000"},
         true},
        {"mistyped values", "profile.mrw", profileWith("\"Runes\": \"many\", \"FreeWorkers\": 2.5"),
         {"Profile: the saved Runes is not an integer; keeping the default",
          "Profile: the saved FreeWorkers is not an integer; keeping the default"},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const std::string data = dir.file("data");
        fs::create_directories(data);
        const std::string save = data + "/kv2.mrwsave";
        // Apart from the entry's text the container is in order, with the current version and a
        // matching checksum, so the run gets as far as reading the entry.
        const std::string container = containerWith(c.entry, c.text);
        ASSERT_FALSE(container.empty());
        std::ofstream(save, std::ios::binary) << container;
        // --terms yes answers the age question, which would otherwise hold the start before the
        // menu.
        const ProgramRun run = runProgram("--frames 150 --size 320x240 --terms yes --screenshot '" + dir.file("shot.png") +
                                          "' --data-dir '" + data + "'");
        // Shortened for the failure messages only; the searches below go through the whole output.
        const std::string log = run.err.substr(0, 8000);
        EXPECT_EQ(run.status, 0) << log;
        for (const std::string& line : c.logged)
            EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << log;
        EXPECT_NE(run.err.find("Main menu handle event"), std::string::npos) << "the start-up goes on to the menu";
        std::string kept = entryOfContainer(save, c.entry);
        if (!kept.empty() && kept.back() == '\0')
            kept.pop_back(); // entries are kept with their terminator
        if (!c.loads)
        {
            // Compared inside EXPECT_TRUE, so that a failure does not print a text that can be
            // 400000 characters long.
            EXPECT_TRUE(kept == c.text) << "the damaged entry is not saved over";
            // An entry that did not load has no values to check.
            continue;
        }
        // Whether or not the run saved the profile again, what read well is there.
        rapidjson::Document profile;
        // The saved text is parsed again instead of compared, because a run that saved may have
        // written other fields around the ones given.
        profile.Parse(kept.c_str());
        ASSERT_TRUE(profile.IsObject() && profile.HasMember("ProfileInfo")) << kept.substr(0, 400);
        const rapidjson::Value& info = profile["ProfileInfo"];
        ASSERT_TRUE(info.IsObject() && info.HasMember("Gold") && info["Gold"].IsInt());
        // The good value next to the damaged ones has to survive: one bad field does not cost the
        // player the rest of the profile.
        EXPECT_EQ(info["Gold"].GetInt(), 777);
    }
    engine::FileUtilsApple::getInstance()->setBundlePath("");
}

// Checks the list of folders first, which is worked out from the paths alone, and then the search
// through real folders.
TEST(ContentLocatorTest, TheGivenFolderAloneElseBesideTheProgramThenCompiledIn)
{
    EXPECT_EQ(ContentLocator::candidates("mine", "/opt/kv/bin", "/src/Resources"),
              (std::vector<std::string>{"mine"}));
    // Without a given folder the order is beside the program, one level up, and last the
    // compiled-in path.
    EXPECT_EQ(ContentLocator::candidates("", "/opt/kv/bin", "/src/Resources"),
              (std::vector<std::string>{"/opt/kv/bin/Resources", "/opt/kv/Resources", "/src/Resources"}));
    // The folder above /src/build gives /src/Resources, which is also the compiled-in path, so it
    // is listed once.
    EXPECT_EQ(ContentLocator::candidates("", "/src/build", "/src/Resources"),
              (std::vector<std::string>{"/src/build/Resources", "/src/Resources"}));

    testsupport::TempDir dir;
    // A folder that exists is not enough: this one lacks the error_texture.png that the folder
    // "pack" below has.
    dir.write("empty/readme.txt", "");
    dir.write("pack/error_texture.png", "");
    // The good folder comes last, so the search has to pass a missing one and one without content.
    const std::vector<std::string> candidates{dir.file("gone"), dir.file("empty"), dir.file("pack")};
    EXPECT_EQ(ContentLocator::find(candidates), dir.file("pack"));
    // An empty string says that none of the candidates holds the content.
    EXPECT_EQ(ContentLocator::find({dir.file("empty")}), "");
    EXPECT_EQ(ContentLocator::notFoundMessage({"/a", "/b"}), "korvalle2: no content found (looked in /a, /b)");
}

TEST(ProgramTest, ASignedInCloudTakesTheLocalSaveAtTheFirstStartAndKeepsItThere)
{
    engine::FileUtilsApple::getInstance()->setBundlePath(KV2_SOURCE_DIR "/Resources");
    testsupport::TempDir dir;
    const std::string data = dir.file("data");
    const std::string cloud = dir.file("sky");
    fs::create_directories(data);
    fs::create_directories(cloud);
    // This file in the cloud folder stands for the signed-in account; its text turns up again in
    // the defaults checked below.
    std::ofstream(cloud + "/.account") << "player@example.org\n";
    // ExpTotal 40 marks this save, so that it can be recognised in the cloud folder after the
    // second start.
    const std::string save = containerWith("profile.mrw", profileWith("\"ExpTotal\": 40"));
    ASSERT_FALSE(save.empty());
    std::ofstream(data + "/kv2.mrwsave", std::ios::binary) << save;
    // The container is looked up on a worker thread, which a loaded machine may start late.
    const std::string arguments = "--frames 400 --size 320x240 --screenshot '" + dir.file("shot.png") + "' --data-dir '" +
                                  data + "' --cloud-dir '" + cloud + "'";

    const ProgramRun first = runProgram(arguments);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("Cloud enabled on device: TRUE"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("CloudSaveManager::storage undefined - trying to move file to cloud"), std::string::npos);
    EXPECT_NE(first.err.find("WillUseCloudOrLocal=Cloud"), std::string::npos) << first.err;
    EXPECT_FALSE(fs::exists(data + "/kv2.mrwsave")) << "moved, not copied";
    // The bytes are those written above: the move does not repack the save.
    EXPECT_EQ(testsupport::readFile(cloud + "/kv2.mrwsave"), save);
    // The account is remembered with the user's defaults in the data folder.
    EXPECT_NE(testsupport::readFile(data + "/UserDefaults.plist").find("player@example.org"), std::string::npos);

    // The next start reads the cloud's save and moves nothing.
    const ProgramRun second = runProgram(arguments);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.err.find("WillUseCloudOrLocal=Cloud"), std::string::npos) << second.err;
    EXPECT_EQ(second.err.find("trying to move file to cloud"), std::string::npos);
    // Looks inside the container instead of comparing bytes, so the check holds even if the second
    // run saved the game again.
    EXPECT_NE(entryOfContainer(cloud + "/kv2.mrwsave", "profile.mrw").find("\"ExpTotal\": 40"), std::string::npos);
    engine::FileUtilsApple::getInstance()->setBundlePath("");
}

// Starts the program against a server of the test's own, then asks that server what it knows about
// the player. The settings travel in environment variables, which the started program inherits, so
// they have to be set before the run.
TEST(ProgramTest, AGamesServicePlayerHasAUserOnTheLocalServerAfterTheStart)
{
    testsupport::GameServer server;
    ASSERT_TRUE(server.isRunning());
    server.pointSettingsAtIt();
    ::setenv("KV2_GAMEKIT_KEY", testsupport::kGameKitKey, 1);
    ::setenv("KV2_GAMECENTER_KEY", testsupport::kGameCenterKey, 1);
    ::setenv("KV2_GAMECENTER_VECTOR", testsupport::kGameCenterVector, 1);
    testsupport::TempDir dir;
    const std::string data = dir.file("data");
    fs::create_directories(data);
    std::ofstream(data + "/GameCenter.json") << R"({"playerID": "G:2002", "alias": "Gil", "signIn": "signedIn"})";
    const ProgramRun run = runProgram("--frames 300 --terms no --screenshot '" + dir.file("shot.png") + "' --data-dir '" +
                                      data + "'");
    // Removed before the result is checked, because a failed assertion leaves the test at once and
    // the variables would stay set for the tests after it.
    for (const char* name : {"KV2_SERVER_URL", "KV2_CA_FILE", "KV2_GAMEKIT_KEY", "KV2_GAMECENTER_KEY", "KV2_GAMECENTER_VECTOR"})
        ::unsetenv(name);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("ServerManager::authenticate SUCCESSFULLY AUTHENTICATED!"), std::string::npos) << run.err;
    // The plain identifier must be absent from the whole error output, not just from the line
    // about the log-in.
    EXPECT_EQ(run.err.find("G:2002"), std::string::npos) << "the identifier is never logged in the clear";

    // The server knows the player by the enciphered identifier, under the kit's alias.
    std::string body;
    // Enciphered by the test itself, so the lookup finds the user only if the program sent the
    // same form of the identifier.
    const std::string proof = testsupport::proveGameCenter("G:2002").enciphered;
    // Looked up by another player, as friends are.
    const testsupport::GameServer::Login other = server.logIn("G:other");
    ASSERT_EQ(server.fetch("POST", "/v1/user/getfrienddata", "{\"Friends\": [{\"GameCenterID\": \"" + proof + "\"}]}",
                           &body, {"kv2version:v. 2.0 (15)", "kv2platform:iOS", other.header()}),
              200);
    rapidjson::Document answer;
    answer.Parse(body.c_str());
    ASSERT_TRUE(answer.IsObject() && answer.HasMember("Friends")) << body;
    // One identifier was asked for, and exactly one user has to come back.
    ASSERT_EQ(answer["Friends"].Size(), 1u);
    // This name was given nowhere but in GameCenter.json, so it reached the server through the kit
    // and the log-in.
    EXPECT_EQ(std::string(answer["Friends"][0]["Name"].GetString()), "Gil");
    // The cache's first fetch followed the log-in.
    bool fetched = false;
    // Looks through all the requests the server recorded, wherever the fetch stands among them.
    for (const testsupport::LoggedRequest& request : server.requests())
        fetched = fetched || request.path == "/v1/user/getpresents";
    EXPECT_TRUE(fetched);
}
