#include "textlib/ReadingNotices.h"

#include "platform/Utf.h"
#include "yo/Translate.h"

namespace textlib {
namespace {

std::u16string Decimal(int64_t value) { return platform::U16(std::to_string(value)); }

}  // namespace

std::u16string TextOf(const ReadingNotice& notice) {
  using What = ReadingNotice::What;
  switch (notice.what) {
    case What::kZeroByte:
      return yo::Tr(u"Rabhadh! T\u00E1 carachtar hex 00 sa t\u00E9acs, cuirfear sp\u00E1s ina \u00E1it.");
    case What::kReferenceWithoutEnd: return yo::Tr(u"Rabhadh: n\u00EDl deireadh leis an tagairt");
    case What::kUnknownLetter:
      return yo::Format(yo::Tr(u"Rabhadh: n\u00ED aithn\u00EDtear an litir thagartha \"{1}\" ar l\u00EDne {2}"),
                        notice.text, Decimal(notice.number));
    case What::kBracketDepth:
      return yo::Format(yo::Tr(u"L\u00FAib\u00EDn\u00ED lochtach ({1}) i dt\u00E9acs {2}"), Decimal(notice.number),
                        notice.text);
    case What::kLinesRead: return yo::Format(yo::Tr(u"{1} l\u00EDne l\u00E9ite go sea"), Decimal(notice.number));
    case What::kSpanMarkOutOfPlace:
      return yo::Format(yo::Tr(u"Error in testnonlex: base_offset {1}"), Decimal(notice.number));
    case What::kCaretOpensDeletion: return yo::Format(yo::Tr(u"Illegal input #^{1}#.  Halting."), notice.text);
    case What::kLemmaLineBreak: return yo::Tr(u"Error: line break within lemma.  Halting.");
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
