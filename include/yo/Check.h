#pragma once
// Checking a text: which of its words the ё-form list has with "ё" while the text writes
// them with "е", with their ё lines, counts and, when asked, their places. A check is one
// call: a request in, a result out, a reporter for its messages, progress and cancel. It
// writes nothing the caller did not ask for; the hits file and the places' lines are
// printed from the result (yo/Print.h), the corrected copy is made from it (yo/Restore.h).
//
// The collation service must be started before the first check (yo/Collation.h).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "yo/Reporter.h"

namespace checker {
struct PlacedHits;
class YoList;
}  // namespace checker

namespace yo {

// How a text is read.
enum class Reading {
  // The text of an annotated corpus: reference lines, comments, deletions, insertions,
  // lemma annotations and non-lexical spans have their mark-up meaning.
  kCorpus,
  // An ordinary text: no character has a mark-up meaning; every space, punctuation mark
  // and symbol ends a word.
  kPlain,
};

// The ё-form list read once, on a thread of its own, for any number of checks, one after the
// other or at once.
class YoList {
 public:
  // Starts reading the list at path. A list that cannot be opened, or is a folder, is
  // refused here at once (yo::IoError); a failure of the reading itself comes with the
  // first check that needs the list.
  explicit YoList(const std::string& path);
  ~YoList();  // waits for the reading
  YoList(const YoList&) = delete;
  YoList& operator=(const YoList&) = delete;

  const std::string& Path() const { return path_; }
  // Waits until the list is read; raises the reading's error.
  void AwaitLoaded() const;

 private:
  friend class CheckAccess;
  std::string path_;
  std::unique_ptr<checker::YoList> list_;
};

struct CheckRequest {
  // The text. Its path names it in messages, and its base name (up to the first "." of the
  // file name) gives the hits file's name and header.
  std::string textPath;
  // The text's bytes, when it is not read from textPath (an editor's document, standard
  // input): textPath then only names it, and need not exist. Such a check writes no word
  // list file and looks for no "TEMPWORK.TMP": workFolder and wordsInMemory do not apply.
  std::optional<std::string> text;

  // The ё-form list: a shared one, or else the file at yoListPath, read for this check alone
  // while the text is read.
  const YoList* yoList = nullptr;
  std::string yoListPath = "kelmora_forms_e.txt";

  Reading reading = Reading::kCorpus;
  // Whether a word with "-" is cut at every "-" into words of its own.
  bool splitAtHyphen = true;

  // The text's encoding, any name ICU knows. Empty: UTF-8, except that a UTF-16
  // byte-order mark is followed, and a text that is plainly not UTF-8 is refused unless
  // askEncoding is given: it receives the encoding the detector proposes (maybe empty) and
  // returns the one to read the text in.
  std::string encoding;
  std::function<std::string(const std::string& proposed)> askEncoding;

  // How the corpus reading's hint names the plain reading: "--plain", or a window's box.
  std::u16string plainReadingName = u"--plain";

  // The folder of the word list file "workfile0.txt" and of a "TEMPWORK.TMP" that stops the
  // check; empty: the current folder. With wordsInMemory no word list file is written.
  std::string workFolder;
  bool wordsInMemory = false;

  // Whether the caller will write the hits file (yo::WriteHitsFile): then one that exists
  // is refused before the text is read.
  bool hitsFile = true;

  // Whether each place of a homograph is read from the words around it (FindPlaces): "ё",
  // "е" or undecided, with the reason; a sure corrected copy then also gives "ё" where the
  // reading is "ё". Off: every homograph is left to the user, as before.
  bool decideByContext = true;

  // Whether the result also holds the words the text writes with "ё" in the wrong place
  // (Бёрёза, бёреза for берёза; the text is read once more for its words with "ё").
  bool findMisplacedYo = false;
};

enum class ContextReading { kUndecided, kYo, kYe };

// One occurrence of a hit word in the text.
struct Place {
  std::size_t hit = 0;        // the index of its hit in CheckResult::hits
  std::u16string text;        // the word as the text has it
  int64_t line = 0;           // from 1; 0: the word has no place (the corpus mark-up built it
  int64_t column = 0;         //    from pieces the text does not have side by side); column in
                              //    code points from 1
  bool abbreviation = false;  // followed by "." and in the list of abbreviations
  // Where each UTF-16 code unit of text stands in the text's UTF-8 (its bytes, for a UTF-8
  // text), a surrogate pair's two units at its character's offset; empty without a place.
  std::vector<std::size_t> letters;
  // For a homograph with CheckRequest::decideByContext: its reading here from the words
  // around it, and why ("after «в»", "before «равно»"); the reason is empty when undecided.
  ContextReading context = ContextReading::kUndecided;
  std::u16string contextReason;
};

// One word of the text that the ё-form list has with "ё".
struct Hit {
  std::u16string word;    // as the word list has it ("~" in front for a non-lexical word)
  uint64_t count = 0;     // its occurrences in the text
  std::u16string yoLine;  // the ё-form list's line it matched: the ё form with its lemmas,
                          // then " — " and each homograph with its lemmas
  std::u16string yoWord;  // the word with "ё" where its ё form has it, in the word's case;
                          // empty when the two cannot be lined up letter for letter
  // The е spellings the ё line lists as homographs. homograph: it has some, or the
  // homograph mark, or the word matched two ё forms: nothing says which the text means.
  std::vector<std::u16string> homographs;
  bool homograph = false;
  // A user's hits file lists the word with its dot ("мед."): the abbreviation is meant.
  bool withDot = false;
  // The text writes the word with "ё", but where its ё form has "е" (Бёрёза, бёреза for
  // берёза); yoWord is then the right spelling.
  bool misplacedYo = false;
};

struct CheckResult {
  std::string textPath;
  std::string baseName;        // the text's path up to the first "." of its file name
  std::string encodingReadIn;  // empty for UTF-8
  // The hit words, each once (a word the hit lines list twice is one hit, its counts
  // added up), in the order of their first hit line.
  std::vector<Hit> hits;
  // The hits file's hit lines, one per hit: the word-list line, ": " and the ё line.
  std::vector<std::u16string> hitLines;
  // With CheckRequest::findMisplacedYo, the lines of the same form of the hits whose only
  // fault is a "ё" in the wrong place (words without "е"): no part of the hits file.
  std::vector<std::u16string> misplacedYoLines;
  // The corpus reading's hint to the user (after its messages, once the hits are written):
  // the mark-up hid much of the text, or left a span open. Empty when there is none.
  std::u16string hint;
  // After FindPlaces: every occurrence of every hit, in text order, and what
  // the corrected copy is made from (yo/Restore.h): the text's bytes and the letters of
  // each place.
  std::vector<Place> places;
  std::shared_ptr<const checker::PlacedHits> placed;
};

// Checks the text. Refuses first, in this order, what can be refused before the text is
// read: a text that is not there (yo::Error "File does not exist."), a "TEMPWORK.TMP" in the
// work folder, a ё-form list that cannot be opened, an existing hits file (yo::Refusal), a
// hits file whose folder cannot take it (yo::IoError "Cannot create <file>: <reason>").
// Raises yo::Error for every failure (input/output errors as yo::IoError), yo::Halted when
// the corpus reading stopped (its message and hint have been reported) and yo::Cancelled.
CheckResult CheckText(const CheckRequest& request, Reporter& reporter);

// Gives every occurrence of every hit of result, checked with request, its place: the text
// is read a second time, in the same reading. Its messages, which the check told already,
// go to reporter again: give a reporter that drops them where they should not be seen twice.
// Raises yo::Error for every failure to read it, and yo::Cancelled.
void FindPlaces(const CheckRequest& request, CheckResult& result, Reporter& reporter);

// The hits of the user's hits file at hitsPath (UTF-8, with or without the byte-order mark,
// or UTF-16 with its mark or plainly so for its zero bytes; a line is a hit when it has a
// word, then ": " and a ё line), placed in the text of the request as CheckText places
// them: for a corrected copy of exactly the listed words. The result's counts are those of
// the file. A file without a hit line that gives its word a "ё" is refused (yo::Error
// "HITS has no hit lines", HITS being hitsPath) before the text is read.
CheckResult PlaceListedHits(const CheckRequest& request, const std::string& hitsPath, Reporter& reporter);

}  // namespace yo
