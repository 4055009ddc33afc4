// The still picture's frame, made to match the frame it is copied into, and the copy. Depends on
// OpenGL 4.3, or 3.0 with GL_ARB_copy_image (glCopyImageSubData).
#include "gfx/still_picture.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gfx/gl_entry.h"

namespace {

// The name counts only as a whole word. Looking for GL_ARB_copy_image, a hit inside a longer name
// such as GL_ARB_copy_image_x fails because an underscore follows it, and the search goes on one
// character further. A context that returns no extension string gives false.
bool has_extension(const char* name) {
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!list) return false;
    const std::size_t length = std::strlen(name);
    // Names are separated by spaces; one may be the start of a longer one.
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
        // The start of the list is tested first, so at[-1] is not read before the string begins.
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

// Frame buffer objects came with OpenGL 3.0, image copies with 4.3 or GL_ARB_copy_image; and the
// driver must give their entry points.
bool can_copy_images() {
    // The version string has to begin with the number: "4.6.0 ..." gives 4 and 6, while a string
    // that begins with letters reads no numbers and counts as unable.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return false;
    // Version 4.3 and later pass by number alone; 3.0 to 4.2 pass only with the extension.
    const bool offered = major > 4 || (major == 4 && minor >= 3) ||
                         (major >= 3 && has_extension("GL_ARB_copy_image"));
    return offered && gl_entries().has_frame_buffers() && gl_entries().copy_image_sub_data;
}

// A query that GL refuses writes nothing, so the result is then 0.
GLint get_integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The render buffer at one attachment point of the bound draw frame; 0 for anything else.
GLuint attached_render_buffer(GLenum attachment) {
    // The type is asked first because an attachment can also be a texture, whose name belongs to a
    // different set of names and must not be taken for a render buffer's.
    GLint type = GL_NONE, name = 0;
    gl_entries().get_framebuffer_attachment_parameteriv(
        GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_RENDERBUFFER) return 0;
    gl_entries().get_framebuffer_attachment_parameteriv(
        GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return static_cast<GLuint>(name);
}

struct render_buffer_shape {
    GLint format = 0, width = 0, height = 0, samples = 0;
};

// Binds the render buffer: the caller puts the binding back.
render_buffer_shape shape_of(GLuint name) {
    render_buffer_shape shape;
    gl_entries().bind_renderbuffer(GL_RENDERBUFFER, name);
    gl_entries().get_renderbuffer_parameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT,
                                              &shape.format);
    gl_entries().get_renderbuffer_parameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &shape.width);
    gl_entries().get_renderbuffer_parameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT,
                                              &shape.height);
    gl_entries().get_renderbuffer_parameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES,
                                              &shape.samples);
    return shape;
}

// Binds the new render buffer: the caller puts the binding back.
GLuint render_buffer_like(const render_buffer_shape& shape) {
    GLuint name = 0;
    gl_entries().gen_renderbuffers(1, &name);
    gl_entries().bind_renderbuffer(GL_RENDERBUFFER, name);
    // The sample count is not carried over; start goes on to this only with shapes that have 0
    // samples.
    gl_entries().renderbuffer_storage(GL_RENDERBUFFER, static_cast<GLenum>(shape.format),
                                      shape.width, shape.height);
    return name;
}

// True only when the viewport starts at the origin and covers exactly the given size.
bool viewport_is(int width, int height) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return viewport[0] == 0 && viewport[1] == 0 && viewport[2] == width && viewport[3] == height;
}

}  // namespace

still_picture::~still_picture() {
    release();
}

// Names that are 0 are skipped and all are 0 afterwards, so it can be called repeatedly, and on a
// picture without objects it makes no GL call. What is known of the context's capability is kept.
void still_picture::release() {
    if (frame) gl_entries().delete_framebuffers(1, &frame);
    if (colour) gl_entries().delete_renderbuffers(1, &colour);
    if (depth) gl_entries().delete_renderbuffers(1, &depth);
    frame = colour = depth = 0;
    target = target_colour = target_depth = 0;
    width = height = 0;
    drawn = false;
}

bool still_picture::start() {
    // Asked once, before any query that an older context would refuse.
    if (!capability_known) {
        capable = can_copy_images();
        capability_known = true;
    }
    if (!capable) {
        release();
        return false;
    }
    const auto bound = static_cast<GLuint>(get_integer(GL_DRAW_FRAMEBUFFER_BINDING));
    // The cheap tests come first, so the attachments are queried only when the bound frame is the
    // remembered one. They are compared as well because a frame can keep its name while its render
    // buffers are replaced. On a match drawn stays as it was, so a picture already held remains
    // usable.
    if (frame && bound == target && gl_entries().is_framebuffer(frame) &&
        attached_render_buffer(GL_COLOR_ATTACHMENT0) == target_colour &&
        attached_render_buffer(GL_DEPTH_ATTACHMENT) == target_depth && viewport_is(width, height)) {
        return true;
    }
    // Names that no longer denote objects are silently ignored by the deletes.
    release();
    // Frame 0 is the window's own and has no render buffers whose names could be copied to.
    if (bound == 0) return false;

    // The bound frame: colour and depth render buffers of one size, one sample a pixel, and the
    // stencil, if any, in the depth buffer.
    const GLuint frame_colour = attached_render_buffer(GL_COLOR_ATTACHMENT0);
    const GLuint frame_depth = attached_render_buffer(GL_DEPTH_ATTACHMENT);
    const GLuint frame_stencil = attached_render_buffer(GL_STENCIL_ATTACHMENT);
    // Only the colour and the depth buffer are ever copied, so a stencil in a third buffer would
    // be left behind.
    if (!frame_colour || !frame_depth || (frame_stencil && frame_stencil != frame_depth)) {
        return false;
    }
    // The shape queries and the new buffers below all change this binding; it is put back once,
    // before either way out.
    const GLint render_buffer_before = get_integer(GL_RENDERBUFFER_BINDING);
    const render_buffer_shape colour_shape = shape_of(frame_colour);
    const render_buffer_shape depth_shape = shape_of(frame_depth);
    // One width and height serve both buffers in every copy, so the two must agree in size.
    const bool copyable = colour_shape.samples == 0 && depth_shape.samples == 0 &&
                          colour_shape.width > 0 && colour_shape.height > 0 &&
                          depth_shape.width == colour_shape.width &&
                          depth_shape.height == colour_shape.height &&
                          viewport_is(colour_shape.width, colour_shape.height);
    if (copyable) {
        colour = render_buffer_like(colour_shape);
        depth = render_buffer_like(depth_shape);
    }
    gl_entries().bind_renderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(render_buffer_before));
    if (!copyable) {
        release();
        return false;
    }

    // Binding GL_FRAMEBUFFER replaces the draw and the read frame together, so the read frame is
    // saved too; the draw frame is already in bound.
    const GLint read_bound = get_integer(GL_READ_FRAMEBUFFER_BINDING);
    gl_entries().gen_framebuffers(1, &frame);
    gl_entries().bind_framebuffer(GL_FRAMEBUFFER, frame);
    gl_entries().framebuffer_renderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                          colour);
    // A stencil that got this far shares the depth buffer, so one packed buffer is attached to
    // both points.
    gl_entries().framebuffer_renderbuffer(
        GL_FRAMEBUFFER, frame_stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
        GL_RENDERBUFFER, depth);
    const bool complete =
        gl_entries().check_framebuffer_status(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_entries().bind_framebuffer(GL_DRAW_FRAMEBUFFER, bound);
    gl_entries().bind_framebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_bound));
    if (!complete) {
        release();
        return false;
    }
    // Recorded only on success; drawn is still false from release, so the new picture counts as
    // empty.
    target = bound;
    target_colour = frame_colour;
    target_depth = frame_depth;
    width = colour_shape.width;
    height = colour_shape.height;
    return true;
}

// Needs a start that returned true: with frame 0 the bind would select the window's own frame and
// the clear would wipe it. There is one slot for the earlier bindings, so a second begin before
// end_drawing would overwrite them.
void still_picture::begin_drawing() {
    draw_before = get_integer(GL_DRAW_FRAMEBUFFER_BINDING);
    read_before = get_integer(GL_READ_FRAMEBUFFER_BINDING);
    gl_entries().bind_framebuffer(GL_FRAMEBUFFER, frame);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Until end_drawing sets this again, the put_back calls do nothing.
    drawn = false;
}

void still_picture::begin_drawing_from(const still_picture& base) {
    // Pictures made for the same target at the same size have buffers that can be copied one to
    // one.
    const bool same_frame = base.drawn && base.target == target && base.width == width &&
                            base.height == height && frame != 0;
    begin_drawing();
    if (!same_frame) return;
    const gl_entry_points& gl = gl_entries();
    // The copy names its render buffers directly, so it does not depend on the bindings, and it
    // overwrites what the clear just wrote.
    gl.copy_image_sub_data(base.colour, GL_RENDERBUFFER, 0, 0, 0, 0, colour, GL_RENDERBUFFER, 0, 0,
                           0, 0, width, height, 1);
    gl.copy_image_sub_data(base.depth, GL_RENDERBUFFER, 0, 0, 0, 0, depth, GL_RENDERBUFFER, 0, 0, 0,
                           0, width, height, 1);
}

void still_picture::end_drawing() {
    gl_entries().bind_framebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_before));
    gl_entries().bind_framebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_before));
    drawn = frame != 0;
}

// Writes to the render buffers start recorded, whichever frame is bound now. Calling start
// beforehand is what confirms that they still belong to the target.
void still_picture::put_back() const {
    if (!drawn) return;
    gl_entries().copy_image_sub_data(colour, GL_RENDERBUFFER, 0, 0, 0, 0, target_colour,
                                     GL_RENDERBUFFER, 0, 0, 0, 0, width, height, 1);
    gl_entries().copy_image_sub_data(depth, GL_RENDERBUFFER, 0, 0, 0, 0, target_depth,
                                     GL_RENDERBUFFER, 0, 0, 0, 0, width, height, 1);
}

void still_picture::put_back_colour(int x, int y, int w, int h) const {
    // GL refuses an image copy that reaches outside a buffer instead of clipping it, so the
    // rectangle is cut here. With width 640, x = -10 and w = 50 give left 0 and right 40, so 40
    // columns are copied; x = 700 gives left 700 and right 640, so nothing is.
    const int left = std::max(x, 0), bottom = std::max(y, 0);
    const int right = std::min(x + w, width), top = std::min(y + h, height);
    if (!drawn || right <= left || top <= bottom) return;
    gl_entries().copy_image_sub_data(colour, GL_RENDERBUFFER, 0, left, bottom, 0, target_colour,
                                     GL_RENDERBUFFER, 0, left, bottom, 0, right - left,
                                     top - bottom, 1);
}
