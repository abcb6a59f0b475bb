#pragma once
// The modal driver of tests/support/qt, under the names the window tests use.
#include "tests/support/qt/ModalDriver.h"

namespace windows_test {

using test_support::Before;
using test_support::Choice;
using test_support::Error;
using test_support::FileDialog;
using test_support::KindOf;
using test_support::kKeepFilledIn;
using test_support::Message;
using test_support::MessageTicked;
using test_support::ModalDriver;
using test_support::ModalKind;
using test_support::Question;
using test_support::ReplaceQuestion;
using test_support::Seen;
using test_support::Step;

}  // namespace windows_test
