#include "platform/LocaleProvider.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <langinfo.h>

namespace platform {

int localeIdForName(const QString &name)
{
    static const QHash<QString, int> ids = {
        {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en_NZ", 5129},
        {"en_IE", 6153}, {"en_ZA", 7177}, {"en_IN", 16393}, {"de_DE", 1031}, {"de_CH", 2055},
        {"de_AT", 3079}, {"fr_FR", 1036}, {"fr_BE", 2060}, {"fr_CA", 3084}, {"fr_CH", 4108},
        {"it_IT", 1040}, {"it_CH", 2064}, {"es_ES", 3082}, {"es_MX", 2058}, {"es_AR", 11274},
        {"pt_BR", 1046}, {"pt_PT", 2070}, {"nl_NL", 1043}, {"nl_BE", 2067}, {"sv_SE", 1053},
        {"fi_FI", 1035}, {"da_DK", 1030}, {"nb_NO", 1044}, {"nn_NO", 2068}, {"is_IS", 1039},
        {"pl_PL", 1045}, {"cs_CZ", 1029}, {"sk_SK", 1051}, {"sl_SI", 1060}, {"hr_HR", 1050},
        {"hu_HU", 1038}, {"ro_RO", 1048}, {"bg_BG", 1026}, {"el_GR", 1032}, {"tr_TR", 1055},
        {"ru_RU", 1049}, {"uk_UA", 1058}, {"be_BY", 1059}, {"lt_LT", 1063}, {"lv_LV", 1062},
        {"et_EE", 1061}, {"ja_JP", 1041}, {"ko_KR", 1042}, {"zh_CN", 2052}, {"zh_TW", 1028},
        {"he_IL", 1037}, {"ar_SA", 1025}, {"th_TH", 1054}, {"id_ID", 1057}, {"vi_VN", 1066},
    };
    return ids.value(name, 0);
}

QString SystemLocale::decimalSymbol() const
{
    return QLocale::system().decimalPoint();
}

QString SystemLocale::groupSymbol() const
{
    return QLocale::system().groupSeparator();
}

int SystemLocale::localeId() const
{
    return localeIdForName(QLocale::system().name());
}

QString SystemLocale::ansiCodePage() const
{
    return QString::fromLocal8Bit(nl_langinfo(CODESET));
}

QString SystemLocale::oemCodePage() const
{
    return ansiCodePage();
}

QString SystemLocale::englishCountry() const
{
    return QLocale::territoryToString(QLocale::system().territory());
}

QString SystemLocale::englishLanguage() const
{
    return QLocale::languageToString(QLocale::system().language());
}

QStringList SystemLocale::monthAbbreviations() const
{
    QStringList months;
    const QLocale locale = QLocale::system();
    for (int m = 1; m <= 12; ++m)
        months << locale.monthName(m, QLocale::ShortFormat);
    return months;
}

QString SystemLocale::shortDatePattern() const
{
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

// What follows the hours in the short time form ("HH:mm", "H.mm").
QString SystemLocale::timeSeparator() const
{
    const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    const qsizetype hours = format.indexOf(QRegularExpression(QStringLiteral("[hH]")));
    if (hours < 0)
        return QStringLiteral(":");
    qsizetype i = hours;
    while (i < format.size() && (format.at(i) == QLatin1Char('h') || format.at(i) == QLatin1Char('H')))
        ++i;
    qsizetype end = i;
    while (end < format.size() && !format.at(end).isLetter())
        ++end;
    return end > i ? format.mid(i, end - i) : QStringLiteral(":");
}

} // namespace platform
