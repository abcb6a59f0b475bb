#pragma once
// The raw lines of the text source, split and decoded from UTF-8 ahead of the reader
// (AppendRawLineAsUtf16).
// For a plain file a second thread reads and decodes batches of lines while the reader and
// the tokenizer work on the ones before; it only splits and decodes. Everything the reader
// does with a line (counting, reference lines, U+0000 warnings, the bracket check) stays
// with the caller, which receives the lines, and any error of the file, in file order.
// Pipes and devices are read on the caller's thread, since a read there may never end,
// and so are small files, where a thread would cost more than it saves.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/LineReader.h"
#include "textlib/CorpusLines.h"

namespace textlib {

class LineAhead final : public RawLines {
 public:
  explicit LineAhead(std::unique_ptr<platform::ByteLineReader> file);
  // The text at path, read by the text line rules (platform::LineRules::Text) in encoding
  // (empty: UTF-8). Throws platform::IoError when it cannot be opened.
  static std::unique_ptr<LineAhead> OpenText(const std::string& path, const std::string& encoding);
  ~LineAhead();  // stops the thread; the file is closed without reporting
  LineAhead(const LineAhead&) = delete;
  LineAhead& operator=(const LineAhead&) = delete;

  // The next line, decoded, into line; rawBytes is its length in the file without its
  // ending, hasZeroByte whether those bytes hold a 0x00. False at the end of the file.
  // An error of the file is raised here, after the lines that preceded it.
  bool Next(std::u16string& line, std::size_t& rawBytes, bool& hasZeroByte) override;
  // Stops the thread and closes the file (an error on closing is raised).
  void Close();

 private:
  struct Line {
    std::size_t end;  // end of the line in the batch's text
    std::size_t rawBytes;
    bool hasZeroByte;
  };
  struct Batch {
    std::u16string text;
    std::vector<Line> lines;
    std::exception_ptr error;  // raised after the batch's lines
    bool last = false;         // no batch follows
  };

  bool NextInCurrentBatch(std::u16string& line, std::size_t& rawBytes, bool& hasZeroByte);
  void ReadAhead();  // the thread
  void FillBatch(Batch& batch);
  void Stop();

  std::unique_ptr<platform::ByteLineReader> file_;
  std::string raw_;  // read buffer of whoever reads the file (never both)

  std::vector<std::unique_ptr<Batch>> batches_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Batch*> free_;   // batches the thread may fill
  std::deque<Batch*> filled_;  // filled batches, in file order
  bool stopping_ = false;

  Batch* current_ = nullptr;  // the batch being handed out by Next
  std::size_t nextLine_ = 0;
  bool ended_ = false;
  std::thread thread_;
};

}  // namespace textlib
