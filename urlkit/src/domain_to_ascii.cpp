// "domain to ASCII" through ICU's UTS #46 implementation.
#include <unicode/bytestream.h>
#include <unicode/idna.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <urlkit/url.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ascii.h"
#include "forbidden_code_points.h"

namespace urlkit {
namespace {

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

// UTS #46 ToASCII of `name` through ICU, appended to `out`. False on an error the standard's
// flags do not ignore.
bool icu_to_ascii(std::string& out, std::string_view name, bool be_strict) {
  const icu::IDNA* idna = uts46(be_strict);
  if (idna == nullptr) return false;
  icu::StringByteSink<std::string> sink(&out);
  icu::IDNAInfo info;
  UErrorCode status = U_ZERO_ERROR;
  idna->nameToASCII_UTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())), sink,
                         info, status);
  return U_SUCCESS(status) && (info.getErrors() & ~ignored_errors(be_strict)) == 0;
}

// True when `name` holds a right-to-left label once Punycode labels are decoded (a "Bidi
// domain name").
bool is_bidi_name(std::string_view name) {
  std::string unicode;
  icu::StringByteSink<std::string> sink(&unicode);
  icu::IDNAInfo info;
  UErrorCode status = U_ZERO_ERROR;
  uts46(false)->nameToUnicodeUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())),
                                  sink, info, status);
  for (int32_t i = 0; i < static_cast<int32_t>(unicode.size());) {
    UChar32 c;
    // ICU's U8_NEXT narrows an int to a byte inside the macro, where no cast of ours can reach.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
    U8_NEXT(unicode.data(), i, static_cast<int32_t>(unicode.size()), c);
#pragma GCC diagnostic pop
    const auto direction = u_charDirection(c);
    if (direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC ||
        direction == U_ARABIC_NUMBER)
      return true;
  }
  return false;
}

// ICU rewrites the whole name for every label it converts, which is quadratic in the number of
// labels. Long names are therefore converted in runs of whole labels (split at "."; mapping
// and normalisation never join characters across a full stop). The Bidi rule depends on the
// whole name: when any part is right-to-left, each run gets a right-to-left probe label so
// that ICU applies the rule to it, and the probe is removed from the output.
constexpr size_t kChunkedAbove = 2048;
constexpr size_t kChunkSize = 512;

bool chunked_to_ascii(std::string& out, std::string_view name) {
  std::vector<std::string_view> chunks;
  size_t start = 0;
  while (true) {
    const size_t dot = start + kChunkSize < name.size() ? name.find('.', start + kChunkSize)
                                                        : std::string_view::npos;
    if (dot == std::string_view::npos) {
      chunks.push_back(name.substr(start));
      break;
    }
    chunks.push_back(name.substr(start, dot - start));
    start = dot + 1;
  }
  bool bidi = false;
  for (const auto chunk : chunks) bidi = bidi || is_bidi_name(chunk);
  static constexpr std::string_view kProbe = ".\u05D0", kProbeAscii = ".xn--4db";
  std::string piece;
  for (size_t i = 0; i < chunks.size(); ++i) {
    if (i > 0) out.push_back('.');
    piece.assign(chunks[i]);
    if (bidi) piece.append(kProbe);
    const size_t before = out.size();
    if (!icu_to_ascii(out, piece, false)) return false;
    if (bidi) {
      if (!std::string_view(out).substr(before).ends_with(kProbeAscii)) return false;
      out.resize(out.size() - kProbeAscii.size());
    }
  }
  return true;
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
  } else if (be_strict) {
    // Every full stop stays in the output, which may not exceed 253 characters (plus a root
    // dot): a name with more full stops fails without converting it.
    if (std::count(domain.begin(), domain.end(), '.') > 254) return std::nullopt;
    if (!icu_to_ascii(result, domain, true)) return std::nullopt;
  } else if (domain.size() > kChunkedAbove) {
    if (!chunked_to_ascii(result, domain)) return std::nullopt;
  } else {
    if (!icu_to_ascii(result, domain, false)) return std::nullopt;
  }
  if (!be_strict &&
      (result.empty() || std::any_of(result.begin(), result.end(), is_forbidden_domain_code_point)))
    return std::nullopt;
  return result;
}

}  // namespace urlkit
