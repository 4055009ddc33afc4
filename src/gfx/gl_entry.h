// OpenGL past 1.1, asked of the driver at run time. Windows' opengl32.dll exports only OpenGL
// 1.1, so every later entry point the game calls is looked up through SDL once a context exists,
// on every system alike. Where the driver lacks one it stays null, and its caller goes the way it
// goes on any driver without it: geometry is drawn from client arrays without buffer objects, and
// the still picture is not kept without frame buffers and image copies.
// Depends on SDL and GL.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

struct gl_entry_points {
    // Buffer objects: OpenGL 1.5
    PFNGLGENBUFFERSPROC gen_buffers = nullptr;
    PFNGLDELETEBUFFERSPROC delete_buffers = nullptr;
    PFNGLBINDBUFFERPROC bind_buffer = nullptr;
    PFNGLISBUFFERPROC is_buffer = nullptr;
    PFNGLBUFFERDATAPROC buffer_data = nullptr;
    PFNGLBUFFERSUBDATAPROC buffer_sub_data = nullptr;
    // Frame buffer objects: OpenGL 3.0 or GL_ARB_framebuffer_object
    PFNGLGENFRAMEBUFFERSPROC gen_framebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC delete_framebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bind_framebuffer = nullptr;
    PFNGLISFRAMEBUFFERPROC is_framebuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC check_framebuffer_status = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebuffer_renderbuffer = nullptr;
    PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC get_framebuffer_attachment_parameteriv = nullptr;
    PFNGLGENRENDERBUFFERSPROC gen_renderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC delete_renderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bind_renderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbuffer_storage = nullptr;
    PFNGLGETRENDERBUFFERPARAMETERIVPROC get_renderbuffer_parameteriv = nullptr;
    // Image copies: OpenGL 4.3 or GL_ARB_copy_image
    PFNGLCOPYIMAGESUBDATAPROC copy_image_sub_data = nullptr;

    // Every buffer-object entry point was found.
    bool has_buffers() const {
        return gen_buffers && delete_buffers && bind_buffer && is_buffer && buffer_data &&
               buffer_sub_data;
    }

    // Every frame-buffer entry point was found.
    bool has_frame_buffers() const {
        return gen_framebuffers && delete_framebuffers && bind_framebuffer && is_framebuffer &&
               check_framebuffer_status && framebuffer_renderbuffer &&
               get_framebuffer_attachment_parameteriv && gen_renderbuffers &&
               delete_renderbuffers && bind_renderbuffer && renderbuffer_storage &&
               get_renderbuffer_parameteriv;
    }
};

// The entry points of the current context, looked up on the first call and kept: the game has
// one context, kept across fullscreen switches.
const gl_entry_points& gl_entries();

// Readies the GL layer under the game, once a context exists: nothing on the desktop, where the
// driver serves OpenGL 1.x itself; gl4es on the web. False when there is no context to draw in (a
// browser without WebGL).
bool start_gl_layer();
