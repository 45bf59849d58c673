// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/count_text.h"

namespace skyvane {

// The two-argument form builds its plural and hands over to the three-argument one, where only 1
// takes the singular.
std::string count_text(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + ' ' + std::string(n == 1 ? one : many);
}

std::string count_text(std::size_t n, std::string_view one) {
  return count_text(n, one, std::string(one) + 's');
}

}  // namespace skyvane
