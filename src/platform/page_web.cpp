// The page around the game in the browser (tools/web/index.html), through the Module object both
// share: the page's handlers are called when they are there, and its request for another game is
// a flag the page sets and the game takes down, so that the game keeps no state of its own for it.
// Depends on emscripten's EM_JS.
#include "platform/page.h"

#include <emscripten.h>

namespace {

EM_JS(void, call_game_ended, (int kept), {
    if (Module.onGameEnded) Module.onGameEnded(kept != 0);
});

EM_JS(void, call_game_begun, (), {
    if (Module.onGameBegun) Module.onGameBegun();
});

EM_JS(int, take_another_game_asked, (), {
    var asked = !!Module.anotherGameAsked;
    Module.anotherGameAsked = false;
    return asked ? 1 : 0;
});

}  // namespace

void tell_page_game_over(bool kept) {
    call_game_ended(kept ? 1 : 0);
}

void tell_page_game_begun() {
    call_game_begun();
}

bool page_asks_for_another_game() {
    return take_another_game_asked() != 0;
}
