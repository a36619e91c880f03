#pragma once
// Transcription with strike times from the recording's onsets: a spectral-flux onset
// detector finds when something was struck, and each onset's bells are those the whole-bell
// analysis reports near it together with those whose attack spectra explain what the onset
// added to the spectrum. Activations alone rise late and blur in a reverberant room; the
// onsets keep the timing sharp and drop rises that no strike caused.
#include <functional>
#include <span>
#include <vector>

#include "engine/template_transcription.h"

namespace velarin {

inline constexpr const char* kOnsetGatedAlgorithm = "onset-gated-bells-8";

// Seconds of the strikes heard in pcm, ascending. sensitivity as in TranscriptionInput.
std::vector<double> strikeOnsets(std::span<const float> pcm, double rate, double sensitivity);

// analyze() with a bank choice that must stand clear of the runner-up, then its events moved
// onto the onsets: an event with no onset near it is dropped, an onset gains the bells that
// explain its new spectrum and, where that fit is good, loses the bells it gives next to
// nothing, and a peak somewhat below the threshold counts when it stands apart from clear
// onsets and adds much of a typical strike. Strikes found only by the fit or on such a peak
// carry a low confidence, to be checked by the user.
Outcome<Transcription> analyzeByOnsets(const TranscriptionInput& input, const std::function<void(double)>& progress);

}  // namespace velarin
