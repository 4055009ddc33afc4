// Pitfling: a father hands his son a shotgun, and the people in the basement fly.
#include "shell/game.h"

int main(int, char**) { return run_game(); }
