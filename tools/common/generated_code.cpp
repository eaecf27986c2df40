/*
 * Shared helpers for the code-generating tools: read_file loads an input whole, string_literal and
 * write_byte_rows turn texts and bytes into C++ source, and write_generated runs a tool's
 * generator and turns any exception into a printed message and exit status 1.
 */
#include "generated_code.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>

namespace codegen {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure{"cannot read " + path};
  // Binary mode and stream iterators copy every byte unchanged, with no newline translation.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string string_literal(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      // Exactly three octal digits, so a digit that follows cannot join the escape: byte 0x0a
      // followed by '1' gives \0121.
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void write_byte_rows(std::ostream& out, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i)
    out << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(bytes[i]) << ",";
}

int write_generated(const char* tool, const std::string& output_path,
                    const std::function<std::string()>& generate) {
  try {
    // The code is generated before the output is opened, so a failing generator leaves no partial
    // file.
    const std::string code = generate();
    std::ofstream out(output_path, std::ios::binary);
    out << code;
    return out ? 0 : 1;
  } catch (const Failure& failure) {
    std::cerr << tool << ": " << failure.message << "\n";
  } catch (const std::exception& error) {
    std::cerr << tool << ": " << error.what() << "\n";
  }
  return 1;
}

}  // namespace codegen
