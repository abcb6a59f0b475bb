#include "windows/qt/RunGuard.h"

#include <QCoreApplication>

#include <exception>

#include "platform/Errors.h"
#include "platform/RunProgress.h"
#include "platform/Utf.h"
#include "windows/qt/MessageBoxes.h"
#include "windows/qt/QtText.h"

namespace windows::qt {
namespace {

void ShowError(const char* utf8Message) { ShowErrorBox(platform::Utf8ToUtf16(utf8Message)); }

}  // namespace

RunResult GuardedRun(const std::function<bool()>& run) {
  try {
    return {run() ? RunEnd::Finished : RunEnd::Stopped, 0};
  } catch (const yo::Halted&) {
    return {RunEnd::EndProgram, 1};
  } catch (const platform::RunCancelled&) {
    return {RunEnd::Stopped, 0};  // the user's own wish: no box
  } catch (const platform::EndProgramError& refusal) {
    ShowError(refusal.what());
    return {RunEnd::EndProgram, 0};
  } catch (const std::exception& error) {
    ShowError(error.what());
    return {RunEnd::Stopped, 0};
  } catch (...) {
    // Qt must never see an exception pass through its event loop.
    ShowError(yo::Tr("The run ended with an unknown error."));
    return {RunEnd::Stopped, 0};
  }
}

bool EndProgramIfAsked(const RunResult& result) {
  if (result.end != RunEnd::EndProgram) return false;
  QCoreApplication::exit(result.exitCode);
  return true;
}

}  // namespace windows::qt
