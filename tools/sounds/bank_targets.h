#pragma once
// The targets of the bell acoustics for banks 0-3, a row per figure: the range a bell's
// figure should lie in, and how far beyond it the bank test lets one bell stray where the
// target is approximate or another target limits it (the strike of the smallest bells,
// whose own nominal lies above 3 kHz).
#include <functional>
#include <limits>
#include <vector>

#include "bell_analysis.h"

namespace velarin::sounds {

struct Range {
  double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
  bool holds(double v) const { return v >= lo && v <= hi; }
  Range widened(double by) const { return {lo - by, hi + by}; }
};

struct TargetRow {
  const char* label;
  const char* target;  // as printed; empty where the row only informs
  std::function<Range(int bell)> range;
  std::function<double(int bell)> value;
  int decimals;
  double slack;
};

// The rows for one bank's figures, bell 0 first; they read `figures`, which must outlive them.
std::vector<TargetRow> targetRows(int bank, const std::vector<BellFigures>& figures);

}  // namespace velarin::sounds
