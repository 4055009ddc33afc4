// The .bzw model reader. A text file is read line by line in one of four blocks (top level,
// material, mesh, face); "vertex", "normal" and "texcoord" lines in a mesh or material block
// append to the mesh's lists, "face" blocks append polygons whose "vertices", "normals" and
// "texcoords" lines list indices into those lists. Lines no test accepts are reported, except
// inside a face, where they are ignored. Depends on the C library's stdio only.
#include "gfx/bzw_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "gfx/mesh.h"

namespace {
// fgets reads at most 998 characters into this buffer; a longer line arrives in pieces, each
// handled as a line of its own.
constexpr int line_buffer_bytes = 999;

enum class block { top, material, mesh, face };

// White space as the C library knows it in the "C" locale; bytes from 0x80 up are never white.
bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

// The line as the tests see it: leading white space skipped, cut at its first CR or LF. Trailing
// spaces and tabs stay, so "end " is not "end".
char* trimmed(char* piece) {
    while (is_white(*piece)) ++piece;
    piece[std::strcspn(piece, "\r\n")] = '\0';
    return piece;
}

bool begins_with(const char* line, const char* keyword) {
    return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
}

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;  // not a digit in any base
}

// One integer in the notation of scanf's %i, after optional white space: an optional sign, then
// hexadecimal after "0x" or "0X", octal after a leading "0", decimal otherwise. Like the C
// library's scanf, a "0x" with no hexadecimal digit after it reads as 0. A value beyond 32 bits
// is held at the nearest limit rather than wrapped, so it can never land inside a list. Returns
// the text after the integer, or null when no integer starts here.
const char* read_index(const char* text, std::int32_t& value) {
    while (is_white(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    } else if (text[0] == '0') {
        base = 8;
    } else if (digit_value(text[0]) >= 10) {
        return nullptr;
    }
    constexpr std::int64_t beyond_32_bits = std::int64_t{1} << 32;
    std::int64_t magnitude = 0;
    for (; digit_value(*text) < base; ++text) {
        magnitude = magnitude * base + digit_value(*text);
        if (magnitude > beyond_32_bits) magnitude = beyond_32_bits;
    }
    const std::int64_t signed_value = negative ? -magnitude : magnitude;
    if (signed_value < INT32_MIN) {
        value = INT32_MIN;
    } else if (signed_value > INT32_MAX) {
        value = INT32_MAX;
    } else {
        value = static_cast<std::int32_t>(signed_value);
    }
    return text;
}

// Appends the integers that follow, one after another, up to the first text that is not one.
void read_indices(const char* text, std::vector<std::int32_t>& list) {
    std::int32_t value = 0;
    while ((text = read_index(text, value))) list.push_back(value);
}

// The three data lines that mesh and material blocks share; true when one of them matched. A line
// with too few numbers falls through to the next test, and text after the last number is ignored.
bool read_data_line(const char* line, mesh& model) {
    float x = 0, y = 0, z = 0;
    if (std::sscanf(line, "vertex %f %f %f", &x, &y, &z) == 3) {
        model.vertices.push_back({x, y, z});
    } else if (std::sscanf(line, "normal %f %f %f", &x, &y, &z) == 3) {
        model.normals.push_back({x, y, z});
    } else if (std::sscanf(line, "texcoord %f %f", &x, &y) == 2) {
        model.texcoords.push_back({x, y});
    } else {
        return false;
    }
    return true;
}

block read_face_line(const char* line, meshface& face) {
    if (begins_with(line, "vertices")) {
        read_indices(line + std::strlen("vertices"), face.vertex_indices);
    } else if (begins_with(line, "normals")) {
        read_indices(line + std::strlen("normals"), face.normal_indices);
    } else if (begins_with(line, "texcoords")) {
        read_indices(line + std::strlen("texcoords"), face.texcoord_indices);
    } else if (std::strcmp(line, "endface") == 0) {
        return block::mesh;
    }
    return block::face;  // anything else in a face, "matref" or "end" too, passes in silence
}

void report(std::FILE* messages, const char* format, const char* line) {
    if (messages) std::fprintf(messages, format, line);
}

// Handles one line in the block the reader is in and gives the block it is in afterwards.
block read_line(block state, const char* line, mesh& model, std::FILE* messages) {
    switch (state) {
        case block::top:
            if (std::strcmp(line, "material") == 0) return block::material;
            if (std::strcmp(line, "mesh") == 0) return block::mesh;
            report(messages, "A Unknown value \"%s\"\n", line);
            return block::top;
        case block::material:
        case block::mesh:
            if (std::strcmp(line, "end") == 0) return block::top;
            if (read_data_line(line, model)) return state;
            if (state == block::mesh && std::strcmp(line, "face") == 0) {
                model.faces.emplace_back();
                return block::face;
            }
            report(messages, "Unknown value \"%s\"\n", line);
            return state;
        case block::face:
            return read_face_line(line, model.faces.back());
    }
    return state;
}
}  // namespace

void read_bzw(std::FILE* file, mesh& model, std::FILE* messages) {
    if (!file) return;
    block state = block::top;
    char piece[line_buffer_bytes];
    // The file ends the reading in whatever block it is in; a read error ends it the same way.
    while (std::fgets(piece, sizeof piece, file)) {
        const char* line = trimmed(piece);
        if (*line == '\0' || *line == '#') continue;
        state = read_line(state, line, model, messages);
    }
}
