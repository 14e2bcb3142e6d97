#include "common/LocaleInfo.h"

#include "common/Common.h"
#include "common/Version.h"
#include "platform/LocaleProvider.h"
#include "platform/PromptService.h"
#include "platform/Services.h"

namespace common::LocaleInfo {

namespace {

struct State
{
    qint32 LocaleID = 0;
    QString DecimalSeparator;
    QString ThousandSeparator;
    QString DecimalSeparatorBytes;
    QString ThousandSeparatorBytes;
    QString ANSICodePage;
};

State &state()
{
    static State s;
    return s;
}

// The first character of a symbol and the codes text of its first two
// characters; an empty symbol gives NUL and <0><97> (97 the buffer's filler).
void ReadSeparator(const QString &symbol, QString &separator, QString &bytes)
{
    const char16_t first = symbol.isEmpty() ? 0 : symbol.at(0).unicode();
    const char16_t second = symbol.isEmpty() ? 'a' : symbol.size() > 1 ? symbol.at(1).unicode() : 0;
    separator = QString(QChar(first));
    bytes = QStringLiteral("<%1><%2>").arg(int(first)).arg(int(second));
}

} // namespace

void Reset()
{
    state() = State();
}

void Initialize()
{
    const platform::LocaleProvider &provider = platform::locale();
    State &s = state();
    s.LocaleID = provider.localeId();
    ReadSeparator(provider.groupSymbol(), s.ThousandSeparator, s.ThousandSeparatorBytes);
    ReadSeparator(provider.decimalSymbol(), s.DecimalSeparator, s.DecimalSeparatorBytes);
    if (s.DecimalSeparator == s.ThousandSeparator) {
        const QString product = QString::fromLatin1(kProductName);
        platform::prompts().messageBox(
            product,
            QStringLiteral("Your PC's regional options are incorrectly configured: its 'digit "
                           "grouping symbol' and 'decimal symbol' are identical. This may prevent "
                           "correct operation of ")
                + product + QStringLiteral("; you can rectify this in your desktop's regional settings"),
            platform::Msg::OkOnly);
    }
    s.ANSICodePage = QStringLiteral("?");
    if (s.LocaleID != 0)
        s.ANSICodePage = provider.ansiCodePage();
}

qint32 GetLocaleID() { return state().LocaleID; }
QString GetLocaleDecimalSeparator() { return state().DecimalSeparator; }
QString GetLocaleThousandSeparator() { return state().ThousandSeparator; }
QString GetLocaleDecimalSeparatorBytes() { return state().DecimalSeparatorBytes; }
QString GetLocaleThousandSeparatorBytes() { return state().ThousandSeparatorBytes; }
QString GetLocaleANSICodePage() { return state().ANSICodePage; }

QString GetLocaleOEMCodePage()
{
    return state().LocaleID == 0 ? QStringLiteral("?") : platform::locale().oemCodePage();
}

QString GetLocaleCountry()
{
    return state().LocaleID == 0 ? QStringLiteral("?") : platform::locale().englishCountry();
}

QString GetLocaleLanguage()
{
    return state().LocaleID == 0 ? QStringLiteral("?") : platform::locale().englishLanguage();
}

QString ConvertLocaleNumericString(const QString &text)
{
    return ConvertLocaleNumericString(text, LocaleSymbols());
}

QString ConvertLocaleNumericString(const QString &text, const platform::NumberSymbols &symbols)
{
    if (symbols.decimal == QStringLiteral(".") && symbols.group == QStringLiteral(","))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char(','))
            out += symbols.group;
        else if (c == QLatin1Char('.'))
            out += symbols.decimal;
        else
            out += c;
    }
    return out;
}

platform::NumberSymbols LocaleSymbols()
{
    const State &s = state();
    return {s.DecimalSeparator, s.ThousandSeparator};
}

QString ConvertStandardNumericString(const QString &text)
{
    const State &s = state();
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == s.ThousandSeparator)
            out += QLatin1Char(',');
        else if (c == s.DecimalSeparator)
            out += QLatin1Char('.');
        else
            out += c;
    }
    return out;
}

} // namespace common::LocaleInfo
