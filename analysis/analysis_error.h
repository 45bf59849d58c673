// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one shape of a failure in the analysis: what kind it is, for the caller to choose
// what to do (an exit status, a status line), and the finished text for the user, which
// names the file, and the line where there is one.

#include <string>

namespace skyvane {

struct AnalysisError {
  enum class Kind {
    Unreadable,     // the file cannot be read: missing, a directory, no permission
    NotSkyvaneCsv,  // the text is not a recording Skyvane wrote
    BadText,        // a gate, or a gates file, is not one
    Unwritable,     // a file cannot be written
  };
  Kind kind = Kind::BadText;
  std::string message;
};

// The names the readers' results use.
using CsvError = AnalysisError;
using GateError = AnalysisError;

}  // namespace skyvane
