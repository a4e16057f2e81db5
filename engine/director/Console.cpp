/*
 * Answers text commands on a socket descriptor for a running engine: each command name maps to a
 * callback that receives the descriptor and the rest of the line. The constructor fills this
 * table, and a callback either answers at once on the calling thread or queues a function on the
 * director's scheduler and answers from there. Queued functions capture plain values, because the
 * handler has returned by the time they run. Replies go out through a few send helpers, and a
 * missing director mostly means silence rather than an error. Log lines from other threads gather
 * in a list behind a mutex while an atomic flag allows it.
 */
#include "director/Console.h"

#include "base/Configuration.h"
#include "base/Scheduler.h"
#include "data/Base64.h"
#include "data/FileUtils.h"
#include "director/Director.h"
#include "platform/GLView.h"
#include "scene/Scene.h"
#include "textures/TextureCache.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

namespace engine {

namespace {

constexpr std::size_t kSendLimit = 16386; // bytes including the terminating zero
// The name buffer in commandUpload is one byte longer than this, so a zero always follows the
// stored characters.
constexpr int kMaxFileNameLength = 511;
// Both path separators are in the set, so an accepted upload name has no directory part.
constexpr const char kInvalidFileNameCharacters[] = ":/\\?%*<>\"|\r\n\t";

// Never raises SIGPIPE when the peer has gone; a short send is finished.
void sendBytes(int fd, const void* data, std::size_t length)
{
    const char* bytes = static_cast<const char*>(data);
    // send() may take only part of the data, so the loop moves on by the accepted count until
    // nothing is left. A length of 0 makes no call at all.
    while (length > 0)
    {
        ssize_t sent = ::send(fd, bytes, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        // Errors other than an interruption drop the remaining bytes. Callers get no result, so a
        // handler keeps running after its peer has gone.
        if (sent <= 0)
            return;
        bytes += sent;
        length -= static_cast<std::size_t>(sent);
    }
}

void sendText(int fd, const std::string& text)
{
    // size() leaves out the terminating zero, unlike the fixed messages below that are sent with
    // sizeof.
    sendBytes(fd, text.data(), text.size());
}

void sendPrompt(int fd)
{
    // This must stay an array, not a pointer, for sizeof to count its text: three bytes here, '>',
    // a space and the zero.
    static const char kPrompt[] = "> ";
    sendBytes(fd, kPrompt, sizeof(kPrompt)); // with its terminating zero
}

// Work on engine objects runs on the main thread, during the next drawn frame.
void queueOnMainThread(std::function<void()> function)
{
    // Without a director or scheduler the function is dropped and the caller is not told.
    // drawScene does not update the scheduler while the director is paused, so queued work then
    // waits for a resume.
    Director* director = Director::getInstance();
    if (director != nullptr && director->getScheduler() != nullptr)
        director->getScheduler()->performInMainThread(std::move(function));
}

// A read interrupted by a signal is retried; false at the end of the connection or an error.
bool readByte(int fd, char* byte)
{
    for (;;)
    {
        // One byte per call keeps everything after the wanted byte in the descriptor for whichever
        // reader comes next.
        ssize_t got = ::read(fd, byte, 1);
        if (got == 1)
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        return false;
    }
}

// Up to `n` bytes of one line (the new line is not stored); `more` says the line goes on.
std::size_t readLineChunk(int fd, char* buffer, std::size_t n, bool* more)
{
    *more = false;
    // The end of the connection looks the same as a new line here: both return the count so far
    // with `more` false. A line of exactly n bytes returns n with `more` true, and the next call
    // returns 0. With n = 4, "TWFuTQ==" and a new line give 4, 4 and 0.
    for (std::size_t i = 0; i < n; ++i)
    {
        char byte = 0;
        if (!readByte(fd, &byte) || byte == '\n')
            return i;
        buffer[i] = byte;
    }
    *more = true;
    return n;
}

// Splits at every single space: two in a row give an empty word.
std::vector<std::string> splitBySpace(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream stream(text);
    std::string word;
    // Empty text gives no words, and one trailing space adds none. "tap 1  2" gives four: "tap",
    // "1", an empty word and "2".
    while (std::getline(stream, word, ' '))
        words.push_back(word);
    return words;
}

// The whole word reads as a floating-point number, without leading white space.
bool isNumber(const std::string& word)
{
    // strtod skips leading white space by itself, so that has to be refused beforehand; an empty
    // word would otherwise pass the end test below.
    if (word.empty() || std::isspace(static_cast<unsigned char>(word[0])))
        return false;
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    // "-2.5" and "1e3" are read to their end and pass; "12px" stops at the 'p' and fails.
    return end == word.c_str() + word.size();
}

} // namespace

Console::Console()
{
    // An fd_set has no defined content until it is cleared, and commandExit later removes
    // descriptors from this one.
    FD_ZERO(&_readSet);
    // The callbacks keep `this`. They live in the object's own table and the class cannot be
    // copied, so the pointer is valid as long as the table is.
    addCommand("config", "Print the Configuration object",
               [this](int fd, const std::string& args) { commandConfig(fd, args); });
    addCommand("debugmsg", "Whether or not to forward the debug messages on the console. Args: [on | off]",
               [this](int fd, const std::string& args) { commandDebugMessage(fd, args); });
    addCommand("director", "director commands, type -h or [director help] to list supported directives",
               [this](int fd, const std::string& args) { commandDirector(fd, args); });
    addCommand("exit", "Close connection to the console",
               [this](int fd, const std::string&) { commandExit(fd); });
    addCommand("fileutils", "Flush or print the FileUtils info. Args: [flush | ] ",
               [this](int fd, const std::string& args) { commandFileUtils(fd, args); });
    addCommand("fps", "Turn on / off the FPS. Args: [on | off] ",
               [this](int fd, const std::string& args) { commandFps(fd, args); });
    addCommand("help", "Print this message",
               [this](int fd, const std::string& args) { commandHelp(fd, args); });
    addCommand("projection", "Change or print the current projection. Args: [2d | 3d]",
               [this](int fd, const std::string& args) { commandProjection(fd, args); });
    addCommand("resolution", "Change or print the window resolution. Args: [width height resolution_policy | ]",
               [this](int fd, const std::string& args) { commandResolution(fd, args); });
    addCommand("scenegraph", "Print the scene graph",
               [this](int fd, const std::string& args) { commandSceneGraph(fd, args); });
    addCommand("texture", "Flush or print the TextureCache info. Args: [flush | ] ",
               [this](int fd, const std::string& args) { commandTextures(fd, args); });
    addCommand("touch", "simulate touch event via console, type -h or [touch help] to list supported directives",
               [this](int fd, const std::string& args) { commandTouch(fd, args); });
    // The argument string is ignored: commandUpload reads the file name and the data from the
    // descriptor itself.
    addCommand("upload", "upload file. Args: [filename base64_encoded_data]",
               [this](int fd, const std::string&) { commandUpload(fd); });

    // Read once, here. commandUpload uses this copy, so a writable path changed later has no
    // effect on it.
    _writablePath = FileUtils::getInstance()->getWritablePath();
}

Console::~Console()
{
    if (_running)
    {
        // The request goes up before the join, since the join blocks until the thread has ended.
        // Destroying a std::thread that is still joinable would terminate the program.
        _stopRequested = true;
        if (_consoleThread.joinable())
            _consoleThread.join();
    }
}

void Console::addCommand(const std::string& name, const std::string& help,
                         std::function<void(int, const std::string&)> callback)
{
    // Adding a name a second time replaces the earlier command. The key and Command::name stay
    // equal because both are set here.
    _commands[name] = Command{name, help, std::move(callback)};
}

void Console::log(const char* text)
{
    // Testing the atomic flag first means threads that log while forwarding is off do not take the
    // lock.
    if (!_forwardLog.load())
        return;
    std::lock_guard<std::mutex> lock(_logLock);
    // The characters are copied into a string, so the caller's pointer has to live only for the
    // duration of the call; it must not be null.
    _pendingLog.emplace_back(text);
}

std::vector<std::string> Console::getPendingLog()
{
    std::lock_guard<std::mutex> lock(_logLock);
    // The copy is made while the lock is still held. The list itself is left as it is, so a second
    // call returns the same lines again.
    return _pendingLog;
}

void Console::sendFormatted(int fd, const char* format, ...)
{
    char buffer[kSendLimit];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // Negative is a formatting error and 0 is an empty text; neither sends anything.
    if (written <= 0)
        return;
    std::size_t length = static_cast<std::size_t>(written);
    // vsnprintf returns the length the whole text would have had, not what fitted. For a text of
    // 20000 characters it returns 20000 while the buffer holds 16385, so the length must be cut
    // before it is used for sending.
    if (length > sizeof(buffer) - 1)
        length = sizeof(buffer) - 1;
    sendBytes(fd, buffer, length);
}

void Console::commandDebugMessage(int fd, const std::string& args)
{
    // Every other argument, the empty one included, reports the current state. The flag is atomic,
    // so it is changed right here without the main thread.
    if (args == "on" || args == "off")
        _forwardLog = args == "on";
    else
        sendFormatted(fd, "Debug message is: %s\n", _forwardLog ? "on" : "off");
}

void Console::commandExit(int fd)
{
    // The descriptor leaves the set and the list before it is closed: after the close the system
    // may hand the same number to a new connection.
    FD_CLR(fd, &_readSet);
    for (auto it = _clientSockets.begin(); it != _clientSockets.end(); ++it)
    {
        if (*it == fd)
        {
            _clientSockets.erase(it);
            // erase() invalidates the iterator, so the loop must not go on to ++it.
            break;
        }
    }
    ::close(fd);
}

void Console::commandHelp(int fd, const std::string&)
{
    static const char kTitle[] = "\nAvailable commands:\n";
    sendBytes(fd, kTitle, sizeof(kTitle)); // with its terminating zero
    for (const auto& [name, command] : _commands)
    {
        sendFormatted(fd, "\t%s", name.c_str());
        // Aligns the help texts for tab stops of eight columns: one tab fewer for every eight
        // characters of the name. "fps" gets three tabs and "projection", with 10 / 8 = 1, gets
        // two, and both help texts start at column 32. A name of 24 or more characters gets none.
        for (std::size_t tabs = name.size() / 8; tabs < 3; ++tabs)
            sendText(fd, "\t");
        sendFormatted(fd, "%s\n", command.help.c_str());
    }
}

void Console::commandUpload(int fd)
{
    char name[kMaxFileNameLength + 1] = {};
    int length = 0;
    // The name runs up to the first space, and the encoded data up to the next new line. The loop
    // is bounded by attempts, so `length` cannot pass the end of the buffer.
    for (int attempt = 0; attempt < kMaxFileNameLength; ++attempt)
    {
        char byte = 0;
        ssize_t got = ::read(fd, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue; // counts against the limit all the same
        // The end of the connection or an error ends the name just as a space does.
        if (got != 1 || byte == ' ')
            break;
        name[length++] = byte;
    }

    for (int i = 0; i < length; ++i)
    {
        // The size less one keeps the array's terminating zero out of the search. A new line is in
        // the set, so a line without a space after the name is refused here.
        if (std::memchr(kInvalidFileNameCharacters, name[i], sizeof(kInvalidFileNameCharacters) - 1))
        {
            static const char kInvalidName[] = "upload: invalid file name!\n";
            sendBytes(fd, kInvalidName, sizeof(kInvalidName));
            return;
        }
    }

    const std::string path = _writablePath + std::string(name, static_cast<std::size_t>(length));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        static const char kCannotCreate[] = "can't create file!\n";
        sendBytes(fd, kCannotCreate, sizeof(kCannotCreate));
        return;
    }

    // Base64 turns each group of four characters into at most three bytes, independent of its
    // neighbours, so the file can be written group by group without holding it in memory. "TWFu"
    // gives "Man" and "TQ==" gives "M".
    char chunk[4];
    bool more = false;
    // A group of fewer than four characters, or none, ends the upload. A leftover such as the "TQ"
    // of "TWFuTQ" is not written.
    while (readLineChunk(fd, chunk, sizeof(chunk), &more) == sizeof(chunk))
    {
        unsigned char* decoded = nullptr;
        unsigned int decodedLength =
            base64Decode(reinterpret_cast<const unsigned char*>(chunk), sizeof(chunk), &decoded);
        if (decodedLength > 0)
            std::fwrite(decoded, 1, decodedLength, file);
        // The decoded buffer belongs to this loop. It starts as null and free() accepts null, so a
        // group that gives no bytes needs no separate case.
        std::free(decoded);
    }
    std::fclose(file);
}

std::vector<Vec2> Console::swipeMoves(float x1, float y1, float x2, float y2)
{
    std::vector<Vec2> moves;
    float dx = std::fabs(x1 - x2);
    float dy = std::fabs(y1 - y2);
    float x = x1;
    float y = y1;
    // One unit along the longer axis per move and the remaining distance's share along the
    // other, so the path stays on the line and never passes the end point.
    if (dx > dy)
    {
        // The distance left and the share left shrink in proportion, so `step` stays the same
        // throughout. From (0,0) to (3,1) the moves are (1, 0.33) and (2, 0.67); then dx is 1 and
        // the loop ends. The end point is left out because the caller sends it as the touch's end.
        while (dx > 1.0f)
        {
            x += x1 < x2 ? 1.0f : -1.0f;
            const float step = dy / dx;
            y += y1 < y2 ? step : -step;
            dy -= step;
            moves.emplace_back(x, y);
            dx -= 1.0f;
        }
    }
    else
    {
        // Equal distances come here too. The condition also guards the division: with dy at 1 or
        // less, as for a swipe between two equal points, there are no moves.
        while (dy > 1.0f)
        {
            const float step = dx / dy;
            x += x1 < x2 ? step : -step;
            dx -= step;
            y += y1 < y2 ? 1.0f : -1.0f;
            moves.emplace_back(x, y);
            dy -= 1.0f;
        }
    }
    return moves;
}

void Console::commandTouch(int fd, const std::string& args)
{
    if (args == "help" || args == "-h")
    {
        sendText(fd, "available touch directives:\n"
                     "\ttap x y: simulate touch tap at (x,y)\n"
                     "\tswipe x1 y1 x2 y2: simulate touch swipe from (x1,y1) to (x2,y2).\n");
        return;
    }

    const std::vector<std::string> words = splitBySpace(args);
    if (words.empty())
        return;
    auto allNumbers = [&words] {
        // Starts at 1 because word 0 is the directive.
        for (std::size_t i = 1; i < words.size(); ++i)
        {
            if (!isNumber(words[i]))
                return false;
        }
        return true;
    };
    // Only for words that allNumbers has accepted; strtof reports no error here.
    auto number = [&words](std::size_t i) { return std::strtof(words[i].c_str(), nullptr); };

    if (words[0] == "tap")
    {
        // The word count is tested first, so number(1) and number(2) exist. Two spaces between the
        // coordinates make an extra empty word and the command is refused.
        if (words.size() != 3 || !allNumbers())
        {
            sendText(fd, "touch: invalid arguments.\n");
            return;
        }
        const Vec2 point(number(1), number(2));
        // A tap begins and ends at the same point, without moves in between.
        simulateTouches(point, {}, point);
    }
    else if (words[0] == "swipe")
    {
        if (words.size() != 5 || !allNumbers())
        {
            sendText(fd, "touch: invalid arguments.\n");
            return;
        }
        const Vec2 from(number(1), number(2));
        const Vec2 to(number(3), number(4));
        simulateTouches(from, swipeMoves(from.x, from.y, to.x, to.y), to);
    }
}

void Console::commandConfig(int fd, const std::string&)
{
    // The prompt is sent inside the queued function, so it follows the text instead of overtaking
    // it. Passing the text through "%s" keeps percent signs in it from being read as formats.
    queueOnMainThread([fd] {
        sendFormatted(fd, "%s", Configuration::getInstance()->getInfo().c_str());
        sendPrompt(fd);
    });
}

void Console::commandDirector(int fd, const std::string& args)
{
    if (args == "help" || args == "-h")
    {
        sendText(fd, "available director directives:\n"
                     "\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce CPU consumption\n"
                     "\tend, exit this app.\n"
                     "\tresume, resume all scheduled timers\n"
                     "\tstop, Stops the animation. Nothing will be drawn.\n"
                     "\tstart, Restart the animation again, Call this function only if [director stop] was called earlier\n");
        return;
    }
    Director* director = Director::getInstance();
    if (director == nullptr)
        return;
    // Pausing and stopping are queued, but resume and start act directly: a paused director does
    // not update its scheduler and a stopped one draws no frames, so a queued call would wait for
    // the very state it is meant to bring about.
    if (args == "pause")
        queueOnMainThread([] { Director::getInstance()->pause(); });
    else if (args == "resume")
        director->resume();
    else if (args == "stop")
        queueOnMainThread([] { Director::getInstance()->stopAnimation(); });
    else if (args == "start")
        director->startAnimation();
    else if (args == "end")
        director->end();
}

void Console::commandFileUtils(int fd, const std::string& args)
{
    if (args == "flush")
        FileUtils::getInstance()->purgeFullPathCache();
    else if (args.empty())
        queueOnMainThread([fd] { printFileUtils(fd); });
    else
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing",
                      args.c_str());
}

void Console::commandFps(int fd, const std::string& args)
{
    if (args == "on" || args == "off")
    {
        // Copied into a bool because `args` is a reference to a string that may be gone when the
        // queued function runs.
        const bool on = args == "on";
        queueOnMainThread([on] { Director::getInstance()->setDisplayStats(on); });
        return;
    }
    const Director* director = Director::getInstance();
    // Without a director the answer is "off".
    sendFormatted(fd, "FPS is: %s\n", director != nullptr && director->isDisplayStats() ? "on" : "off");
}

void Console::commandProjection(int fd, const std::string& args)
{
    if (args.empty())
    {
        const Director* director = Director::getInstance();
        if (director == nullptr)
            return;
        const char* name = "unknown";
        switch (director->getProjection())
        {
        case Director::Projection::TWO_D: name = "2d"; break;
        case Director::Projection::THREE_D: name = "3d"; break;
        // A custom projection can be reported but not chosen from here: only "2d" and "3d" are
        // accepted as arguments.
        case Director::Projection::CUSTOM: name = "custom"; break;
        }
        sendFormatted(fd, "Current projection: %s\n", name);
    }
    else if (args == "2d" || args == "3d")
    {
        const Director::Projection projection =
            args == "2d" ? Director::Projection::TWO_D : Director::Projection::THREE_D;
        queueOnMainThread([projection] { Director::getInstance()->setProjection(projection); });
    }
    else
    {
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: '2d' or '3d'\n", args.c_str());
    }
}

void Console::commandResolution(int fd, const std::string& args)
{
    if (args.empty())
    {
        const Director* director = Director::getInstance();
        const GLView* view = director != nullptr ? director->getOpenGLView() : nullptr;
        if (view == nullptr)
            return;
        // Points times the content scale factor are pixels: 480 x 320 points at a factor of 2
        // print as 960 x 640. The casts drop fractions.
        const Size points = director->getWinSize();
        const float scale = director->getContentScaleFactor();
        const Size design = view->getDesignResolutionSize();
        const Rect visible = view->getVisibleRect();
        sendFormatted(fd,
                      "Window Size:\n\t%d x %d (points)\n\t%d x %d (pixels)\n\t%d x %d (design resolution)\n"
                      "Resolution Policy: %d\nVisible Rect:\n\torigin: %d x %d\n\tsize: %d x %d\n",
                      static_cast<int>(points.width), static_cast<int>(points.height),
                      static_cast<int>(points.width * scale), static_cast<int>(points.height * scale),
                      static_cast<int>(design.width), static_cast<int>(design.height),
                      static_cast<int>(view->getResolutionPolicy()), static_cast<int>(visible.origin.x),
                      static_cast<int>(visible.origin.y), static_cast<int>(visible.size.width),
                      static_cast<int>(visible.size.height));
        return;
    }
    // A missing or malformed number counts as 0.
    std::istringstream stream(args);
    // Once one read fails the stream stays failed, so the later numbers become 0 as well: "800 x
    // 2" gives 800, 0 and 0. The explicit resets matter for a number too large for an int, which
    // would otherwise leave the type's limit in the variable.
    int width = 0;
    int height = 0;
    int policy = 0;
    if (!(stream >> width))
        width = 0;
    if (!(stream >> height))
        height = 0;
    if (!(stream >> policy))
        policy = 0;
    queueOnMainThread([width, height, policy] {
        // The view is looked up when the function runs, since it may have been set or replaced
        // since the command was read.
        if (GLView* view = Director::getInstance()->getOpenGLView())
            view->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                          static_cast<ResolutionPolicy>(policy));
    });
}

void Console::simulateTouches(const Vec2& begin, const std::vector<Vec2>& moves, const Vec2& end)
{
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    _touchId = std::rand();
    // A local copy goes into every queued event, so the begin, moves and end of one gesture share
    // an id even if another command changes _touchId before they run.
    const std::intptr_t id = _touchId;
    using Handler = void (GLViewProtocol::*)(int, const std::intptr_t[], const float[], const float[]);
    auto queueTouch = [this, id](Handler handler, Vec2 point) {
        // Each event is a queued function of its own with its own copy of the point. The handlers
        // take arrays; with a count of 1, the addresses of the single id and coordinates serve as
        // arrays of one.
        queueOnMainThread([id, handler, point] {
            GLView* view = Director::getInstance()->getOpenGLView();
            if (view == nullptr)
                return;
            (view->*handler)(1, &id, &point.x, &point.y);
        });
    };
    // The queueing order is the gesture's order: begin, the moves along the path, then end.
    queueTouch(&GLViewProtocol::handleTouchesBegin, begin);
    for (const Vec2& point : moves)
        queueTouch(&GLViewProtocol::handleTouchesMove, point);
    queueTouch(&GLViewProtocol::handleTouchesEnd, end);
}

void Console::printFileUtils(int fd)
{
    // Runs on the main thread, queued by commandFileUtils. Each path is sent by itself, so the
    // length limit of sendFormatted applies to one line and not to the whole list.
    FileUtils* fileUtils = FileUtils::getInstance();
    sendText(fd, "\nSearch Paths:\n");
    for (const std::string& path : fileUtils->getSearchPaths())
        sendFormatted(fd, "%s\n", path.c_str());
    sendText(fd, "\nResolution Order:\n");
    for (const std::string& directory : fileUtils->getResolutionDirectories())
        sendFormatted(fd, "%s\n", directory.c_str());
    sendText(fd, "\nWriteble Path:\n");
    sendFormatted(fd, "%s\n", fileUtils->getWritablePath().c_str());
    sendText(fd, "\nFull Path Cache:\n");
    for (const auto& entry : fileUtils->getFullPathCache())
        sendFormatted(fd, "%s -> %s\n", entry.first.c_str(), entry.second.c_str());
    sendPrompt(fd);
}

void Console::commandSceneGraph(int fd, const std::string&)
{
    queueOnMainThread([fd] { printSceneGraphRoot(fd); });
}

void Console::printSceneGraphRoot(int fd)
{
    sendText(fd, "\n");
    Scene* scene = Director::getInstance()->getRunningScene();
    // Without a running scene the total is 0, and the total line and the prompt are still sent.
    const int total = scene != nullptr ? printSceneGraph(fd, scene, 0) : 0;
    sendFormatted(fd, "Total Nodes: %d\n", total);
    sendPrompt(fd);
}

int Console::printSceneGraph(int fd, Node* node, int depth)
{
    // One dash per level: the scene itself has none, its children one.
    for (int i = 0; i < depth; ++i)
        sendText(fd, "-");
    sendFormatted(fd, " %s\n", node->getDescription().c_str());
    // Counts the node itself plus its whole subtree, parents printed before children. A scene with
    // two children, one of which has a child, returns 1 + 2 + 1 = 4. The recursion goes as deep as
    // the tree.
    int total = 1;
    for (Node* child : node->getChildren())
        total += printSceneGraph(fd, child, depth + 1);
    return total;
}

void Console::commandTextures(int fd, const std::string& args)
{
    if (args == "flush")
    {
        // The cache is looked up on the main thread, at the time of the flush. A flush sends no
        // answer.
        queueOnMainThread([] {
            if (TextureCache* cache = Director::getInstance()->getTextureCache())
                cache->removeAllTextures();
        });
    }
    else if (args.empty())
    {
        queueOnMainThread([fd] {
            if (TextureCache* cache = Director::getInstance()->getTextureCache())
                sendFormatted(fd, "%s", cache->describeCachedTextures().c_str());
            // Sent even when there is no texture cache, so the client gets its prompt back either
            // way.
            sendPrompt(fd);
        });
    }
    else
    {
        sendFormatted(fd, "Unsupported argument: '%s'. Supported arguments: 'flush' or nothing",
                      args.c_str());
    }
}

} // namespace engine
