#pragma once

#include <QString>

namespace skyvane {

// Full path of one of the program's resource files: <dir>/../assets/icons/<filename>,
// where <dir> holds the program's own file with symbolic links resolved. The build
// tree and the install tree both have this layout (bin/ beside assets/).
QString resource_path(const QString& filename);

}  // namespace skyvane
