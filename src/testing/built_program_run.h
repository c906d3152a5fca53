// Runs of the built programs (qprdr, qpconfig) in a real terminal, as a
// user would start them: the base of the end-to-end fixtures. Each test
// gets a temporary root with "prog/" (the program directory named by
// QPRDR) and "start" (the folder the program starts in) and at most one
// tmux session at a time. Tests skip when tmux is not installed and fail
// when a program was not built (the tests alone were).
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "testing/test_support.h"
#include "testing/tmux_session.h"

// The path of a program of this build ("qprdr", "qpconfig").
std::string BuiltProgram(const std::string& program);

class BuiltProgramRunTest : public testing::Test {
 protected:
  void SetUp() override;

  static std::string Built(const std::string& program) { return BuiltProgram(program); }
  // The folder the programs of this build are in.
  static std::string BinaryDir();

  std::string ProgDir() const { return root_.dir() + "prog/"; }
  std::string StartDir() const { return root_.dir() + "start"; }

  // The reader started in the start folder with `switches`; QPRDR names
  // the program directory and LANG is C.UTF-8 unless `environment` says
  // otherwise (an empty value leaves a variable empty, which the
  // reader takes as unset).
  TmuxSession& StartReader(const std::string& switches = "", const std::map<std::string, std::string>& environment = {},
                           int columns = 80, int rows = 25);

  // The screen now, for checks and failure messages.
  std::string Screen() const { return session_ ? session_->Capture() : std::string(); }
  bool Shows(std::string_view text) const { return Screen().find(text) != std::string::npos; }
  // Keys by tmux's names or typed text, then a wait for the text they
  // should bring up.
  bool Press(std::initializer_list<std::string_view> keys, std::string_view then) {
    return session_->PressThenWait(keys, then);
  }
  bool Type(std::string_view text, std::string_view then) { return session_->TypeThenWait(text, then); }

  TempDir root_;
  std::optional<TmuxSession> session_;
};
