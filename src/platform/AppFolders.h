#pragma once

#include <QString>

namespace platform {

QString xdgDataHome();   // $XDG_DATA_HOME, default ~/.local/share
QString xdgConfigHome(); // $XDG_CONFIG_HOME, default ~/.config

QString executablePath();     // full path of the running program, no length limit
QString executableFolder();   // its folder
QString executableBaseName(); // its file name without extension

// Files shipped with the program, read only: <exe>/../share/morvane when
// installed, else the source tree's data/ folder. Tests may point it elsewhere.
QString shareFolder();
void setShareFolderOverride(const QString &folder); // empty restores the default

// Files the program writes: $XDG_DATA_HOME/Morvane, created on demand.
QString userFolder();
bool ensureUserFolder();

// The per-user copy of a shipped file: copied from the share folder when the
// user folder lacks it; the user's path is returned either way.
QString userFile(const QString &relativePath);

// The path as given when it exists; else the first match found by comparing
// each component without regard to letter case; else the path as given.
QString resolvePath(const QString &path);

// A helper program's own settings file in the per-user folder:
// <userFolder>/<program base name>.ini ("sorrelin" gives sorrelin.ini).
QString programIniPath(const QString &programBaseName);
// Joins folder and name with exactly one "/" between them.
QString joinPath(const QString &folder, const QString &name);

} // namespace platform
