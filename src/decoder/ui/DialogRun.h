#pragma once

#include "platform/OpenBoxes.h"

#include <QDialog>

namespace decoder {

// A dialog's exec that a close request (a signal, the host gone) ends as
// a cancel; after one, the dialog is not shown at all.
inline bool runAccepted(QDialog &dialog)
{
    if (platform::boxesEndedForClose())
        return false;
    const platform::OpenBox open([&dialog] { dialog.reject(); });
    return dialog.exec() == QDialog::Accepted && !platform::boxesEndedForClose();
}

} // namespace decoder
