// What the build tools that write C++ code share: their error value, C++ literals for texts and
// bytes, reading an input file and writing the output file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace codegen {

// A fault in a tool's input; the tool prints "<tool>: <message>" and fails.
struct Failure {
  std::string message;
};

// The whole file as bytes; throws Failure "cannot read PATH".
std::string read_file(const std::string& path);

// A C++ string literal for a UTF-8 text: quotes and backslashes escaped, control bytes as octal
// escapes, every other byte as it is.
std::string string_literal(std::string_view text);

// The elements of a C++ byte array: sixteen a line, each followed by a comma.
void write_byte_rows(std::ostream& out, const uint8_t* bytes, size_t count);

// Runs `generate` and writes the code it returns to `output_path`. A Failure or another exception
// (a JSON parse error, say) is printed as "<tool>: <message>". Returns the exit status.
int write_generated(const char* tool, const std::string& output_path,
                    const std::function<std::string()>& generate);

}  // namespace codegen
