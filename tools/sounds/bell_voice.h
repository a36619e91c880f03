#pragma once
// A struck bell as sound: decaying partials, each a pair of slightly split modes that
// beat slowly, and the clapper's short broadband burst at the strike.
#include <cstdint>
#include <vector>


namespace velarin::sounds {

struct Partial {
  double hz = 0;
  double amplitude = 0;     // at the strike
  double decaySeconds = 1;  // time constant of the exponential decay
  double splitHz = 0;       // offset of the twin mode; 0 for a single mode
  double splitShare = 0;    // the twin's share of the amplitude, 0..1
};

struct Clapper {
  double level = 0;  // its energy against the partials' over the first 50 ms
  double decaySeconds = 0.003;
  double centreHz = 2000;  // band of the metal's ring at the impact
  double bandwidthOctaves = 2;
};

struct BellVoice {
  std::vector<Partial> partials;
  Clapper clapper;
  double seconds = 1;      // whole length; the tail fades to silence
  double loudness = 0.15;  // RMS of the first half second
  double peakLimit = 0.7;  // peaks above are limited; the MP3 overshoots at the strike
  std::uint64_t seed = 1;
};

// The bell from its strike (sample 0) to silence, mono at `rate`.
std::vector<float> renderBell(const BellVoice& voice, double rate);

// RMS of the first `seconds` of a sound.
double attackLoudness(const std::vector<float>& pcm, double rate, double seconds = 0.5);

}  // namespace velarin::sounds
