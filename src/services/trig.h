// Sine and cosine that come out the same on every system: the double nearest the true value,
// worked out with IEEE additions and multiplications alone, which every system rounds alike.
// The C library's sin and cos differ in their last bit from one library to the next (and glibc's
// from one processor to the next), and the shot's direction and the spikes' places must not: a
// recorded game has to play out the same wherever it is replayed. Meant for the angles of the
// game, a few turns at most; accurate for |x| below 1e6. Depends on nothing.
#pragma once

// sin x and cos x, each rounded to the nearest double.
void sin_cos(double x, double& sine, double& cosine);
double sine_of(double x);
double cosine_of(double x);
