#pragma once

#include "math/Vec2.h"

#include <sys/select.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Node;

// The debug console's command table. Nothing starts it: no socket is opened and no thread
// runs; each handler answers on the descriptor it is given. Work on engine objects is queued
// to the main thread through the director's scheduler.
class Console
{
public:
    struct Command
    {
        std::string name;
        std::string help;
        std::function<void(int fd, const std::string& args)> callback;
    };

    Console();
    virtual ~Console();

    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Any thread. Keeps the text only while debug messages are forwarded.
    void log(const char* text);

    // In ascending name order.
    const std::map<std::string, Command>& getCommands() const { return _commands; }
    bool isForwardingLog() const { return _forwardLog; }
    std::vector<std::string> getPendingLog();

    // The points a simulated swipe moves through, between its begin and its end.
    static std::vector<Vec2> swipeMoves(float x1, float y1, float x2, float y2);

    // printf rules; at most 16385 characters, sent without the terminating zero.
    static void sendFormatted(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    void addCommand(const std::string& name, const std::string& help,
                    std::function<void(int, const std::string&)> callback);

    void commandConfig(int fd, const std::string& args);
    void commandDebugMessage(int fd, const std::string& args);
    void commandDirector(int fd, const std::string& args);
    void commandExit(int fd);
    void commandFileUtils(int fd, const std::string& args);
    void commandFps(int fd, const std::string& args);
    void commandHelp(int fd, const std::string& args);
    void commandProjection(int fd, const std::string& args);
    void commandResolution(int fd, const std::string& args);
    void commandSceneGraph(int fd, const std::string& args);
    void commandTextures(int fd, const std::string& args);
    void commandTouch(int fd, const std::string& args);
    void commandUpload(int fd);

    void simulateTouches(const Vec2& begin, const std::vector<Vec2>& moves, const Vec2& end);
    static void printSceneGraphRoot(int fd);
    static int printSceneGraph(int fd, Node* node, int depth);
    static void printFileUtils(int fd);

    int _listenSocket = -1;
    std::vector<int> _clientSockets;
    std::thread _consoleThread; // never started
    fd_set _readSet;
    bool _running = false;
    bool _stopRequested = false;
    std::string _writablePath;
    std::map<std::string, Command> _commands;
    std::atomic<bool> _forwardLog{false}; // read by log() on any thread
    std::mutex _logLock;
    std::vector<std::string> _pendingLog;
    int _touchId = 0;
};

} // namespace engine
