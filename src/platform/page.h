// The page around the game in the browser: told when a game reaches its end and when another
// begins, and asked whether its own "Play again" was pressed. Elsewhere no page surrounds the
// game and these do nothing (page.cpp); the browser's are in page_web.cpp. Depends on nothing.
#pragma once

// The game is over and was entered into the player's folder (kept), or not. The page then writes
// the folder through to the browser's storage, lists the game and offers another.
void tell_page_game_over(bool kept);

// Another game began on the end screen, by Enter or by the page's asking.
void tell_page_game_begun();

// True once for each press of the page's "Play again" since the game last asked.
bool page_asks_for_another_game();
