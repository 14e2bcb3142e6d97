#pragma once

#include "common/SingleForm.h"

#include <QWidget>

namespace cw {

// The hidden window of the CW serial port and element timer.
class CWForm : public QWidget, public common::SingleForm<CWForm>
{
private:
    friend class common::SingleForm<CWForm>;
    static constexpr auto kUnloadRank = common::UnloadRank::CWForm;
    CWForm() { setObjectName(QStringLiteral("CWForm")); }
};

} // namespace cw
