// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The answer of a library operation in a test that expects it to work: a failure with
// the library's message otherwise, and an empty answer to go on with.

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <variant>

#include "library/library_index.h"

namespace skyvane::test {

template <typename T>
T answer(LibraryResult<T> result) {
  if (auto* error = std::get_if<LibraryError>(&result)) {
    ADD_FAILURE() << error->message;
    return T{};
  }
  return std::move(std::get<T>(result));
}

inline void kept(const std::optional<LibraryError>& error) {
  if (error) ADD_FAILURE() << error->message;
}

}  // namespace skyvane::test
