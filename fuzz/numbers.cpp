// Number texts from settings files, partners and the keyboard, read under a
// locale's symbols: the converters, the number and date formatters, the
// locale's conversions, the typed setting getters and the version texts.
#include "FuzzFields.h"
#include "ShmFolder.h"

#include "common/Common.h"
#include "common/LocaleInfo.h"
#include "platform/ErrorNumbers.h"
#include "platform/LocaleProvider.h"
#include "platform/Numbers.h"
#include "platform/Services.h"

#include <QDateTime>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

using namespace platform;
using namespace common;

// Runs number parsing, formatting and settings under symbols chosen by the input, and checks the
// results against each other rather than against fixed answers. The entry point takes the fields
// in a fixed order, with the text last, then passes that text through the converter, getter,
// version and locale checks. The symbols travel two ways, as arguments and through the one static
// locale given to the services, so both must be set alike before a check runs.
FakeLocale &fuzzLocale()
{
    static FakeLocale locale;
    return locale;
}

[[noreturn]] void fail(const char *what, const QString &text, const NumberSymbols &symbols)
{
    std::fprintf(stderr, "numbers: %s; text \"%s\", decimal \"%s\", group \"%s\"\n", what,
                 qUtf8Printable(text), qUtf8Printable(symbols.decimal),
                 qUtf8Printable(symbols.group));
    __builtin_trap();
}

// Real locales' symbols first; the rest are made up by the input.
NumberSymbols symbolsFor(uint8_t choice, fuzzing::FuzzFields &fields)
{
    static const NumberSymbols kKnown[] = {
        {".", ","}, {",", "."}, {",", QString(QChar(0xA0))}, {".", "'"}, {",", ""}, {"", ""},
        {".", "."}, {",", QString(QChar(0x202F))},
    };
    constexpr int kCount = int(std::size(kKnown));
    // Remainders 0 to 7 pick a row and use no field; 8 to 15 read two fields. Choice 0x83 gives 3,
    // the row with the apostrophe, and its top bit stays free for the choice of fallback.
    if (choice % 16 < kCount)
        return kKnown[choice % 16];
    // Nothing keeps the two made-up symbols apart, so they may be equal; checkLocaleInfo allows
    // for that.
    const QString decimal = QString::fromUtf8(fields.field());
    return {decimal, QString::fromUtf8(fields.field())};
}

bool failedAsItMay(int error)
{
    return error == Err::Overflow || error == Err::TypeMismatch;
}

// The integer converters agree with the real one: the rounded value when it
// fits, Overflow when it does not, never a wrapped value.
template<typename T>
void checkInteger(const Result<T> &got, const Result<double> &real, const QString &text,
                  const NumberSymbols &symbols)
{
    if (!got) {
        if (!failedAsItMay(got.error()))
            fail("integer failed with another error than 6 or 13", text, symbols);
        // The range is tested after rounding. As a qint16, "32767.4" has to give 32767, while
        // "40000" has to fail with Overflow.
        if (real) {
            const double rounded = roundHalfEven(*real);
            if (got.error() != Err::Overflow || (rounded >= std::numeric_limits<T>::min()
                                                 && rounded <= std::numeric_limits<T>::max()))
                fail("integer failed on a number within range", text, symbols);
        } else if (got.error() != real.error()) {
            fail("integer and real failed differently", text, symbols);
        }
        return;
    }
    // Compared as doubles, which hold every 16- and 32-bit integer exactly, so 65537 wrapped to 1
    // would show.
    if (!real || double(*got) != roundHalfEven(*real))
        fail("integer is not the rounded real", text, symbols);
}

void checkConverters(const QString &text, const NumberSymbols &symbols)
{
    const Result<double> real = textToDouble(text, symbols);
    // One test for both outcomes: a value must be finite, a failure must be one of the two allowed
    // errors.
    if (real ? !std::isfinite(*real) : !failedAsItMay(real.error()))
        fail("real is infinite or failed with another error", text, symbols);
    checkInteger(textToInt16(text, symbols), real, text, symbols);
    checkInteger(textToInt32(text, symbols), real, text, symbols);

    const Result<float> single = textToSingle(text, symbols);
    // A single may fail on a good real only with Overflow and only beyond FLT_MAX: 1e39 may fail,
    // 1e38 may not. If the real failed, both errors must match.
    if (single) {
        if (!real || !std::isfinite(*single) || *single != static_cast<float>(*real))
            fail("single is not the real narrowed", text, symbols);
    } else if (real ? single.error() != Err::Overflow || std::fabs(*real) <= double(FLT_MAX)
                    : single.error() != real.error()) {
        fail("single failed otherwise than the real", text, symbols);
    }

    const Result<bool> boolean = textToBoolean(text, symbols);
    if (!boolean && !failedAsItMay(boolean.error()))
        fail("boolean failed with another error", text, symbols);
    if (!std::isfinite(leadingNumber(text)))
        fail("leading number is not finite", text, symbols);
}

// What a getter gives: 0 for a default that does not convert (the caller's
// fault, reported), else the stored text's value or the default's.
template<typename T>
T expectedSetting(Result<T> (*convert)(const QString &, const NumberSymbols &),
                  const QString &stored, const QString &fallback, const NumberSymbols &symbols)
{
    // The default is converted first and decides alone whether the result is 0. Stored "12" with
    // default "7" gives 12, stored "x" gives 7, and stored "12" with default "x" gives 0.
    const Result<T> byDefault = convert(fallback, symbols);
    return byDefault ? convert(stored, symbols).valueOr(*byDefault) : T{};
}

// The typed getters read through the store what the converters read.
void checkGetters(const QString &stored, const QString &fallback, const NumberSymbols &symbols)
{
    const QString app = QStringLiteral("FuzzNumbers");
    const QString section = QStringLiteral("Numbers");
    const QString key = QStringLiteral("Value");
    Common::SaveSetting(app, section, key, stored);
    // The getters take no symbols, so they can agree with expectedSetting only while the installed
    // locale holds the same ones as the argument.
    const qint16 integer = Common::GetIntegerSetting(app, section, key, fallback);
    if (integer != expectedSetting<qint16>(textToInt16, stored, fallback, symbols))
        fail("GetIntegerSetting differs from the converter", stored, symbols);
    const qint32 longValue = Common::GetLongSetting(app, section, key, fallback);
    if (longValue != expectedSetting<qint32>(textToInt32, stored, fallback, symbols))
        fail("GetLongSetting differs from the converter", stored, symbols);
    const float single = Common::GetSingleSetting(app, section, key, fallback);
    if (!std::isfinite(single))
        fail("GetSingleSetting is not finite", stored, symbols);
    const double real = Common::GetDoubleSetting(app, section, key, fallback);
    if (!std::isfinite(real))
        fail("GetDoubleSetting is not finite", stored, symbols);
    (void)Common::GetBooleanSetting(app, section, key, fallback);
}

void checkVersion(const QString &text)
{
    Common::FileVersionInfo info;
    // A refused text passes, and info is then not read. For "5.1.2600" the part before the first
    // dot, "5", must equal Major, read with the standard symbols whatever the input chose.
    if (Common::ParseVersionText(text, info)) {
        const Result<qint16> major = textToInt16(text.section(QLatin1Char('.'), 0, 0),
                                                 standardSymbols());
        if (!major || *major != info.Major)
            fail("version major is not its first part", text, standardSymbols());
    }
    const QString trimmed = Common::CSDVersionTrim(text);
    if (trimmed.contains(QChar(0)) || trimmed.startsWith(QLatin1Char(' '))
        || trimmed.endsWith(QLatin1Char(' ')) || !text.contains(trimmed))
        fail("CSD version is not the trimmed text before its NUL", text, standardSymbols());
}

// Texts in the standard form converted to the locale's and back are unchanged.
void checkLocaleInfo(const QString &text, const NumberSymbols &symbols)
{
    // Repeated for each text, because the locale's symbols change from one input to the next.
    LocaleInfo::Initialize();
    const QString local = LocaleInfo::ConvertLocaleNumericString(text);
    const QString decimal = LocaleInfo::GetLocaleDecimalSeparator();
    const QString group = LocaleInfo::GetLocaleThousandSeparator();
    // The way back is checked only where it is unambiguous. With decimal "," and group "." the
    // text "1.5" already holds the group symbol and is left out; with a no-break space as group it
    // is compared.
    if (decimal != group && !text.contains(decimal) && !text.contains(group)
        && LocaleInfo::ConvertStandardNumericString(local) != text)
        fail("standard text does not survive the locale's form", text, symbols);
    (void)LocaleInfo::ConvertStandardNumericString(text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const QByteArray folder = fuzzing::shmFolder().toLocal8Bit();
    // Set before Initialize, so that folders looked up through these variables lie in the fuzzer's
    // own folder and not in the user's.
    setenv("XDG_CONFIG_HOME", folder.constData(), 1);
    setenv("XDG_DATA_HOME", folder.constData(), 1);
    Services services;
    // The services get a pointer to the static locale, so symbols written to it later for each
    // input need no new installation.
    services.locale = &fuzzLocale();
    installServices(services);
    Common::Initialize(fuzzing::shmFolder() + QStringLiteral("/ErrorLog.txt"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::FuzzFields fields(data, size);
    const uint8_t choice = fields.byte();
    const NumberSymbols symbols = symbolsFor(choice, fields);
    fuzzLocale().decimal = symbols.decimal;
    fuzzLocale().group = symbols.group;

    const uint32_t bits = fields.u32();
    const qint32 n = static_cast<qint32>(bits);
    // A double holds every qint32 exactly, so the way through text must return n itself, negative
    // values included.
    const QString number = formatNumber(double(n), QStringLiteral("0"), symbols);
    const Result<qint32> back = textToInt32(number, symbols);
    if (!back || *back != n)
        fail("textToInt32(formatNumber(n, \"0\")) is not n", number, symbols);

    double value = 0;
    const QByteArray valueBytes = fields.field();
    // Copies at most eight bytes; a shorter field leaves the others zero. The bits are arbitrary,
    // so the formatter also meets NaN and infinities.
    std::memcpy(&value, valueBytes.constData(), std::min<size_t>(sizeof value, valueBytes.size()));
    // Serves both the number and the date formatter, whose results are not compared. The date is
    // bits times 86400 milliseconds, widened to 64 bits first, and so runs from 1970 to beyond the
    // year 13000.
    const QString pattern = QString::fromUtf8(fields.field());
    (void)formatNumber(value, pattern, symbols);
    (void)formatDate(QDateTime::fromMSecsSinceEpoch(qint64(bits) * 86400, Qt::UTC), pattern,
                     fuzzLocale().months);

    // Read even when the top bit of choice is clear and "7" is used instead, so that bit does not
    // shift where the text begins.
    const QString fallback = QString::fromUtf8(fields.field());
    const QString text = QString::fromUtf8(fields.rest());
    checkConverters(text, symbols);
    checkGetters(text, (choice & 0x80) ? fallback : QStringLiteral("7"), symbols);
    checkVersion(text);
    checkLocaleInfo(text, symbols);
    return 0;
}
