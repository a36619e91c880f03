#pragma once
// A little room around a bell: four delay lines mixed through a Hadamard matrix, each
// losing high frequencies as it circulates. Buffers are sized at construction; process()
// allocates nothing.
#include <array>
#include <cstddef>
#include <vector>

namespace velarin::sounds {

struct Room {
  double wet = 0;             // level of the room sound; 0 leaves the bell dry
  double decaySeconds = 1;    // time to fall by 60 dB
  double sizeSeconds = 0.03;  // longest delay line
  double damping = 0.3;       // 0..1, high-frequency loss per pass
};

class RoomReverb {
 public:
  RoomReverb(const Room& room, double rate);

  // One sample of room sound for one sample of dry input.
  double process(double dry);

 private:
  static constexpr std::size_t lineCount = 4;
  std::array<std::vector<double>, lineCount> lines_;
  std::array<std::size_t, lineCount> positions_{};
  std::array<double, lineCount> gains_{}, lowpass_{};
  double damping_;
};

}  // namespace velarin::sounds
