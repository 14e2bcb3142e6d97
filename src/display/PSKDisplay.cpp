/*
 * Keeps one caption suffix in memory and registers two functions with the common log, one reading
 * that suffix, one updating the caption with current UTC time.
 */
#include "display/PSKDisplay.h"

#include "common/Common.h"
#include "common/ErrorTrap.h"
#include "common/UTC.h"

namespace display::PSKDisplay {

namespace {

QString &interopCaption()
{
    // Constructed on first call, so even callers during static initialization get a valid string.
    static QString suffix;
    return suffix;
}

} // namespace

QString GetInteropCaption()
{
    return interopCaption();
}

void SetInteropCaption(const QString &text)
{
    // Without the empty case the suffix would become " []".
    interopCaption() = text.isEmpty() ? QString() : QStringLiteral(" [") + text + QLatin1Char(']');
}

void ClearInteropCaption()
{
    interopCaption().clear();
}

void ErrorLogExits()
{
    UpdateCaption(common::UTC::CurrentTime());
}

void InstallLogHooks()
{
    common::Common::InstallLogHooks({&GetInteropCaption, &ErrorLogExits});
}

void ClearErrorLog()
{
    common::trapErrors(QStringLiteral("PSKDisplayModule.ClearErrorLog"),
                           [] { common::Common::SetErrorLogExists(false); });
}

} // namespace display::PSKDisplay
