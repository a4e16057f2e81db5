#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Text helpers shared by the table loaders, the string tables and a few screens. Texts are byte
// strings, UTF-8 where they hold visible text.

// The whole file, found through the bundle's search paths; empty when missing or empty.
std::string ReadFileToString(const std::string& path);

// Splits at every occurrence of the whole delimiter, keeping empty fields; a text that ends in
// one of the delimiter's characters (or is empty) ends with an empty field. With handleQuotes
// a field that begins with a double quote runs to the next one, and the character after the
// closing quote is skipped. With "\r\n" the text is a table: empty lines and lines whose first
// cell is empty are dropped. The delimiter must not be empty.
std::vector<std::string> SplitString(std::string text, const std::string& delimiter, bool handleQuotes = false);

// In place; white space as the C library classifies it.
std::string& TrimLeadingWhiteSpace(std::string& text);
std::string& TrimTrailingWhiteSpace(std::string& text);
std::string& TrimWhiteSpace(std::string& text);

std::string RemoveCharacter(std::string text, char character);

// Moves `position` past one UTF-8 character: one byte, then up to three continuation bytes
// before `limit`. At or beyond the limit it only adds 1.
void AdvanceUtf8Position(const std::string& text, std::size_t& position, std::size_t limit);
