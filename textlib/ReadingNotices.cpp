#include "textlib/ReadingNotices.h"

#include "platform/Utf.h"

namespace textlib {
namespace {

std::u16string Decimal(int64_t value) { return platform::U16(std::to_string(value)); }

}  // namespace

std::u16string TextOf(const ReadingNotice& notice) {
  using What = ReadingNotice::What;
  switch (notice.what) {
    case What::kZeroByte: return u"Rabhadh! T\u00E1 carachtar hex 00 sa t\u00E9acs, cuirfear sp\u00E1s ina \u00E1it.";
    case What::kReferenceWithoutEnd: return u"Rabhadh: n\u00EDl deireadh leis an tagairt";
    case What::kUnknownLetter:
      return u"Rabhadh: n\u00ED aithn\u00EDtear an litir thagartha \"" + notice.text + u"\" ar l\u00EDne " +
             Decimal(notice.number);
    case What::kBracketDepth:
      return u"L\u00FAib\u00EDn\u00ED lochtach (" + Decimal(notice.number) + u") i dt\u00E9acs " + notice.text;
    case What::kLinesRead: return Decimal(notice.number) + u" l\u00EDne l\u00E9ite go sea";
    case What::kSpanMarkOutOfPlace: return u"Error in testnonlex: base_offset " + Decimal(notice.number);
    case What::kCaretOpensDeletion: return u"Illegal input #^" + notice.text + u"#.  Halting.";
    case What::kLemmaLineBreak: return u"Error: line break within lemma.  Halting.";
  }
  return {};
}

std::string_view KindOf(const ReadingNotice& notice) {
  switch (notice.what) {
    case ReadingNotice::What::kUnknownLetter: return "reference letter";
    case ReadingNotice::What::kBracketDepth: return "bracket depth";
    case ReadingNotice::What::kLinesRead: return "progress: lines read";
    default: return {};  // the text with its digits taken out tells these apart
  }
}

}  // namespace textlib
