// The renderer's name, as the driver gives it.
#include "gfx/renderer.h"

#include <GL/gl.h>

#include <cstring>
#include <initializer_list>

bool software_renderer() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Without a current context glGetString gives null, answered as false.
    if (!renderer) return false;
    // Found anywhere in the string, case and all, since llvmpipe adds details after its name.
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (std::strstr(renderer, name)) return true;
    }
    return false;
}
