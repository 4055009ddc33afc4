// The lookup of the entry points past OpenGL 1.1. Depends on SDL and GL.
#include "gfx/gl_entry.h"

#include <SDL/SDL.h>

namespace {
// Fills one table of GL function pointers by name through SDL and hands out that same table for
// the rest of the run. The first gl_entries() call does the lookup, so a context must exist by
// then; a null found at that point stays null.
template <typename function>
void look_up(function& entry, const char* name) {
    // The cast takes its type from the field, so nothing checks that name and signature belong
    // together.
    entry = reinterpret_cast<function>(SDL_GL_GetProcAddress(name));
}

gl_entry_points looked_up() {
    gl_entry_points gl;
    look_up(gl.gen_buffers, "glGenBuffers");
    look_up(gl.delete_buffers, "glDeleteBuffers");
    look_up(gl.bind_buffer, "glBindBuffer");
    look_up(gl.is_buffer, "glIsBuffer");
    look_up(gl.buffer_data, "glBufferData");
    look_up(gl.buffer_sub_data, "glBufferSubData");
    look_up(gl.gen_framebuffers, "glGenFramebuffers");
    look_up(gl.delete_framebuffers, "glDeleteFramebuffers");
    look_up(gl.bind_framebuffer, "glBindFramebuffer");
    look_up(gl.is_framebuffer, "glIsFramebuffer");
    look_up(gl.check_framebuffer_status, "glCheckFramebufferStatus");
    look_up(gl.framebuffer_renderbuffer, "glFramebufferRenderbuffer");
    look_up(gl.get_framebuffer_attachment_parameteriv, "glGetFramebufferAttachmentParameteriv");
    look_up(gl.gen_renderbuffers, "glGenRenderbuffers");
    look_up(gl.delete_renderbuffers, "glDeleteRenderbuffers");
    look_up(gl.bind_renderbuffer, "glBindRenderbuffer");
    look_up(gl.renderbuffer_storage, "glRenderbufferStorage");
    look_up(gl.get_renderbuffer_parameteriv, "glGetRenderbufferParameteriv");
    // Neither has_buffers() nor has_frame_buffers() covers this pointer; it needs its own null
    // test.
    look_up(gl.copy_image_sub_data, "glCopyImageSubData");
    return gl;
}
}  // namespace

const gl_entry_points& gl_entries() {
    static const gl_entry_points gl = looked_up();
    return gl;
}

// Asks nothing of SDL or GL; the lookup still waits for gl_entries().
bool start_gl_layer() {
    return true;
}
