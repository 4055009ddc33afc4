// The version comes from the build (CMakeLists.txt's project version).
#include "world/version.h"

const char* game_version() {
    return PITFLING_VERSION;
}
