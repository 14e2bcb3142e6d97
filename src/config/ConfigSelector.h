#pragma once

#include "platform/PromptService.h"
#include "platform/Result.h"

class QWidget;

namespace config {

// The configuration window's one entry to the colour, font and file dialogs,
// over the prompt service. A cancel comes back as error kCancelError, which
// callers never report; any other failure as the dialog's own error number.
class ConfigSelector
{
public:
    static constexpr int kCancelError = 32755;

    explicit ConfigSelector(QWidget *owner)
        : m_owner(owner)
    {
    }

    // Opens at the start colour (0x00BBGGRR) with the custom part shown.
    platform::Result<quint32> ShowColor(quint32 startColor) const;
    // Opens on the preset; lists installed fonts only.
    platform::Result<platform::FontChoice> ShowFont(const platform::FontChoice &preset) const;
    // An open or save dialog; the chosen path.
    platform::Result<QString> ShowFile(const platform::FileDialogRequest &request) const;

private:
    QWidget *m_owner;
};

} // namespace config
