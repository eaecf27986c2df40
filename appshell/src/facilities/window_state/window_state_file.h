// The window size and position file's text: one record per window label, written in a fixed
// layout and read back in either of its two forms.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "appshell/facilities.h"

namespace appshell::window_state {

// The store's cache: window label to record. Ordered, so the file lists labels alphabetically.
using WindowStateCache = std::map<std::string, WindowRecord>;

// The record a window has before anything is known of it; it counts as no record.
bool is_default_record(const WindowRecord& record);

// The cache as the file holds it: two blanks of indentation per level, the ten fields in
// their order, "{}" for an empty cache, no line break after the final brace.
std::string encode_window_state(const WindowStateCache& cache);

// Reads the file's text. Each label's value is an object holding the ten keys in any order
// (other keys are skipped) or an array of the ten values in field order. Anything that does
// not decode, anywhere, yields nothing at all.
std::optional<WindowStateCache> decode_window_state(std::string_view text);

}  // namespace appshell::window_state
