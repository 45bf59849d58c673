// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How many pages a PDF file that Qt wrote has, read from its bytes.

#include <cstddef>
#include <string>

namespace skyvane::test {

// The pages of a PDF file's bytes: its "/Type /Page" objects, not the "/Type /Pages" tree.
inline std::size_t pdf_pages(const std::string& bytes) {
  std::size_t n = 0;
  for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos;
       at = bytes.find("/Type /Page", at + 1)) {
    n += bytes.compare(at, 12, "/Type /Pages") != 0;
  }
  return n;
}

}  // namespace skyvane::test
