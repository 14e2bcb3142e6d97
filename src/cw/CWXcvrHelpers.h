#pragma once

// What the CW transceiver's source files share among themselves; defined in
// CWXcvr.cpp.

#include <QString>
#include <QStringList>

namespace platform {
struct SettingKey;
}

namespace cw::CWXcvr::detail {

// "CWXcvr." and the procedure's name, as its errors and records name it.
QString procedureName(const char *name);
// The stand-in's record of a call to CWXcvr.<procedure>.
void journal(const char *procedure, const QStringList &arguments = {});
// A failed write throws the access error, which the caller's trap reports.
void save(const platform::SettingKey &key, const QString &value);
// True while CW is the operating mode.
bool cwCurrent();

} // namespace cw::CWXcvr::detail
