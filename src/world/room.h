// The room's walls as the rules meet them: the far wall that stops bodies and blood, and where a
// point touching it is held. The drawing of the room (view/room_draw.cpp) stands its far wall at
// the same place. Depends on nothing.
#pragma once

constexpr double far_wall_y = -100.0;         // a point crossing it has hit the far wall...
constexpr double far_wall_contact_y = -97.0;  // ...and is held here, touching it
