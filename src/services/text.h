// printf-style formatting into a string, for the game's texts (the score popups, the HUD's
// figures). Depends on the C++ library.
#pragma once

#include <string>

std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
