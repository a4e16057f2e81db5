/*
 * Checks that text and key events passed to the run loop reach the delegate that holds the
 * keyboard, as inserted text or as a backspace.
 */
#include "platform/RunLoop.h"

#include "events/IMEDelegate.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class Typist : public engine::IMEDelegate
{
public:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, std::size_t length) override { typed.emplace_back(text, length); }
    void deleteBackward() override { typed.emplace_back("<backspace>"); }

    std::vector<std::string> typed;
};

} // namespace

TEST(RunLoopTextInput, TypedTextBackspaceAndReturnReachTheKeyboardHolder)
{
    engine::RunLoop loop(engine::RunLoop::Options{});
    Typist typist;
    ASSERT_TRUE(typist.attachWithIME());

    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The bytes C3 A9 are a single accented letter in UTF-8, so all three bytes must arrive
    // together in one call.
    std::strcpy(event.text.text, "h\xC3\xA9");
    loop.handleEvent(event);
    event = SDL_Event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_BACKSPACE;
    loop.handleEvent(event);
    event.key.keysym.sym = SDLK_RETURN;
    loop.handleEvent(event);
    event.key.keysym.sym = SDLK_a; // letters come as text, not as keys
    loop.handleEvent(event);

    // Return arrives as an inserted newline, not as a call of its own.
    EXPECT_EQ(typist.typed, (std::vector<std::string>{"h\xC3\xA9", "<backspace>", "\n"}));
    // Detached while still alive, so the keyboard is not left with a destroyed holder.
    typist.detachWithIME();
}
