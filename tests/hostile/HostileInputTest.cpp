// Bad inputs, missing folders and full disks, each through the batch mode of the real
// program: the exit status, every line on standard error, and what is on disk afterwards.
// A failed run must leave the user's previous outputs untouched and no partial file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "platform/FolderLock.h"
#include "platform/Utf.h"

namespace hostile {

using test_support::CaseFolder;
using test_support::ReadBytes;
using test_support::RunProgram;
using test_support::RunResult;
using test_support::Utf8File;
using test_support::WriteBytes;
namespace {

const std::string kBom = "\xEF\xBB\xBF";
const std::string kOldForms = kBom + "old forms list\r\n";
const std::string kOldYo = kBom + "old ё-form list\r\n";
const std::string kSortNotices = "About to sort 2\nSorting done\n";
const std::string kNoWords = "Liosta Focal: n\u00ed bhfuarthas dadaidh.\n";
const std::string kNulWarning = "Rabhadh! T\u00e1 carachtar hex 00 sa t\u00e9acs, cuirfear sp\u00e1s ina \u00e1it.\n";
const std::string kYoLineVse = "всё, весь — все, весь";
const std::string kYoLineYolka = "ёлка, ёлка — елка, елка";

// YofindWithoutInstalledList: a copy of yofind in a folder with no installed ё-form list
// beside it, as a build without one, for the cases where no list is found.
enum class Program { Lexpand, Yofind, YofindWithoutInstalledList };

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string all;
  all.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) all += piece;
  return all;
}

std::string Utf16Le(const std::string& utf8) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t c : platform::Utf8ToUtf16(utf8)) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// A word-list line: the word filled to 32 columns, the count right-aligned in 8.
std::string WordLine(const std::string& word, long count) {
  std::u16string line = platform::Utf8ToUtf16(word);
  line.resize(32, u' ');
  const std::string digits = std::to_string(count);
  return platform::Utf16ToUtf8(line) + std::string(8 - digits.size(), ' ') + digits;
}

std::string Hit(const std::string& word, long count, const std::string& yoLine) {
  return WordLine(word, count) + ": " + yoLine;
}

// The hits file of text.txt in the case folder.
std::string HitsFile(const CaseFolder& f, const std::vector<std::string>& hits) {
  std::vector<std::string> lines{"Words in " + f.Work() + "/text with near-homographs in “ё”", ""};
  lines.insert(lines.end(), hits.begin(), hits.end());
  return Utf8File(lines);
}

// Every line of a written text file ends in CR LF, the mark comes first, and every line
// has the ", " between form and lemma.
void ExpectWellFormedList(const std::string& bytes) {
  ASSERT_EQ(bytes.substr(0, 3), kBom);
  std::size_t start = 3;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "a line without its CR LF";
    EXPECT_NE(bytes.substr(start, end - start).find(", "), std::string::npos);
    start = end + 2;
  }
}

void ExpectOutputsUntouched(const CaseFolder& f) {
  EXPECT_EQ(f.Read("forms.txt"), kOldForms);
  EXPECT_EQ(f.Read("yo.txt"), kOldYo);
}

// yofind's messages about a text, each line prefixed with the text's path as given.
std::string AboutText(const std::string& lines, const std::string& text = "text.txt") {
  std::string prefixed;
  std::size_t start = 0;
  while (start < lines.size()) {
    const std::size_t end = lines.find('\n', start);
    const std::size_t next = end == std::string::npos ? lines.size() : end + 1;
    prefixed += text + ": " + lines.substr(start, next - start);
    start = next;
  }
  return prefixed;
}

void ExpectNothingOfYofind(const CaseFolder& f) {
  EXPECT_FALSE(f.Exists("text_hits.txt"));
  EXPECT_FALSE(f.Exists("workfile0.txt"));
}

unsigned PermissionsOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0u;
}

bool IsCharacterDevice(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0 && S_ISCHR(st.st_mode);
}

struct Case {
  std::string name;
  Program program;
  // Writes the inputs and returns the arguments of the run.
  std::function<std::vector<std::string>(const CaseFolder&)> setUp;
  int status;
  // The whole of standard error; "{work}" and "{tmp}" stand for the case's folders.
  std::string stdErr;
  std::function<void(const CaseFolder&)> checkDisk;
  rlim_t fileSizeLimit = 0;
  // For inputs whose messages depend on every byte: checks standard error instead.
  std::function<void(const std::string&)> checkStdErr = nullptr;
  rlim_t memoryLimit = 0;  // bytes of address space, for a machine short of memory
};

// lexpand with dictionary bytes, the previous outputs forms.txt and yo.txt in place.
std::function<std::vector<std::string>(const CaseFolder&)> Dictionary(std::string bytes) {
  return [bytes](const CaseFolder& f) {
    f.Write("dict.txt", bytes);
    f.Write("forms.txt", kOldForms);
    f.Write("yo.txt", kOldYo);
    return std::vector<std::string>{"dict.txt", "forms.txt", "yo.txt"};
  };
}

// yofind with text bytes and the ё-form list kelmora_forms_e.txt in the current folder.
std::function<std::vector<std::string>(const CaseFolder&)> Text(std::string bytes) {
  return [bytes](const CaseFolder& f) {
    f.Write("text.txt", bytes);
    f.Write("kelmora_forms_e.txt", Utf8File({kYoLineVse, kYoLineYolka}));
    return std::vector<std::string>{"text.txt"};
  };
}

const std::string kGoodDictionary = "ёж#ёж,еж\n";

void ExpectGoodConversion(const CaseFolder& f) {
  EXPECT_EQ(f.Read("forms.txt"), Utf8File({"еж, ёж", "ёж, ёж"}));
  EXPECT_EQ(f.Read("yo.txt"), Utf8File({"ёж, ёж — еж, ёж"}));
}

// Bytes 0 to 255 over and over, without "^" and "«", which would end the program by
// design: a binary file as a text.
std::string BinaryBytes() {
  std::string bytes;
  for (int round = 0; round < 64; ++round)
    for (int b = 0; b < 256; ++b)
      if (b != '^' && b != 0xAB) bytes += static_cast<char>(b);
  return bytes;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  // ---- lexpand: bad dictionaries
  cases.push_back({"LexpandInvalidUtf8", Program::Lexpand, Dictionary("\xFF\xFE#\xC3(,ёж\n"), 0, kSortNotices,
                   [](const CaseFolder& f) {
                     // Each invalid sequence reads as U+FFFD, which sorts after the letters.
                     EXPECT_EQ(f.Read("forms.txt"), Utf8File({"ёж, \uFFFD\uFFFD", "\uFFFD(, \uFFFD\uFFFD"}));
                     EXPECT_EQ(f.Read("yo.txt"), Utf8File({"ёж, \uFFFD\uFFFD"}));
                   }});
  // Its byte-order mark makes a UTF-16 dictionary read as UTF-16.
  cases.push_back({"LexpandUtf16Dictionary", Program::Lexpand, Dictionary(Utf16Le(kGoodDictionary)), 0, kSortNotices,
                   ExpectGoodConversion});
  // A binary file is plainly not UTF-8: refused before anything is written.
  cases.push_back({"LexpandBinaryFile", Program::Lexpand, Dictionary(BinaryBytes()), 1, "",
                   [](const CaseFolder& f) {
                     EXPECT_FALSE(f.Exists("workfile1.txt"));
                     EXPECT_EQ(f.Read("forms.txt"), kOldForms);
                     EXPECT_EQ(f.Read("yo.txt"), kOldYo);
                   },
                   0,
                   [](const std::string& err) {
                     EXPECT_EQ(err.rfind("The dictionary dict.txt is not UTF-8: its first ", 0), 0u) << err;
                     EXPECT_NE(err.find(" invalid UTF-8 sequences. "), std::string::npos) << err;
                   }});
  for (const auto& [name, bytes] :
       std::vector<std::pair<std::string, std::string>>{{"LexpandEmptyFile", ""},
                                                        {"LexpandOnlyLineEnds", "\r\n\n\r\r\n\n\n"}}) {
    cases.push_back(
        {name, Program::Lexpand, Dictionary(bytes), 0, "About to sort 0\nSorting done\n", [](const CaseFolder& f) {
           EXPECT_EQ(f.Read("workfile1.txt"), kBom);
           EXPECT_EQ(f.Read("workfile2.txt"), kBom);
           EXPECT_EQ(f.Read("forms.txt"), kBom);
           EXPECT_EQ(f.Read("yo.txt"), kBom);
         }});
  }
  cases.push_back({"LexpandNulBytes", Program::Lexpand, Dictionary(std::string("ёж#\0ёж,еж\0\n", 17)), 0, kSortNotices,
                   [](const CaseFolder& f) {
                     // U+0000 is trimmed from forms like a blank; in a comparison it ends the word.
                     EXPECT_EQ(f.Read("forms.txt"), Utf8File({"ёж, ёж", "еж, ёж"}));
                     EXPECT_EQ(f.Read("yo.txt"), Utf8File({"ёж, ёж — еж, ёж"}));
                   }});
  cases.push_back({"LexpandByte1AEndsTheFile", Program::Lexpand, Dictionary("ёж#ёж\n\x1Aмёд#мёд\n"), 0,
                   "About to sort 1\nSorting done\n", [](const CaseFolder& f) {
                     EXPECT_EQ(f.Read("forms.txt"), Utf8File({"ёж, ёж"}));
                     EXPECT_EQ(f.Read("yo.txt"), Utf8File({"ёж, ёж"}));
                   }});
  // The big inputs are made only when their case runs, not when the cases are listed.
  const auto bigForm = [] { return Repeat("а", 25'000'000); };  // one line of 50 MB
  cases.push_back({"LexpandLineOf50MB", Program::Lexpand,
                   [bigForm](const CaseFolder& f) { return Dictionary("л#" + bigForm() + "\nёж#ёж\n")(f); }, 0,
                   kSortNotices,
                   [bigForm](const CaseFolder& f) {
                     EXPECT_EQ(f.Read("forms.txt"), Utf8File({bigForm() + ", л", "ёж, ёж"}));
                     EXPECT_EQ(f.Read("yo.txt"), Utf8File({"ёж, ёж"}));
                   }});
  const auto millionYo = [] { return Repeat("ё", 1'000'000); };
  cases.push_back({"LexpandFormOfAMillionCharacters", Program::Lexpand,
                   [millionYo](const CaseFolder& f) { return Dictionary("ёж#" + millionYo() + ",еж\n")(f); }, 0,
                   kSortNotices,
                   [millionYo](const CaseFolder& f) {
                     EXPECT_EQ(f.Read("forms.txt"), Utf8File({millionYo() + ", ёж", "еж, ёж"}));
                     EXPECT_EQ(f.Read("yo.txt"), Utf8File({millionYo() + ", ёж"}));
                   }});
  {
    std::string line = "лемма#";
    for (int i = 0; i < 100'000; ++i) line += (i ? ",ёж" : "ёж") + std::to_string(i);
    cases.push_back({"LexpandLineWithHundredThousandForms", Program::Lexpand, Dictionary(line + "\n"), 0,
                     "About to sort 100000\nSorting done\n", [](const CaseFolder& f) {
                       const std::string forms = f.Read("forms.txt");
                       ExpectWellFormedList(forms);
                       std::size_t lines = 0;
                       for (std::size_t at = forms.find(", лемма\r\n"); at != std::string::npos;
                            at = forms.find(", лемма\r\n", at + 1))
                         ++lines;
                       EXPECT_EQ(lines, 100'000u);
                       // Every form has "ё" and no homograph: one ё line per form.
                       EXPECT_EQ(f.Read("yo.txt"), forms);
                     }});
  }
  const std::string commasMessage = "Lemma  has consecutive commas — is something missing between them?\n";
  cases.push_back({"LexpandOnlySeparators", Program::Lexpand, Dictionary(",,,,\n#,,,\n# , ,\n###\n"), 0,
                   commasMessage + commasMessage + commasMessage + "About to sort 3\nSorting done\n",
                   [](const CaseFolder& f) {
                     // Forms made of blanks name no word; "##" is a form like any other.
                     EXPECT_EQ(f.Read("forms.txt"), Utf8File({"##, "}));
                     EXPECT_EQ(f.Read("yo.txt"), kBom);
                   }});
  // ---- lexpand: files and disks
  cases.push_back({"LexpandMissingInput", Program::Lexpand,
                   [](const CaseFolder& f) {
                     Dictionary("")(f);
                     return std::vector<std::string>{"missing.txt", "forms.txt", "yo.txt"};
                   },
                   1, "missing.txt: File does not exist.\n",
                   [](const CaseFolder& f) {
                     ExpectOutputsUntouched(f);
                     EXPECT_FALSE(f.Exists("workfile1.txt"));
                     EXPECT_EQ(f.Names(), (std::vector<std::string>{"dict.txt", "forms.txt", "yo.txt"}));
                   }});
  cases.push_back({"LexpandInputIsADirectory", Program::Lexpand,
                   [](const CaseFolder& f) {
                     Dictionary("")(f);
                     std::filesystem::create_directory(f.Path("folder"));
                     return std::vector<std::string>{"folder", "forms.txt", "yo.txt"};
                   },
                   1, "Cannot read folder: Is a directory\n",
                   [](const CaseFolder& f) {
                     ExpectOutputsUntouched(f);
                     EXPECT_FALSE(f.Exists("workfile1.txt"));
                   }});
  // The message names the path as it was given, relative or absolute.
  for (const bool absolute : {false, true}) {
    cases.push_back({absolute ? "LexpandOutputInAMissingFolderByFullPath" : "LexpandOutputInAMissingFolder",
                     Program::Lexpand,
                     [absolute](const CaseFolder& f) {
                       Dictionary(kGoodDictionary)(f);
                       const std::string forms = absolute ? f.Path("nowhere/forms.txt") : "nowhere/forms.txt";
                       return std::vector<std::string>{"dict.txt", forms, "yo.txt"};
                     },
                     1,
                     kSortNotices + "Cannot create " + (absolute ? "{work}/" : "") +
                         "nowhere/forms.txt: No such file or directory\n",
                     [](const CaseFolder& f) {
                       ExpectOutputsUntouched(f);
                       EXPECT_FALSE(f.Exists("nowhere"));
                     }});
  }
  cases.push_back({"LexpandOutputIsADirectory", Program::Lexpand,
                   [](const CaseFolder& f) {
                     Dictionary(kGoodDictionary)(f);
                     std::filesystem::create_directory(f.Path("folder"));
                     return std::vector<std::string>{"dict.txt", "folder", "yo.txt"};
                   },
                   1, kSortNotices + "Cannot create folder: Is a directory\n",
                   [](const CaseFolder& f) {
                     ExpectOutputsUntouched(f);
                     EXPECT_TRUE(std::filesystem::is_directory(f.Path("folder")));
                     EXPECT_TRUE(std::filesystem::is_empty(f.Path("folder")));
                   }});
  // /dev/full is a device: the forms list is written into it (a rename over it would
  // replace the device and report success), and the write fails.
  cases.push_back({"LexpandFormsListOnFullDevice", Program::Lexpand,
                   [](const CaseFolder& f) {
                     Dictionary(kGoodDictionary)(f);
                     return std::vector<std::string>{"dict.txt", "/dev/full", "yo.txt"};
                   },
                   1, kSortNotices + "Cannot write /dev/full: No space left on device\n",
                   [](const CaseFolder& f) {
                     ExpectOutputsUntouched(f);
                     EXPECT_TRUE(IsCharacterDevice("/dev/full"));
                   }});
  cases.push_back({"LexpandYoListOnFullDevice", Program::Lexpand,
                   [](const CaseFolder& f) {
                     Dictionary(kGoodDictionary)(f);
                     return std::vector<std::string>{"dict.txt", "forms.txt", "/dev/full"};
                   },
                   1, kSortNotices + "Cannot write /dev/full: No space left on device\n",
                   [](const CaseFolder& f) {
                     EXPECT_EQ(f.Read("forms.txt"), Utf8File({"еж, ёж", "ёж, ёж"}));
                     EXPECT_EQ(f.Read("yo.txt"), kOldYo);
                     EXPECT_TRUE(IsCharacterDevice("/dev/full"));
                   }});
  {
    // Forty forms that differ only in stress marks are homographs of each other: each ё
    // line repeats all the others, so the ё-form list alone outgrows the disk.
    const std::string lemma = Repeat("л", 200);
    std::string line = lemma + "#";
    for (int i = 0; i < 40; ++i) line += (i ? ",ёж" : "ёж") + std::string(i, '\'');
    cases.push_back({"LexpandDiskFullWhileWritingYoList", Program::Lexpand, Dictionary(line + "\n"), 1,
                     "About to sort 40\nSorting done\nCannot write yo.txt: File too large\n",
                     [](const CaseFolder& f) {
                       ExpectWellFormedList(f.Read("forms.txt"));
                       EXPECT_NE(f.Read("forms.txt"), kOldForms);
                       EXPECT_EQ(f.Read("yo.txt"), kOldYo);
                     },
                     100'000});
  }
  // ---- lexpand: links, names and runs that would destroy a file
  // Links planted under the work files' names lead outside the working folder: the links
  // are replaced by the work files, and the files they led to stay as they were.
  cases.push_back({"LexpandWorkFilesArePlantedLinks", Program::Lexpand,
                   [](const CaseFolder& f) {
                     WriteBytes(f.Root() + "/precious1", "one");
                     WriteBytes(f.Root() + "/precious2", "two");
                     std::filesystem::create_symlink(f.Root() + "/precious1", f.Path("workfile1.txt"));
                     std::filesystem::create_symlink(f.Root() + "/precious2", f.Path("workfile2.txt"));
                     return Dictionary(kGoodDictionary)(f);
                   },
                   0, kSortNotices,
                   [](const CaseFolder& f) {
                     EXPECT_EQ(ReadBytes(f.Root() + "/precious1"), "one");
                     EXPECT_EQ(ReadBytes(f.Root() + "/precious2"), "two");
                     EXPECT_FALSE(std::filesystem::is_symlink(f.Path("workfile1.txt")));
                     EXPECT_FALSE(std::filesystem::is_symlink(f.Path("workfile2.txt")));
                     ExpectWellFormedList(f.Read("workfile1.txt"));
                     ExpectGoodConversion(f);
                   }});
  // A link to the dictionary under a work file's name is replaced; the dictionary stays.
  cases.push_back({"LexpandWorkFileIsALinkToTheDictionary", Program::Lexpand,
                   [](const CaseFolder& f) {
                     std::filesystem::create_symlink("dict.txt", f.Path("workfile1.txt"));
                     return Dictionary(kGoodDictionary)(f);
                   },
                   0, kSortNotices,
                   [](const CaseFolder& f) {
                     EXPECT_EQ(f.Read("dict.txt"), kGoodDictionary);
                     ExpectGoodConversion(f);
                   }});
  // The dictionary as an output, or as a work file: refused before anything is written.
  struct DictionaryClash {
    const char* name;
    std::vector<std::string> args;
    const char* link;  // made as a link to dict.txt first, if any
    std::string message;
  };
  for (const DictionaryClash& clash : std::vector<DictionaryClash>{
           {"LexpandDictionaryIsEveryOutput",
            {"dict.txt", "dict.txt", "dict.txt"},
            nullptr,
            "dict.txt: The dictionary is the same file as the forms list dict.txt. Choose another name for the "
            "forms list.\n"},
           {"LexpandDictionaryIsTheYoList",
            {"dict.txt", "forms.txt", "dict.txt"},
            nullptr,
            "dict.txt: The dictionary is the same file as the ё-form list dict.txt. Choose another name for the "
            "ё-form list.\n"},
           {"LexpandFormsListIsALinkToTheDictionary",
            {"dict.txt", "link.txt", "yo.txt"},
            "link.txt",
            "dict.txt: The dictionary is the same file as the forms list link.txt. Choose another name for the "
            "forms list.\n"},
           {"LexpandDictionaryIsAWorkFile",
            {"workfile2.txt", "forms.txt", "yo.txt"},
            "workfile2.txt",
            "workfile2.txt: The dictionary is the work file workfile2.txt, which the conversion makes anew. Move "
            "or rename the dictionary.\n"},
       }) {
    cases.push_back({clash.name, Program::Lexpand,
                     [clash](const CaseFolder& f) {
                       Dictionary(kGoodDictionary)(f);
                       if (clash.link) {
                         // A work file's name is taken by a hard link: the same file by two names.
                         if (std::string(clash.link).rfind("workfile", 0) == 0)
                           std::filesystem::create_hard_link(f.Path("dict.txt"), f.Path(clash.link));
                         else
                           std::filesystem::create_symlink("dict.txt", f.Path(clash.link));
                       }
                       return clash.args;
                     },
                     1, clash.message,
                     [](const CaseFolder& f) {
                       EXPECT_EQ(f.Read("dict.txt"), kGoodDictionary);
                       ExpectOutputsUntouched(f);
                       EXPECT_FALSE(f.Exists("workfile1.txt"));
                     }});
  }
  // Another run holds the folder: refused at once, nothing written. Here the test itself
  // holds the lock, as a running conversion does.
  {
    auto held = std::make_shared<std::unique_ptr<platform::FolderLock>>();
    cases.push_back({"LexpandAnotherRunInTheFolder", Program::Lexpand,
                     [held](const CaseFolder& f) {
                       *held = std::make_unique<platform::FolderLock>(f.Work());
                       EXPECT_TRUE((*held)->Held());
                       return Dictionary(kGoodDictionary)(f);
                     },
                     1,
                     "{work}: Another conversion is running in this folder and writing its work files there. Try "
                     "again when it has finished.\n",
                     [held](const CaseFolder& f) {
                       held->reset();
                       ExpectOutputsUntouched(f);
                       EXPECT_EQ(f.Names(), (std::vector<std::string>{"dict.txt", "forms.txt", "yo.txt"}));
                     }});
  }
  // Output names of 250 bytes fit the folder, though their temporary names would not.
  {
    const std::string longForms = Repeat("ф", 123) + ".txt";  // 250 bytes
    const std::string longYo = Repeat("y", 251) + ".txt";     // 255 bytes
    cases.push_back({"LexpandOutputNamesNearTheLimit", Program::Lexpand,
                     [=](const CaseFolder& f) {
                       f.Write("dict.txt", kGoodDictionary);
                       f.Write(longYo, kOldYo);
                       return std::vector<std::string>{"dict.txt", longForms, longYo};
                     },
                     0, kSortNotices,
                     [=](const CaseFolder& f) {
                       EXPECT_EQ(f.Read(longForms), Utf8File({"еж, ёж", "ёж, ёж"}));
                       EXPECT_EQ(f.Read(longYo), Utf8File({"ёж, ёж — еж, ёж"}));
                     }});
  }
  // A replaced output keeps its permissions: a private list stays private.
  cases.push_back({"LexpandKeepsTheModeOfReplacedOutputs", Program::Lexpand,
                   [](const CaseFolder& f) {
                     const auto args = Dictionary(kGoodDictionary)(f);
                     std::filesystem::permissions(f.Path("forms.txt"), std::filesystem::perms(0600));
                     std::filesystem::permissions(f.Path("yo.txt"), std::filesystem::perms(0640));
                     return args;
                   },
                   0, kSortNotices,
                   [](const CaseFolder& f) {
                     ExpectGoodConversion(f);
                     EXPECT_EQ(PermissionsOf(f.Path("forms.txt")), 0600u);
                     EXPECT_EQ(PermissionsOf(f.Path("yo.txt")), 0640u);
                   }});
  // Short of memory: the run says for what, instead of the library's bare words. (A
  // sanitizer's shadow memory does not fit such a limit: the case is for plain builds.)
  if (!kSanitized) {
    const auto bigLine = [] { return "л#" + Repeat("а", 30'000'000) + "\nёж#ёж\n"; };  // 60 MB
    cases.push_back({"LexpandShortOfMemory", Program::Lexpand,
                     [bigLine](const CaseFolder& f) { return Dictionary(bigLine())(f); }, 1, "",
                     [](const CaseFolder& f) { ExpectOutputsUntouched(f); }, 0,
                     [](const std::string& err) {
                       const std::string last = err.substr(err.rfind('\n', err.size() - 2) + 1);
                       EXPECT_EQ(last.rfind("Not enough memory to ", 0), 0u) << err;
                       EXPECT_EQ(err.find("std::"), std::string::npos) << err;
                       EXPECT_EQ(err.find("Resource temporarily unavailable"), std::string::npos) << err;
                     },
                     250'000'000});
  }
  cases.push_back({"LexpandGoodRunForComparison", Program::Lexpand, Dictionary(kGoodDictionary), 0, kSortNotices,
                   ExpectGoodConversion});

  // ---- yofind: bad texts
  const auto hitsOfVseYolka = [](const CaseFolder& f) {
    EXPECT_EQ(f.Read("text_hits.txt"), HitsFile(f, {Hit("все", 1, kYoLineVse), Hit("елка", 1, kYoLineYolka)}));
    EXPECT_FALSE(f.Exists("workfile0.txt"));
  };
  const auto noHits = [](const CaseFolder& f) {
    EXPECT_EQ(f.Read("text_hits.txt"), HitsFile(f, {}));
    EXPECT_FALSE(f.Exists("workfile0.txt"));
  };
  cases.push_back({"YofindInvalidUtf8", Program::Yofind, Text("\xFF все \xC3( елка\n"), 0, "", hitsOfVseYolka});
  // Its byte-order mark makes a UTF-16 text read as UTF-16.
  cases.push_back({"YofindUtf16Text", Program::Yofind, Text(Utf16Le("все елка\n")), 0, "", hitsOfVseYolka});
  cases.push_back({"YofindUtf16YoList", Program::Yofind,
                   [](const CaseFolder& f) {
                     f.Write("text.txt", "все елка");
                     f.Write("kelmora_forms_e.txt", Utf16Le(kYoLineVse + "\r\n" + kYoLineYolka + "\r\n"));
                     return std::vector<std::string>{"text.txt"};
                   },
                   0, "", hitsOfVseYolka});
  // A binary file is plainly not UTF-8: refused before anything is written.
  cases.push_back({"YofindBinaryFile", Program::Yofind, Text(BinaryBytes()), 1, "",
                   [](const CaseFolder& f) {
                     EXPECT_FALSE(f.Exists("text_hits.txt"));
                     EXPECT_FALSE(f.Exists("workfile0.txt"));
                   },
                   0,
                   [](const std::string& err) {
                     EXPECT_EQ(err.find(kNulWarning), std::string::npos) << err;
                     EXPECT_NE(err.find("/text.txt is not UTF-8: its first "), std::string::npos) << err;
                   }});
  cases.push_back({"YofindEmptyFile", Program::Yofind, Text(""), 0, AboutText(kNoWords), noHits});
  cases.push_back({"YofindOnlyLineEnds", Program::Yofind, Text("\r\n\n\r\r\n\n"), 0, AboutText(kNoWords), noHits});
  cases.push_back({"YofindNulBytes", Program::Yofind, Text(std::string("все\0елка\n", 16)), 0, AboutText(kNulWarning),
                   hitsOfVseYolka});
  // 0x1A is an ordinary character in a text: it joins the two words into one.
  cases.push_back({"YofindByte1A", Program::Yofind,
                   Text("все\x1A"
                        "елка\n"),
                   0, "", noHits});
  {
    const long times = 3'200'000;  // "все елка " is 16 bytes: one line of 51 MB
    cases.push_back({"YofindLineOf50MB", Program::Yofind,
                     [times](const CaseFolder& f) { return Text(Repeat("все елка ", times))(f); }, 0, "",
                     [times](const CaseFolder& f) {
                       EXPECT_EQ(f.Read("text_hits.txt"),
                                 HitsFile(f, {Hit("все", times, kYoLineVse), Hit("елка", times, kYoLineYolka)}));
                     }});
  }
  cases.push_back({"YofindWordOfAMillionCharacters", Program::Yofind,
                   [](const CaseFolder& f) { return Text(Repeat("е", 1'000'000) + "\n")(f); }, 0,
                   AboutText("Rabhadh! Gearradh goirid foirm a b'fhaide n\u00e1 32 litir: " + Repeat("е", 31) + "*\n"),
                   noHits});
  // One character over the word column's 32: cut to 31 and a "*".
  cases.push_back(
      {"YofindWordOfThirtyThreeCharacters", Program::Yofind, Text("е" + std::string(32, 'a') + "\n"), 0,
       AboutText("Rabhadh! Gearradh goirid foirm a b'fhaide n\u00e1 32 litir: е" + std::string(30, 'a') + "*\n"),
       noHits});
  cases.push_back({"YofindOnlySeparatorsAndPunctuation", Program::Yofind,
                   Text("... ,,, !!! — «» () ¬ @ † ‡ +\n\"\"\n   \n"), 0, AboutText(kNoWords), noHits});
  cases.push_back({"YofindNoWordWithE", Program::Yofind, Text("кот\n"), 0, AboutText(kNoWords), noHits});
  // Short of memory: the check says for what, instead of the library's bare words.
  if (!kSanitized) {
    cases.push_back({"YofindShortOfMemory", Program::Yofind,
                     [](const CaseFolder& f) { return Text(Repeat("все ", 5'000'000))(f); }, 1, "",
                     [](const CaseFolder& f) { EXPECT_FALSE(f.Exists("text_hits.txt")); }, 0,
                     [](const std::string& err) {
                       EXPECT_EQ(err.rfind("text.txt: Not enough memory to ", 0), 0u) << err;
                       EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
                     },
                     200'000'000});
  }
  // A lemma still open at the end of its line ends the program by design.
  cases.push_back(
      {"YofindLemmaOpenAtLineEndHalts", Program::Yofind, Text("все «лемма\n"), 1,
       AboutText("Error: line break within lemma.  Halting.\nHint: The check stopped on line 1 of the text. If "
                 "this is a plain text without corpus mark-up, read it with --plain.\n"),
       ExpectNothingOfYofind});
  // ---- yofind: files, disks and refusals
  cases.push_back({"YofindMissingInput", Program::Yofind,
                   [](const CaseFolder& f) {
                     Text("")(f);
                     return std::vector<std::string>{"missing.txt"};
                   },
                   1, "missing.txt: File does not exist.\n", ExpectNothingOfYofind});
  cases.push_back({"YofindInputIsADirectory", Program::Yofind,
                   [](const CaseFolder& f) {
                     Text("")(f);
                     std::filesystem::create_directory(f.Path("folder"));
                     return std::vector<std::string>{"folder"};
                   },
                   1, "folder: Cannot read {work}/folder: Is a directory\n", ExpectNothingOfYofind});
  // The ё-form list is the run's: its error comes first, before the text is read (the
  // text's no-word message is not shown), without a text's prefix, and leaves no file.
  cases.push_back({"YofindMissingYoList", Program::YofindWithoutInstalledList,
                   [](const CaseFolder& f) {
                     f.Write("text.txt", "кот");
                     return std::vector<std::string>{"text.txt"};
                   },
                   1, "Cannot open kelmora_forms_e.txt: No such file or directory\n",
                   [](const CaseFolder& f) { EXPECT_EQ(f.Names(), std::vector<std::string>{"text.txt"}); }});
  cases.push_back({"YofindMissingYoListGivenByOption", Program::Yofind,
                   [](const CaseFolder& f) {
                     f.Write("text.txt", "ее\n");
                     return std::vector<std::string>{"--yo-list", "absent.txt", "text.txt"};
                   },
                   1, "Cannot open absent.txt: No such file or directory\n",
                   [](const CaseFolder& f) { EXPECT_EQ(f.Names(), std::vector<std::string>{"text.txt"}); }});
  cases.push_back(
      {"YofindTemporaryFolderMissing", Program::Yofind,
       [](const CaseFolder& f) {
         std::filesystem::remove(f.Tmp());
         return Text("все")(f);
       },
       1, AboutText("Cannot create {tmp}/yofind-" + std::to_string(::geteuid()) + ": No such file or directory\n"),
       ExpectNothingOfYofind});
  // The temporary word file has a name of the run's own, and goes when the run fails.
  cases.push_back({"YofindDiskFullWhileCollecting", Program::Yofind, Text(Repeat("все ", 300)), 1, "",
                   [](const CaseFolder& f) {
                     ExpectNothingOfYofind(f);
                     EXPECT_EQ(test_support::ListNames(f.Tmp() + "/yofind-" + std::to_string(::geteuid())),
                               std::vector<std::string>{});
                   },
                   4096,
                   [](const std::string& err) {
                     const std::string start = "text.txt: Cannot write ";
                     EXPECT_EQ(err.rfind(start, 0), 0u) << err;
                     const std::string name = err.substr(start.size(), err.find(':', start.size()) - start.size());
                     const std::string folder = "/yofind-" + std::to_string(::geteuid()) + "/TEMPWORK.";
                     const std::size_t at = name.find(folder);
                     ASSERT_NE(at, std::string::npos) << err;
                     EXPECT_EQ(name.size(), at + folder.size() + 6) << "not a name of its own: " << err;
                     EXPECT_EQ(err.substr(start.size() + name.size()), ": File too large\n");
                   }});
  // A run that fails after writing its word list removes it, so the next run is not stopped.
  cases.push_back({"YofindDiskFullWhileWritingHits", Program::Yofind,
                   [](const CaseFolder& f) {
                     f.Write("text.txt", "все");
                     f.Write("kelmora_forms_e.txt", Utf8File({kYoLineVse + Repeat(" — все, весь", 1000)}));
                     return std::vector<std::string>{"text.txt"};
                   },
                   1, AboutText("Cannot write {work}/text_hits.txt: File too large\n"),
                   [](const CaseFolder& f) {
                     EXPECT_EQ(f.Names(), (std::vector<std::string>{"kelmora_forms_e.txt", "text.txt"}));
                   },
                   8192});
  cases.push_back({"YofindRefusesToOverwriteTempwork", Program::Yofind,
                   [](const CaseFolder& f) {
                     f.Write("TEMPWORK.TMP", "old");
                     return Text("все")(f);
                   },
                   1, AboutText("File TEMPWORK.TMP already exists. Not overwritten.\n"),
                   [](const CaseFolder& f) {
                     EXPECT_EQ(f.Read("TEMPWORK.TMP"), "old");
                     ExpectNothingOfYofind(f);
                   }});
  // A workfile0.txt the run did not make is neither used nor removed.
  cases.push_back({"YofindRefusesToOverwriteWordList", Program::Yofind,
                   [](const CaseFolder& f) {
                     f.Write("workfile0.txt", "old");
                     return Text("все")(f);
                   },
                   1, AboutText("File workfile0.txt already exists. Not overwritten.\n"),
                   [](const CaseFolder& f) {
                     EXPECT_EQ(f.Read("workfile0.txt"), "old");
                     EXPECT_FALSE(f.Exists("text_hits.txt"));
                   }});
  // Refused at the start: the text is not read (its no-word message is not shown).
  cases.push_back({"YofindRefusesToOverwriteHits", Program::Yofind,
                   [](const CaseFolder& f) {
                     f.Write("text_hits.txt", "old");
                     return Text("кот")(f);
                   },
                   1, AboutText("File {work}/text_hits.txt already exists. Not overwritten.\n"),
                   [](const CaseFolder& f) {
                     EXPECT_EQ(f.Read("text_hits.txt"), "old");
                     EXPECT_FALSE(f.Exists("workfile0.txt"));
                   }});
  // Every text is checked even when one fails; the status tells that one did.
  cases.push_back(
      {"YofindARefusedTextDoesNotStopTheNext", Program::Yofind,
       [](const CaseFolder& f) {
         Text("все")(f);
         f.Write("two.txt", "ее\n");
         f.Write("text_hits.txt", "old");
         return std::vector<std::string>{"missing.txt", "text.txt", "two.txt"};
       },
       1,
       "missing.txt: File does not exist.\n" +
           AboutText("File {work}/text_hits.txt already exists. Not overwritten.\n"),
       [](const CaseFolder& f) {
         EXPECT_EQ(f.Read("text_hits.txt"), "old");
         EXPECT_EQ(f.Read("two_hits.txt"), Utf8File({"Words in " + f.Work() + "/two with near-homographs in “ё”", ""}));
         EXPECT_EQ(f.Names(), (std::vector<std::string>{"kelmora_forms_e.txt", "text.txt", "text_hits.txt", "two.txt",
                                                        "two_hits.txt"}));
       }});
  // ".." is left to the system: through a link it leads where the link's target is.
  cases.push_back({"YofindDotDotAfterALinkIsNotRewritten", Program::Yofind,
                   [](const CaseFolder& f) {
                     Text("все")(f);
                     std::filesystem::create_directories(f.Path("far/inner"));
                     f.Write("far/text.txt", "елка");
                     std::filesystem::create_directory_symlink(f.Path("far/inner"), f.Path("link"));
                     return std::vector<std::string>{"link/../text.txt"};
                   },
                   0, "",
                   [](const CaseFolder& f) {
                     EXPECT_FALSE(f.Exists("text_hits.txt"));
                     EXPECT_EQ(f.Read("far/text_hits.txt"),
                               Utf8File({"Words in " + f.Work() + "/link/../text with near-homographs in “ё”", "",
                                         Hit("елка", 1, kYoLineYolka)}));
                   }});
  return cases;
}

std::string Expand(std::string text, const CaseFolder& f) {
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{work}", f.Work()}, {"{tmp}", f.Tmp()}})
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
  return text;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class HostileInput : public testing::TestWithParam<Case> {};

TEST_P(HostileInput, AnswersWithItsMessageAndLeavesNoBrokenFile) {
  const Case& c = GetParam();
  const CaseFolder folder;
  const std::vector<std::string> args = c.setUp(folder);
  std::string program = c.program == Program::Lexpand ? LEXPAND_EXE : YOFIND_EXE;
  if (c.program == Program::YofindWithoutInstalledList) {
    std::filesystem::create_directory(folder.Root() + "/bin");
    std::filesystem::copy_file(program, folder.Root() + "/bin/yofind");
    program = folder.Root() + "/bin/yofind";
  }
  const RunResult run = RunProgram(program, args, folder, c.fileSizeLimit, c.memoryLimit);
  ASSERT_EQ(run.signal, 0) << "ended by signal " << run.signal << "\n" << run.stdErr;
  EXPECT_EQ(run.status, c.status) << run.stdErr;
  if (c.checkStdErr)
    c.checkStdErr(run.stdErr);
  else
    EXPECT_EQ(run.stdErr, Expand(c.stdErr, folder));
  c.checkDisk(folder);
  EXPECT_EQ(folder.LeftoverPartFiles(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(BatchRuns, HostileInput, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// An interrupted conversion removes its temporary files and ends by the signal (status
// 128+N in a shell), leaving the outputs as they were. The ё-form list is a named pipe
// that no one reads: opening it holds the run just after the forms list is finished
// beside its old version, so the signal comes at a known point without any timing.
class InterruptedConversion : public testing::TestWithParam<int> {};

TEST_P(InterruptedConversion, RemovesItsTemporaryFilesAndEndsByTheSignal) {
  const int sig = GetParam();
  const CaseFolder f;
  f.Write("dict.txt", kGoodDictionary);
  f.Write("forms.txt", kOldForms);
  ASSERT_EQ(::mkfifo(f.Path("yo.fifo").c_str(), 0600), 0);
  const pid_t pid = test_support::StartProgram(LEXPAND_EXE, {"dict.txt", "forms.txt", "yo.fifo"}, f, "run");
  // Until the finished forms list waits under its temporary name (a bound only for a broken run).
  for (int tries = 0; f.LeftoverPartFiles().empty() && tries < 60'000; ++tries) ::usleep(1000);
  ASSERT_EQ(f.LeftoverPartFiles().size(), 1u);
  ASSERT_EQ(::kill(pid, sig), 0);
  const RunResult run = test_support::WaitForProgram(pid, f, "run");
  EXPECT_EQ(run.signal, sig);
  EXPECT_EQ(run.stdErr, kSortNotices);
  EXPECT_EQ(f.LeftoverPartFiles(), std::vector<std::string>{});
  EXPECT_EQ(f.Read("forms.txt"), kOldForms);
  EXPECT_EQ(f.Read("dict.txt"), kGoodDictionary);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedConversion, testing::Values(SIGINT, SIGTERM, SIGHUP, SIGPIPE),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGINT    ? "SIGINT"
                                              : info.param == SIGTERM ? "SIGTERM"
                                              : info.param == SIGHUP  ? "SIGHUP"
                                                                      : "SIGPIPE");
                         });

// Several conversions started at once. In one folder each either finishes with the lists
// of a run alone or is refused at once, writing nothing; in folders of their own each
// finishes with the lists of a run alone.
class ConversionsAtOnce : public testing::Test {
 protected:
  static constexpr int kRuns = 6;
  // Big enough that the runs overlap on most machines; the checks hold either way.
  static std::string BigDictionary() {
    std::string dictionary;
    for (int lemma = 0; lemma < 20'000; ++lemma) {
      const std::string stem = "ёж" + std::to_string(lemma);
      dictionary += stem + "#" + stem + "," + stem + "а,еж" + std::to_string(lemma) + "у\n";
    }
    return dictionary;
  }
  struct Lists {
    std::string forms, yo;
  };
  static Lists RunAlone(const std::string& dictionary) {
    const CaseFolder f;
    f.Write("dict.txt", dictionary);
    const RunResult run = RunProgram(LEXPAND_EXE, {"dict.txt", "forms.txt", "yo.txt"}, f);
    EXPECT_EQ(run.status, 0) << run.stdErr;
    return {f.Read("forms.txt"), f.Read("yo.txt")};
  }
};

TEST_F(ConversionsAtOnce, InOneFolderEachFinishesAloneOrIsRefused) {
  const std::string dictionary = BigDictionary();
  const Lists alone = RunAlone(dictionary);
  const CaseFolder f;
  f.Write("dict.txt", dictionary);
  std::vector<pid_t> pids;
  for (int k = 0; k < kRuns; ++k) {
    const std::string n = std::to_string(k);
    pids.push_back(
        test_support::StartProgram(LEXPAND_EXE, {"dict.txt", "forms" + n + ".txt", "yo" + n + ".txt"}, f, "run" + n));
  }
  int finished = 0;
  for (int k = 0; k < kRuns; ++k) {
    const std::string n = std::to_string(k);
    const RunResult run = test_support::WaitForProgram(pids[k], f, "run" + n);
    ASSERT_EQ(run.signal, 0) << "run " << k;
    if (run.status == 0) {
      ++finished;
      EXPECT_EQ(f.Read("forms" + n + ".txt"), alone.forms) << "run " << k;
      EXPECT_EQ(f.Read("yo" + n + ".txt"), alone.yo) << "run " << k;
    } else {
      EXPECT_EQ(run.status, 1) << "run " << k;
      EXPECT_EQ(run.stdErr, f.Work() +
                                ": Another conversion is running in this folder and writing its work files "
                                "there. Try again when it has finished.\n");
      EXPECT_FALSE(f.Exists("forms" + n + ".txt"));
      EXPECT_FALSE(f.Exists("yo" + n + ".txt"));
    }
  }
  EXPECT_GE(finished, 1);
  EXPECT_EQ(f.Read("dict.txt"), dictionary);
  EXPECT_EQ(f.LeftoverPartFiles(), std::vector<std::string>{});
}

TEST_F(ConversionsAtOnce, InFoldersOfTheirOwnEachEqualsARunAlone) {
  const std::string dictionary = BigDictionary();
  const Lists alone = RunAlone(dictionary);
  std::vector<std::unique_ptr<CaseFolder>> folders;
  std::vector<pid_t> pids;
  for (int k = 0; k < kRuns; ++k) {
    folders.push_back(std::make_unique<CaseFolder>());
    folders.back()->Write("dict.txt", dictionary);
    pids.push_back(
        test_support::StartProgram(LEXPAND_EXE, {"dict.txt", "forms.txt", "yo.txt"}, *folders.back(), "run"));
  }
  for (int k = 0; k < kRuns; ++k) {
    const RunResult run = test_support::WaitForProgram(pids[k], *folders[k], "run");
    ASSERT_EQ(run.signal, 0) << "run " << k;
    EXPECT_EQ(run.status, 0) << run.stdErr;
    EXPECT_EQ(folders[k]->Read("forms.txt"), alone.forms) << "run " << k;
    EXPECT_EQ(folders[k]->Read("yo.txt"), alone.yo) << "run " << k;
  }
}

#ifdef YO_WITH_WINDOWS
// Started for its window where no display exists, a program says so and how to run without
// one, instead of aborting inside the toolkit.
TEST(NoDisplay, TheWindowProgramsExplainInsteadOfAborting) {
  for (const std::string program : {LEXPAND_EXE, YOFIND_EXE}) {
    const CaseFolder folder;
    const RunResult run = RunProgram("/usr/bin/env",
                                     {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", program},
                                     folder);
    const std::string name = program.substr(program.rfind('/') + 1);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.stdErr, name +
                              ": there is no display to show the window on (DISPLAY, WAYLAND_DISPLAY and "
                              "QT_QPA_PLATFORM are not set). To run without a window, see " +
                              name + " --help.\n");
  }
}
#endif

}  // namespace
}  // namespace hostile
