// PLACEHOLDER interface: the pictures work replaces this file with the real intro.
#pragma once
inline void run_intro() {}
