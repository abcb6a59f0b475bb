#pragma once
// The dictionary conversion: a dictionary of lemmas and forms (and any number of
// ё-dictionaries) in, the sorted forms list and the ё-form list out. A front end fills a request, passes its reporter and shows the result;
// the conversion prints nothing, asks nothing of its own and never ends the program.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "yo/Reporter.h"

namespace yo {

// Where one list goes, chosen only when the run comes to it (a window's save dialog, shown
// once the files before it are written): the path, or nothing when the user cancelled.
using ListChooser = std::function<std::optional<std::string>()>;

// How a ё-dictionary is read: its words are always written with "ё" (sure), or each may also
// be written with "е", as another word (unsure), or each is a rare word whose е-spelling is a
// common one (rare: "перёд" beside the preposition "перед"), left out of the ё-form list so
// that the common word is not offered for "ё" in every text.
enum class YoCertainty { kSure, kUnsure, kRare };

// A ё-dictionary of a conversion: a list of words written with "ё" in the notation
// stem(ending|ending|…), one entry a line (converter/YoDictionary.h), read as UTF-8.
struct YoDictionary {
  std::string path;
  YoCertainty certainty = YoCertainty::kSure;
};

struct ConvertRequest {
  // The dictionary: a text of one lemma a line, "lemma#form,form,..." (a form given as an
  // ending, "-ку", is joined to its stem for a few known lemmas); or, when the path ends in
  // ".dic", a hunspell dictionary with its ".aff" beside it, each stem a lemma whose forms
  // are the stem and every form its affix flags generate.
  std::string dictionaryPath;

  // ё-dictionaries merged into the conversion, each read before the dictionary. Their words
  // join the forms list, those the dictionary does not give each with itself as its lemma;
  // what they say decides the homographs of the ё forms they know, and which forms only a
  // hunspell dictionary gives are left out of the ё-form list as malformed (see
  // converter/YoLines.h). None: the conversion of the dictionary alone, as it has always been.
  std::vector<YoDictionary> yoDictionaries;

  // The forms list (every form once with its lemmas, in collation order) and the ё-form
  // list (yolist/YoListFormat.h), each replacing a file there only once it is complete. A
  // path is taken as it is given, unless the list's chooser is set: then the chooser is
  // asked when the run comes to the list, and its answer is the path.
  std::string formsListPath;
  std::string yoListPath;
  ListChooser chooseFormsList;
  ListChooser chooseYoList;

  // The dictionary's encoding, any name ICU knows. Empty: UTF-8, or UTF-16 for a dictionary
  // that starts with a UTF-16 byte-order mark, and a dictionary that is plainly not UTF-8 is
  // refused before anything is written. For a hunspell dictionary, empty stands for the
  // encoding its affix file's SET line names.
  std::string encoding;

  // The folder of the two work files, workfile1.txt (the work lines "form, lemma" as the
  // dictionary gives them) and workfile2.txt (the same sorted), which stay there after the
  // run. Empty: the current folder.
  std::string workFolder;
};

// What a conversion did. Unfinished (a chooser answered nothing), only the dictionary's and
// the work files' parts are filled in that the run came to.
struct ConvertResult {
  bool finished = false;
  std::size_t lemmas = 0;     // the dictionary's entries that name a lemma
  std::size_t workLines = 0;  // the work lines sorted: every form of every lemma
  std::string expandedWorkFile;
  std::string sortedWorkFile;
  std::string formsListPath;
  uint64_t formsListBytes = 0;
  std::size_t forms = 0;  // lines of the forms list: one per form
  std::string yoListPath;
  uint64_t yoListBytes = 0;
  std::size_t yoForms = 0;         // lines of the ё-form list: one per form with "ё"
  std::size_t leftOutYoForms = 0;  // malformed ё forms left out of the ё-form list
};

// Converts request.dictionaryPath: expands it into the first work file, sorts that into the
// second, writes the forms list from it, then the ё-form list from the forms list. The
// caller has started the collation service (collation/Collation.h), and stops it only after.
//
// Messages go to reporter, each with its kind: a warning for each faulty dictionary entry
// ("Lemma <lemma> has consecutive commas — is something missing between them?"), "About to
// sort N" and "Sorting done". Progress goes to it by stages (Reading, Sorting, Writing,
// Merging, Writing; Waiting while a chooser is asked), and its cancel is polled at every line.
//
// With no chooser set, both paths are known ahead: a dictionary that is either list is refused
// before anything is written, and both lists are put in place together at the end (a ё-form
// list that fails or is cancelled leaves the forms list in place, finished). With a
// chooser, the forms list is in place when the ё-form list's chooser is asked; a chooser that
// answers nothing ends the run there, finished false, and nothing is written in the name of
// its list or of the one after it (a forms list already chosen is written).
//
// Throws yo::FileSubjectError ("File does not exist.", naming the dictionary) when there is
// no dictionary or no ё-dictionary given; yo::Error when another conversion holds the work
// folder, when the dictionary or a ё-dictionary is a work file or a list, when the dictionary
// is not in its encoding or is a faulty hunspell dictionary, when a ё-dictionary has a faulty
// line (naming its file and line), or when memory runs out; yo::IoError when a file cannot be read or written. yo::Cancelled once the
// reporter asks to stop: the list being written replaces nothing and the work files are
// removed (a forms list finished before stays, with its work files).
ConvertResult ConvertDictionary(const ConvertRequest& request, Reporter& reporter);

}  // namespace yo
