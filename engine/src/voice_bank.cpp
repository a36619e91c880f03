/*
 * Mixes a fixed array of playing sample voices into left and right buffers, each voice reading its
 * sound from its own position and fading once it is released. start appends voices, releasing the
 * oldest unreleased one at kSoftLimit. mix advances every voice over a frame range and compacts
 * the array in place, dropping voices that ran out of samples or faded below kSilentLevel. uses
 * reports whether any live voice still refers to a sound.
 */
#include "engine/voice_bank.h"

#include <algorithm>

namespace velarin {
namespace {

constexpr double kVoiceGain = 0.2;
constexpr double kReleaseFactor = 0.995;
constexpr double kSilentLevel = 0.0001;
constexpr double kPlacement = 0.55;

// Left and right factors of a voice: in stereo the small bells sit left, the big ones right.
std::array<double, 2> panOf(int group, bool stereo) {
  // Groups 0, 1 and 2 give p = -0.55, 0 and 0.55; only the far side is reduced, so group 0 plays
  // left 1, right 0.45.
  const double p = stereo && group >= 0 && group <= 2 ? (group - 1) * kPlacement : 0;
  return {p > 0 ? 1 - p : 1, p < 0 ? 1 + p : 1};
}

// Mixes frames [from, to) of one voice; false when it ended on the way.
bool mixVoice(Voice& voice, const MixTarget& target, int from, int to) {
  static constexpr double kUnity[1] = {1};
  // With a zero step, every frame reads kUnity[0], so manual or ungrouped voices ignore the group
  // gain curves.
  const bool fullGain = voice.manual || voice.group < 0 || voice.group > 2;
  // Group gains are indexed by frame n, so each curve must cover frames up to to.
  const double* gains = fullGain ? kUnity : target.groupGains[voice.group];
  const int gainStep = fullGain ? 0 : 1;
  const auto [leftFactor, rightFactor] = panOf(voice.group, target.stereo);
  const float* data = voice.sound->data();
  const int64_t length = static_cast<int64_t>(voice.sound->size());
  for (int n = from; n < to; ++n) {
    // Frames mixed before the voice ends stay in the buffer; the false return makes mix drop the
    // voice.
    if (voice.pos >= length || voice.level < kSilentLevel) return false;
    // At 0.995 per frame, a level of 1 falls below kSilentLevel after about ln(1e-4) / ln(0.995) ≈
    // 1838 frames.
    if (voice.release) voice.level *= kReleaseFactor;
    const double v = data[voice.pos++] * voice.velocity * gains[n * gainStep] * voice.level * kVoiceGain;
    target.left[n] += v * leftFactor;
    target.right[n] += v * rightFactor;
  }
  return true;
}

}  // namespace

bool VoiceBank::start(const Sound& sound, int group, double velocity, bool manual) {
  // Voices are appended and compaction keeps their order, so the first unreleased voice is the
  // oldest one; the new voice still starts.
  if (count_ >= kSoftLimit) {
    const auto oldest =
        std::find_if(voices_.begin(), voices_.begin() + count_, [](const Voice& v) { return !v.release; });
    if (oldest != voices_.begin() + count_) oldest->release = true;
  }
  if (count_ >= kHardLimit) return false;
  voices_[count_++] = {&sound, 0, group, velocity, manual, 1, false};
  return true;
}

void VoiceBank::releaseAll() {
  for (int i = 0; i < count_; ++i) voices_[i].release = true;
}

void VoiceBank::mix(const MixTarget& target, int from, int to) {
  if (from >= to) return;
  // Survivors are shifted down in their original order, so the array stays oldest first.
  int kept = 0;
  for (int i = 0; i < count_; ++i) {
    if (!mixVoice(voices_[i], target, from, to)) continue;
    if (kept != i) voices_[kept] = voices_[i];
    ++kept;
  }
  count_ = kept;
}

bool VoiceBank::uses(const Sound* sound) const {
  // Only the first count_ entries are live voices.
  return std::any_of(voices_.begin(), voices_.begin() + count_, [sound](const Voice& v) { return v.sound == sound; });
}

}  // namespace velarin
