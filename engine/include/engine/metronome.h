#pragma once
// The mixer's metronome: a quiet click on every beat while the clock runs, and the count-in,
// a bar of clicks on the audio clock before a start lets the clock run. The clicks are
// rendered once when the metronome is made, so clicking never allocates.

#include <cstdint>
#include <span>
#include <vector>

namespace velarin {

class Metronome {
 public:
  static constexpr int kMaxCountInBeats = 8;

  explicit Metronome(double rate);

  bool clicking() const { return clicking_; }
  void setClicking(bool on) { clicking_ = on; }

  // The beats the next start waits (0: none).
  void armCountIn(int beats) { armedBeats_ = beats; }
  // A start: the armed count-in, at `tempo`, begins with the next frame.
  void beginCountIn(double tempo);
  void cancelCountIn() { countInLeft_ = 0; }
  bool countingIn() const { return countInLeft_ > 0; }
  int64_t countInFramesLeft() const { return countInLeft_; }
  // One frame of the count-in, clicking on its beats; `frame` is its place in the chunk.
  void countInFrame(int frame);

  // A click starts at `frame` of the chunk being rendered; the first of a bar is higher.
  void click(int frame, bool accent);
  // Adds the sounding click to the chunk's channels (right only when not empty).
  void addTo(std::span<float> left, std::span<float> right);

 private:
  double rate_;
  bool clicking_ = false;
  int armedBeats_ = 0;
  double beatFrames_ = 0;
  int64_t countInFrames_ = 0;  // frames of the count-in
  int64_t countInLeft_ = 0;
  int64_t nextCountInClick_ = 0;  // beat of the count-in that clicks next

  std::vector<float> plain_;
  std::vector<float> accent_;
  const std::vector<float>* sounding_ = nullptr;
  int64_t pos_ = 0;     // frames of the sounding click already played
  int startFrame_ = 0;  // where it starts in the chunk being rendered
};

}  // namespace velarin
