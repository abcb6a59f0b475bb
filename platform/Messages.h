#pragma once
// The one outlet for message boxes: a modal box with a text and an OK button.
// The window installs a backend that shows a real box; a batch run prints one line
// to standard error; tests record the texts.
#include <functional>
#include <string>
#include <string_view>

#include "yo/Reporter.h"

namespace platform {

using MessageBackend = std::function<void(const std::u16string&)>;

// Shows text and returns when the user has closed the box.
void ShowMessage(const std::u16string& text);

// Installs backend and returns the one it replaces. An empty backend restores the default,
// which writes the text and a line end to standard error.
MessageBackend SetMessageBackend(MessageBackend backend);

// The same message, told as one of a kind: messages of one kind come from one template and
// differ only in the values put into it (a word, a lemma, a count). A window that lets the
// user stop seeing a kind tells them apart by it. ShowMessage(text) gives the empty kind,
// which stands for "the text with its digits taken out".
void ShowMessage(const std::u16string& text, std::string_view kind);

// A backend that is told the kind as well; installed and replaced like SetMessageBackend's
// (which it replaces, and which replaces it: the one returned there drops the kind).
using KindMessageBackend = std::function<void(const std::u16string& text, std::string_view kind)>;
KindMessageBackend SetKindMessageBackend(KindMessageBackend backend);

// The text as UTF-8 and a line end on standard error, at once: what the default backend
// does, for a batch run to install explicitly.
void WriteMessageToStderr(const std::u16string& text);

// A reporter whose messages go to ShowMessage with their kind, that follows no progress and
// never cancels: for a caller of the library given no reporter of its own. It keeps no
// state, so one serves every caller on every thread.
yo::Reporter& OutletReporter();

}  // namespace platform
