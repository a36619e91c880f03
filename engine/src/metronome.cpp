/*
 * Mixes metronome clicks into output blocks. Plain and accented 30 ms clicks are rendered once at
 * construction. beginCountIn turns the armed beats into a count-in length, and countInFrame is
 * then called per frame to start a click on each beat, the first one accented. addTo mixes the
 * sounding click from its start frame, carrying it across blocks.
 */
#include "engine/metronome.h"

#include <cmath>
#include <numbers>

namespace velarin {
namespace {

constexpr double kClickSeconds = 0.03;
constexpr double kLevel = 0.2;
constexpr double kPlainHz = 1500;
constexpr double kAccentHz = 2200;

// A decaying cosine, loudest on its first frame, so the click begins exactly where it lands.
std::vector<float> blip(double rate, double hz) {
  std::vector<float> samples(static_cast<std::size_t>(rate * kClickSeconds));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    samples[i] =
        static_cast<float>(kLevel * std::cos(2 * std::numbers::pi * hz * t) * std::exp(-t / (kClickSeconds / 5)));
  }
  return samples;
}

}  // namespace

Metronome::Metronome(double rate) : rate_(rate), plain_(blip(rate, kPlainHz)), accent_(blip(rate, kAccentHz)) {}

void Metronome::beginCountIn(double tempo) {
  // At 48000 Hz and 120 bpm a beat is 24000 frames, so 4 armed beats give 96000. The armed count
  // is then cleared.
  beatFrames_ = rate_ * 60 / tempo;
  countInFrames_ = std::llround(armedBeats_ * beatFrames_);
  countInLeft_ = countInFrames_;
  nextCountInClick_ = 0;
  armedBeats_ = 0;
}

void Metronome::countInFrame(int frame) {
  const int64_t elapsed = countInFrames_ - countInLeft_;
  // Each click time is rounded from n * beatFrames rather than accumulated. At 44100 Hz and 130
  // bpm, clicks land on 0, 20354 and 40708 without drift.
  if (elapsed == std::llround(static_cast<double>(nextCountInClick_) * beatFrames_)) {
    click(frame, nextCountInClick_ == 0);
    ++nextCountInClick_;
  }
  --countInLeft_;
}

void Metronome::click(int frame, bool accent) {
  // A new click replaces any still sounding and restarts it from its first sample.
  sounding_ = accent ? &accent_ : &plain_;
  pos_ = 0;
  startFrame_ = frame;
}

void Metronome::addTo(std::span<float> left, std::span<float> right) {
  // Frames before startFrame_ are untouched, and an empty right mixes into left only. Resetting
  // startFrame_ makes the next block resume at its frame 0.
  for (std::size_t n = static_cast<std::size_t>(startFrame_); sounding_ && n < left.size(); ++n) {
    const float s = (*sounding_)[static_cast<std::size_t>(pos_)];
    left[n] += s;
    if (!right.empty()) right[n] += s;
    if (++pos_ >= static_cast<int64_t>(sounding_->size())) sounding_ = nullptr;
  }
  startFrame_ = 0;
}

}  // namespace velarin
