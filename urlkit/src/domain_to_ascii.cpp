// "domain to ASCII" through ICU's UTS #46 implementation.
#include <unicode/bytestream.h>
#include <unicode/idna.h>
#include <urlkit/url.h>

#include <memory>

#include "ascii.h"

namespace urlkit {
namespace {

// "forbidden domain code point" (all of them are ASCII).
bool has_forbidden_domain_code_point(std::string_view s) {
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7f) return true;
    switch (c) {
      case '#':
      case '%':
      case '/':
      case ':':
      case '<':
      case '>':
      case '?':
      case '@':
      case '[':
      case '\\':
      case ']':
      case '^':
      case '|':
        return true;
      default:
        break;
    }
  }
  return false;
}

// One UTS #46 processor per flag set, created on first use and never changed afterwards; ICU's
// IDNA objects are immutable and safe to share between threads.
const icu::IDNA* uts46(bool be_strict) {
  const auto make = [](bool strict) {
    // CheckBidi, CheckJoiners, nontransitional; UseSTD3ASCIIRules only when strict. ICU has no
    // CheckHyphens or VerifyDnsLength switch: those errors are masked below instead.
    uint32_t options = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                       UIDNA_NONTRANSITIONAL_TO_UNICODE;
    if (strict) options |= UIDNA_USE_STD3_RULES;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::IDNA> idna(icu::IDNA::createUTS46Instance(options, status));
    return U_SUCCESS(status) ? idna.release() : nullptr;
  };
  static const icu::IDNA* const lenient = make(false);
  static const icu::IDNA* const strict = make(true);
  return be_strict ? strict : lenient;
}

// Errors that the standard's flags switch off: CheckHyphens is always false, VerifyDnsLength
// follows beStrict.
uint32_t ignored_errors(bool be_strict) {
  uint32_t ignored =
      UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
  if (!be_strict)
    ignored |=
        UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;
  return ignored;
}

}  // namespace

// "domain to ASCII" with CheckHyphens=false, CheckBidi=true, CheckJoiners=true,
// UseSTD3ASCIIRules=beStrict, Transitional_Processing=false, VerifyDnsLength=beStrict.
std::optional<std::string> domain_to_ascii(std::string_view domain, bool be_strict) {
  std::string result;
  if (!be_strict && ascii::is_ascii(domain)) {
    // UTS #46 maps an all-ASCII name to its lowercase form.
    result.reserve(domain.size());
    for (char c : domain) result.push_back(ascii::to_lower(c));
  } else {
    const icu::IDNA* idna = uts46(be_strict);
    if (idna == nullptr) return std::nullopt;
    icu::StringByteSink<std::string> sink(&result);
    icu::IDNAInfo info;
    UErrorCode status = U_ZERO_ERROR;
    idna->nameToASCII_UTF8(icu::StringPiece(domain.data(), static_cast<int32_t>(domain.size())),
                           sink, info, status);
    if (U_FAILURE(status) || (info.getErrors() & ~ignored_errors(be_strict)) != 0)
      return std::nullopt;
  }
  if (!be_strict && (result.empty() || has_forbidden_domain_code_point(result)))
    return std::nullopt;
  return result;
}

}  // namespace urlkit
