// resampler: converts interleaved stereo frames from one sample rate to another with a
// band-limited (Kaiser-windowed sinc) polyphase filter. The MP3 decoder uses it for streams that
// are not at the device's 44100 Hz, so that they play at their own speed and pitch.
// Depends on the C++ library alone.
#pragma once

#include <vector>

// Resamples frames (left, right, left, right, ... as full-scale-1.0 floats) from from_hz to to_hz.
// The result holds ceil(frame count * to_hz / from_hz) frames, so the duration is kept to within
// one frame. A constant signal stays the same constant away from the ends (outside the stream
// counts as silence). Rates must be positive; equal rates give
// the frames back unchanged.
std::vector<float> resample_stereo(const std::vector<float>& frames, int from_hz, int to_hz);
