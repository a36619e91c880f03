// C ABI of the signal side: FFT, spectral analysis, sample tools, pitch estimate, WAV.
#include <span>

#include "abi.h"
#include "engine/fft.h"

using namespace velarin;

// In place on two arrays of n doubles; returns an error code.
ENGINE_EXPORT("engine_fft") int32_t engine_fft(double* re, double* im, uint32_t n) {
    return static_cast<int32_t>(fft(std::span(re, n), std::span(im, n)));
}
