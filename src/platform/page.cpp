// Outside the browser no page surrounds the game: nothing to tell it, and it never asks.
#include "platform/page.h"

void tell_page_game_over(bool) {}

void tell_page_game_begun() {}

bool page_asks_for_another_game() {
    return false;
}
