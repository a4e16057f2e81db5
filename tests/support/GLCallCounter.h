#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Counts the GL calls made by this process from the moment it is constructed. Every ES 2.0
// function and the engine's vertex-array and buffer-mapping extensions are counted, whoever calls
// them (the engine or the test); calls that SDL makes itself are not.
class GLCallCounter
{
public:
    GLCallCounter();

    // Calls of one function, by its GL name ("glDrawElements").
    int count(const std::string& function) const;
    // Calls of all functions.
    int total() const;
    // The functions called at least once, with their counts, as "glBindBuffer x2" lines.
    std::string summary() const;
    // Starts counting from zero again.
    void reset();

private:
    std::vector<long> _start;
};

// From now on glGetString(GL_EXTENSIONS) leaves out every extension whose name contains one of
// `texts`, as a GPU without them would answer; an empty list shows them all again. Only callers
// linked into the test program see the change.
void hideGLExtensions(std::vector<std::string> texts);

} // namespace testsupport
