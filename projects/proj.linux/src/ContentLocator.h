#pragma once

#include <string>
#include <vector>

// Finds the content pack: a folder holding "error_texture.png", which every run needs.
struct ContentLocator
{
    static constexpr const char* kMarker = "error_texture.png";

    // The folders to try, in order: the one given on the command line alone when there is one;
    // otherwise Resources/ beside the executable, then one folder up (the executable in build/),
    // then the folder compiled in.
    static std::vector<std::string> candidates(const std::string& given, const std::string& executableDirectory,
                                               const std::string& compiledIn);

    // The first candidate that holds the pack, or the empty text.
    static std::string find(const std::vector<std::string>& candidates);

    // "korvalle2: no content found (looked in A, B)".
    static std::string notFoundMessage(const std::vector<std::string>& candidates);

    // The folder of the running executable, or the empty text.
    static std::string executableDirectory();
};
