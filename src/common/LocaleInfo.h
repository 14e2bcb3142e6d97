#pragma once

#include "platform/Numbers.h"

#include <QString>

namespace common {

// The user's number symbols and locale facts, read once at start-up.
namespace LocaleInfo {

void Initialize();
qint32 GetLocaleID();
QString GetLocaleDecimalSeparator();
QString GetLocaleThousandSeparator();
QString GetLocaleDecimalSeparatorBytes();
QString GetLocaleThousandSeparatorBytes();
QString GetLocaleANSICodePage();
QString GetLocaleOEMCodePage();
QString GetLocaleCountry();
QString GetLocaleLanguage();
QString ConvertLocaleNumericString(const QString &text);
// The same for the given symbols: "." and "," of a standard number text
// become the decimal and group symbols, unless those already are "." and ",".
QString ConvertLocaleNumericString(const QString &text, const platform::NumberSymbols &symbols);
// The symbols read at start-up.
platform::NumberSymbols LocaleSymbols();
QString ConvertStandardNumericString(const QString &text);

// Back to the state before Initialize (tests).
void Reset();

} // namespace LocaleInfo
} // namespace common
