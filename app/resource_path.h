// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace skyvane {

// Full path of one of the program's resource files, looked for beside the directory
// that holds the program's own file (symbolic links resolved): first where an install
// puts it, <dir>/../share/skyvane/<filename> (a package: /usr/bin beside
// /usr/share/skyvane), then where the build tree has it, <dir>/../assets/icons/<filename>
// (build/bin beside build/assets). When neither holds the file, the installed path.
QString resource_path(const QString& filename);

// The same for a program in program_dir; resource_path() passes the running program's.
QString resource_path_from(const QString& program_dir, const QString& filename);

}  // namespace skyvane
