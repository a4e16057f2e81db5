#pragma once

namespace engine {

// Decodes standard base64, skipping anything outside the alphabet (line breaks, blanks).
// Returns the number of bytes and stores a malloc-ed buffer in *out, which the caller frees;
// on failure, or when nothing decodes, returns 0 with *out null.
unsigned int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

} // namespace engine
