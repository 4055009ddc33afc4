// format_text: measures the text first, then writes it into a string of that size.
#include "services/text.h"

#include <cstdarg>
#include <cstdio>

std::string format_text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure_args;
    va_copy(measure_args, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure_args);
    va_end(measure_args);
    std::string text;
    if (length > 0) {
        // Room for the terminating zero that vsnprintf writes, taken off again afterwards.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(args);
    return text;
}
