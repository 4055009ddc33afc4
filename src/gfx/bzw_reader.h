// The .bzw model reader: mesh and material blocks with vertex, normal and texcoord lines, and face
// blocks with index lists. Plain C stdio, no GL.
#pragma once

#include <cstdio>

class mesh;

// Reads file line by line to its end and appends what it accepts to model; lines it does not
// accept at top level or in a mesh or material block are reported on messages, one line each.
void read_bzw(std::FILE* file, mesh& model, std::FILE* messages);
