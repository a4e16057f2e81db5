/*
 * Drives the console's commands by calling their callbacks directly instead of connecting over a
 * network, and compares the bytes they send back. A socket pair stands in for the client's
 * connection, so typed data must be written before the command that reads it runs, and replies are
 * collected afterwards. The second fixture adds a Director: queries are answered inside the
 * callback, while changes and dumps of engine objects are handed to the scheduler and take effect
 * only after the test runs its queue.
 */
#include "director/Console.h"

#include "base/Log.h"
#include "base/Scheduler.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "events/EventDispatcher.h"
#include "events/EventListenerTouchOneByOne.h"
#include "events/Touch.h"
#include "platform/GLView.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "support/RunningScene.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace engine;

namespace {

// The console answers on one end of a socket pair; the test reads the other.
class ConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("KV2_DATA_DIR", _documents.path().c_str(), 1);
        _console = std::make_unique<Console>();
        // End 0 is given to the commands as the client's descriptor and end 1 stays with the test.
        // Only end 1 is made non-blocking, which is what lets answer() stop when nothing more is
        // waiting.
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, _fds), 0);
        ::fcntl(_fds[1], F_SETFL, O_NONBLOCK);
    }
    void TearDown() override
    {
        _console.reset();
        ::close(_fds[0]);
        ::close(_fds[1]);
        ::unsetenv("KV2_DATA_DIR");
    }

    void run(const std::string& name, const std::string& args = "")
    {
        _console->getCommands().at(name).callback(_fds[0], args);
    }
    // Everything the console has sent so far.
    std::string answer()
    {
        std::string text;
        char buffer[4096];
        ssize_t got;
        // On the non-blocking end, read gives -1 once the socket is empty, which ends the loop; a
        // blocking one would hang here. Appending by count keeps the NUL bytes that some answers
        // end with.
        while ((got = ::read(_fds[1], buffer, sizeof(buffer))) > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        return text;
    }
    // What a client types after the command name.
    void type(const std::string& text)
    {
        ASSERT_EQ(::write(_fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    testsupport::TempDir _documents;
    std::unique_ptr<Console> _console;
    // gtest calls TearDown even after a failed assertion in SetUp; with -1 here, close then just
    // fails instead of closing a descriptor that belongs to something else.
    int _fds[2] = {-1, -1};
};

TEST_F(ConsoleTest, HelpListsTheCommandsInNameOrderWithTabsByNameLength)
{
    run("help");
    const std::string text = answer();

    // The length is passed because the answer has a NUL after the title, at index 21, where a
    // plain literal would end. The first command line therefore starts at index 22.
    const std::string title("\nAvailable commands:\n\0", 22);
    ASSERT_EQ(text.substr(0, 22), title);
    EXPECT_EQ(text.find("\tconfig\t\t\tPrint the Configuration object\n"), 22u);
    EXPECT_NE(text.find("\tdebugmsg\t\tWhether or not"), std::string::npos);
    EXPECT_NE(text.find("\tfileutils\t\tFlush or print the FileUtils info. Args: [flush | ] \n"),
              std::string::npos);
    const std::string last = "\tupload\t\t\tupload file. Args: [filename base64_encoded_data]\n";
    EXPECT_EQ(text.substr(text.size() - last.size()), last);

    std::string names;
    for (const auto& [name, command] : _console->getCommands())
        names += name + " ";
    EXPECT_EQ(names, "config debugmsg director exit fileutils fps help projection resolution "
                     "scenegraph texture touch upload ");
}

TEST_F(ConsoleTest, DebugMessagesAreKeptOnlyWhileForwarded)
{
    _console->log("dropped\n");
    run("debugmsg");
    EXPECT_EQ(answer(), "Debug message is: off\n");

    run("debugmsg", "on");
    _console->log("kept\n");
    // An unknown argument changes nothing and answers like a query. The single line expected below
    // also shows that switching on sends no answer of its own.
    run("debugmsg", "maybe");
    EXPECT_EQ(answer(), "Debug message is: on\n");
    run("debugmsg", "off");
    _console->log("dropped again\n");

    EXPECT_EQ(_console->getPendingLog(), (std::vector<std::string>{"kept\n"}));
}

TEST_F(ConsoleTest, TouchWithBadArgumentsAnswersInvalidArguments)
{
    // In turn: a coordinate that is no number, one too few, an empty field from the double space,
    // one too many, a swipe without its last coordinate, a number cut off after its exponent
    // letter, and a tab in front of the digits.
    for (const char* args : {"tap 10 x", "tap 10", "tap  10 20", "tap 10 20 30", "swipe 0 0 10",
                             "swipe 0 0 10 1e", "tap 10 \t20"})
    {
        SCOPED_TRACE(args);
        run("touch", args);
        EXPECT_EQ(answer(), "touch: invalid arguments.\n");
    }
    // An unknown directive and an empty argument are dropped in silence, unlike a known directive
    // with bad coordinates.
    run("touch", "pinch 1 2");
    run("touch", "");
    EXPECT_EQ(answer(), "");
}

TEST_F(ConsoleTest, TouchHelpListsTheDirectives)
{
    run("touch", "-h");
    const std::string text = answer();
    EXPECT_EQ(text.size(), 132u);
    EXPECT_EQ(text.rfind("available touch directives:\n", 0), 0u);
}

TEST_F(ConsoleTest, SwipeMovesOneUnitAlongTheLongerAxisAndStaysOnTheLine)
{
    // Both end points are left out, since the touch's begin and end report them: 10 units give 9
    // moves, at x = 1 to 9.
    const std::vector<Vec2> straight = Console::swipeMoves(0, 0, 10, 0);
    ASSERT_EQ(straight.size(), 9u);
    for (std::size_t i = 0; i < straight.size(); ++i)
    {
        EXPECT_FLOAT_EQ(straight[i].x, static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(straight[i].y, 0.0f);
    }

    // Here y is the longer axis, 10 units against 5, so each move adds 1 to y and takes 0.5 from
    // x: the first is (9.5, 1), the ninth (5.5, 9).
    const std::vector<Vec2> upLeft = Console::swipeMoves(10, 0, 5, 10);
    ASSERT_EQ(upLeft.size(), 9u);
    for (std::size_t i = 0; i < upLeft.size(); ++i)
    {
        EXPECT_FLOAT_EQ(upLeft[i].y, static_cast<float>(i + 1));
        EXPECT_NEAR(upLeft[i].x, 10.0f - 0.5f * static_cast<float>(i + 1), 1e-4f)
            << "the short axis never passes the end point";
    }
    // Equal end points leave no axis to step along, so there are no moves.
    EXPECT_TRUE(Console::swipeMoves(3, 3, 3, 3).empty());
}

TEST_F(ConsoleTest, UploadWritesTheDecodedDataIntoTheDocumentsDirectory)
{
    type("notes.txt aGVsbG8gd29ybGQ=\nignored");
    run("upload");

    EXPECT_EQ(answer(), "");
    EXPECT_EQ(testsupport::readFile(_documents.file("notes.txt")), "hello world");
}

TEST_F(ConsoleTest, UploadRefusesNamesThatLeaveOrEscapeTheDirectory)
{
    for (const char* name : {"../evil", "a/b", "c:d", "tab\tname", "back\\slash"})
    {
        SCOPED_TRACE(name);
        type(std::string(name) + " aGk=\n");
        run("upload");
        EXPECT_EQ(answer(), std::string("upload: invalid file name!\n\0", 28));
        // The refused upload leaves its data unread; drain it for the next round.
        char buffer[64];
        // End 0 is a blocking socket, so without MSG_DONTWAIT the recv after the last byte would
        // wait forever.
        while (::recv(_fds[0], buffer, sizeof(buffer), MSG_DONTWAIT) > 0)
        {
        }
    }
}

TEST_F(ConsoleTest, UploadThatCannotCreateTheFileSaysSo)
{
    ASSERT_EQ(::mkdir(_documents.file("taken").c_str(), 0700), 0);
    type("taken aGk=\n");
    run("upload");
    EXPECT_EQ(answer(), std::string("can't create file!\n\0", 20));
}

// The director's state answers at once; work on engine objects waits for the next frame.
class ConsoleWithDirectorTest : public ConsoleTest
{
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        // A director of its own: an earlier test in the process may have left one running a scene.
        if (Director::getInstance() != nullptr)
            Director::getInstance()->purgeDirector();
        // The commands that run() calls belong to the fixture's own console but act on this shared
        // Director, which has a second console of its own.
        Director::createInstance();
        _director = Director::getInstance();
        ASSERT_NE(_director, nullptr);
    }
    void TearDown() override
    {
        _director->purgeDirector();
        ConsoleTest::TearDown();
    }
    void runQueued()
    {
        ASSERT_NE(_director->getScheduler(), nullptr);
        // One update runs what the commands queued, with no time passed and no frame drawn.
        _director->getScheduler()->update(0.0f);
    }

    Director* _director = nullptr;
};

TEST_F(ConsoleWithDirectorTest, StateQueriesAnswerFromTheDirector)
{
    run("fps");
    EXPECT_EQ(answer(), "FPS is: off\n");
    run("fps", "maybe");
    EXPECT_EQ(answer(), "FPS is: off\n");
    run("projection");
    EXPECT_EQ(answer(), "Current projection: 3d\n");
    run("projection", "4d");
    EXPECT_EQ(answer(), "Unsupported argument: '4d'. Supported arguments: '2d' or '3d'\n");
    for (const char* command : {"fileutils", "texture"})
    {
        run(command, "list");
        EXPECT_EQ(answer(), "Unsupported argument: 'list'. Supported arguments: 'flush' or nothing");
    }
    run("director", "help");
    const std::string help = answer();
    EXPECT_EQ(help.size(), 329u);
    EXPECT_EQ(help.rfind("available director directives:\n", 0), 0u);
}

TEST_F(ConsoleWithDirectorTest, EngineLogReachesTheDirectorsConsoleOnlyWhileForwarded)
{
    // Engine log text goes to the Director's console, not to the fixture's; _fds[0] only serves as
    // the client to answer.
    Console* console = _director->getConsole();
    ASSERT_NE(console, nullptr);
    engine::log("before %d", 1);
    console->getCommands().at("debugmsg").callback(_fds[0], "on");
    engine::log("while %s", "on");
    console->getCommands().at("debugmsg").callback(_fds[0], "off");
    engine::log("after");
    EXPECT_EQ(console->getPendingLog(), (std::vector<std::string>{"while on\n"}));
}

TEST_F(ConsoleWithDirectorTest, ChangesWaitForTheNextFrame)
{
    run("fps", "on");
    run("projection", "2d");
    run("director", "pause");
    EXPECT_FALSE(_director->isDisplayStats());
    EXPECT_EQ(_director->getProjection(), Director::Projection::THREE_D);

    runQueued();

    EXPECT_TRUE(_director->isDisplayStats());
    EXPECT_EQ(_director->getProjection(), Director::Projection::TWO_D);
    EXPECT_TRUE(_director->isPaused());
    // Resume cannot be queued like pause: a paused Director's main loop does not update the
    // scheduler, so the request would never run.
    run("director", "resume");
    EXPECT_FALSE(_director->isPaused()) << "resume runs at once";
}

TEST_F(ConsoleWithDirectorTest, ConfigAndFileUtilsPrintDuringTheNextFrameThenThePrompt)
{
    // The prompt is sent with its terminating NUL, so it counts three bytes and has to be compared
    // by length.
    const std::string prompt("> \0", 3);
    run("config");
    EXPECT_EQ(answer(), "");
    runQueued();
    const std::string config = answer();
    EXPECT_FALSE(config.empty());
    EXPECT_EQ(config.substr(config.size() - 3), prompt);

    run("texture");
    runQueued();
    const std::string textures = answer();
    EXPECT_EQ(textures.substr(textures.size() - 3), prompt);

    FileUtils* fileUtils = FileUtils::getInstance();
    const std::vector<std::string> searchPaths = fileUtils->getSearchPaths();
    const std::string cached = _documents.write("cached.txt", "x");
    std::vector<std::string> withDocuments = searchPaths;
    withDocuments.push_back(_documents.path() + "/");
    fileUtils->setSearchPaths(withDocuments);
    // This lookup also puts the file into the full path cache; without it the entry checked below
    // might not be there.
    ASSERT_EQ(fileUtils->fullPathForFilename("cached.txt"), cached);
    run("fileutils");
    runQueued();
    // The file utilities are shared by the process, so the paths are put back, but only after the
    // queued dump has run with them.
    fileUtils->setSearchPaths(searchPaths);
    const std::string files = answer();
    EXPECT_NE(files.find("\nWriteble Path:\n" + _documents.path() + "/\n"), std::string::npos) << files;
    EXPECT_NE(files.find("\nFull Path Cache:\n"), std::string::npos) << files;
    EXPECT_NE(files.find("cached.txt -> " + cached + "\n"), std::string::npos) << files;
    EXPECT_EQ(files.substr(files.size() - 3), prompt);
}

TEST_F(ConsoleWithDirectorTest, SceneGraphPrintsEachNodeIndentedByDepthAndTheTotal)
{
    run("scenegraph");
    runQueued();
    EXPECT_EQ(answer(), std::string("\nTotal Nodes: 0\n> \0", 19)) << "no running scene";

    Scene* scene = Scene::create();
    Node* parent = Node::create();
    parent->setTag(1);
    Node* child = Node::create();
    child->setTag(2);
    parent->addChild(child);
    scene->addChild(parent);
    scene->addChild(Node::create());
    support::runScene(scene);
    answer();

    run("scenegraph");
    runQueued();
    const std::string text = answer();
    // Depth is shown by the number of dashes: none for the scene, one for its children, two for
    // theirs.
    EXPECT_EQ(text.rfind("\n " + scene->getDescription() + "\n- <Node | Tag = 1", 0), 0u) << text;
    EXPECT_NE(text.find("\n-- <Node | Tag = 2"), std::string::npos) << text;
    EXPECT_NE(text.find("\nTotal Nodes: 4\n"), std::string::npos) << text;
}

TEST_F(ConsoleWithDirectorTest, SwipeDeliversBeginMovesAndEndThroughTheView)
{
    GLView* view = GLView::createWithRect("console", Rect(0, 0, 64, 64));
    ASSERT_NE(view, nullptr);
    _director->setOpenGLView(view);
    _director->getEventDispatcher()->setEnabled(true);
    std::vector<std::string> seen;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back(formatToString("began %g", t->getLocationInView().x));
        // Returning true claims the touch; the listener is then sent its moves and its end.
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, Event*) {
        seen.push_back(formatToString("moved %g", t->getLocationInView().x));
    };
    listener->onTouchEnded = [&](Touch* t, Event*) {
        seen.push_back(formatToString("ended %g", t->getLocationInView().x));
    };
    _director->getEventDispatcher()->addListenerWithFixedPriority(listener, -1);

    run("touch", "swipe 0 0 10 0");
    // The callback only queues the swipe. One update then delivers all eleven events: the begin,
    // the nine points of swipeMoves and the end.
    EXPECT_TRUE(seen.empty());
    runQueued();

    EXPECT_EQ(seen, (std::vector<std::string>{"began 0", "moved 1", "moved 2", "moved 3", "moved 4",
                                              "moved 5", "moved 6", "moved 7", "moved 8", "moved 9",
                                              "ended 10"}));
}

} // namespace
