// The entry points past OpenGL 1.1 in the browser, and the GL layer under the game there: gl4es,
// which draws OpenGL 1.x through WebGL. SDL's lookup would hand out emscripten's own WebGL
// functions, which bypass gl4es and its state, so the entry points are gl4es's own, taken by name
// (<GL/gl.h> names them gl4es_gl...). Buffer objects are there, and gl4es keeps each in a WebGL
// buffer; frame buffers and image copies are not, so the still picture is drawn afresh every
// frame, as on any driver without them. Depends on gl4es and emscripten's WebGL.
// The buffer functions are declared by <GL/glext.h> only when asked for; this is the one file that
// names them.
#define GL_GLEXT_PROTOTYPES
#include "gfx/gl_entry.h"

#include <emscripten/html5.h>

extern "C" void initialize_gl4es();

namespace {
gl_entry_points gl4es_entries() {
    gl_entry_points gl;
    gl.gen_buffers = glGenBuffers;
    gl.delete_buffers = glDeleteBuffers;
    gl.bind_buffer = glBindBuffer;
    gl.is_buffer = glIsBuffer;
    gl.buffer_data = glBufferData;
    gl.buffer_sub_data = glBufferSubData;
    return gl;
}
}  // namespace

const gl_entry_points& gl_entries() {
    static const gl_entry_points gl = gl4es_entries();
    return gl;
}

bool start_gl_layer() {
    // Without WebGL, SDL still gives a window, and the first GL call would fail.
    if (emscripten_webgl_get_current_context() == 0) return false;
    static bool started = false;
    if (!started) initialize_gl4es();
    started = true;
    return true;
}
