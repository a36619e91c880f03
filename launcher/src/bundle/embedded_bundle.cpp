/*
 * Spans the embedded archive, from velarin_bundle_begin up to, but not including,
 * velarin_bundle_end.
 */
#include "bundle/embedded_bundle.h"

extern "C" const std::uint8_t velarin_bundle_begin[];
extern "C" const std::uint8_t velarin_bundle_end[];

namespace velarin {

std::span<const std::uint8_t> embeddedBundle() { return {velarin_bundle_begin, velarin_bundle_end}; }

}  // namespace velarin
