// What the current GL context rasterises with. Depends on GL.
#pragma once

// True when the current GL context rasterises on the CPU (Mesa's llvmpipe, softpipe, swrast).
bool software_renderer();
