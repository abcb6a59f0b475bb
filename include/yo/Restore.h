#pragma once
// The corrected copy of a checked text: its own bytes with "ё" put back at chosen places.
// Only the letters "е" and "Е" that become "ё" and "Ё" change; the encoding, the line ends,
// a byte-order mark and all the mark-up stay as they were.
#include <cstddef>
#include <functional>
#include <string>

#include "yo/Check.h"

namespace yo {

enum class Restoring {
  kSure,    // every hit without a homograph; abbreviations left alone
  kListed,  // every hit; an abbreviation only when its hit is listed with its dot
};

// The text's bytes with "ё" put back at the places of result (FindPlaces) that restoring
// takes and, if given, whose hit chosen accepts. Raises yo::Error, naming the text as
// textName (empty: its path), when its encoding does not allow it.
std::string CorrectedText(const CheckResult& result, Restoring restoring,
                          const std::function<bool(const Hit&)>& chosen = {}, const std::string& textName = {});

// How many letters that copy changes.
std::size_t CorrectedLetterCount(const CheckResult& result, Restoring restoring,
                                 const std::function<bool(const Hit&)>& chosen = {});

// The text's bytes with "ё" put back at exactly the places of result (FindPlaces) that
// chosenPlace accepts, by their index in result.places: a user's choice place by place, a
// homograph's too, whatever its hit or reading. Raises yo::Error as CorrectedText does.
std::string CorrectedTextAtPlaces(const CheckResult& result, const std::function<bool(std::size_t place)>& chosenPlace,
                                  const std::string& textName = {});
// How many letters that copy changes.
std::size_t CorrectedLetterCountAtPlaces(const CheckResult& result,
                                         const std::function<bool(std::size_t place)>& chosenPlace);

// Writes bytes as a new file at path, never over an existing one (yo::Refusal "File …
// already exists. Not overwritten.") and never half-written. With permissionsOf (the
// text a copy is made of), its permission bits are no wider than that file's, and the
// umask's.
void WriteNewFile(const std::string& path, const std::string& bytes, const std::string& permissionsOf = {});
// Writes bytes as the file at path, in place of the one there, never half-written: for a
// name the user has confirmed replacing.
void WriteFileReplacing(const std::string& path, const std::string& bytes);

}  // namespace yo
