#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The facts of the user's locale that number texts and the log need.
class LocaleProvider
{
public:
    virtual ~LocaleProvider() = default;
    virtual QString decimalSymbol() const = 0;    // may be empty or longer than one character
    virtual QString groupSymbol() const = 0;
    virtual int localeId() const = 0;             // numeric locale ID; 0 when unknown
    virtual QString ansiCodePage() const = 0;     // the character set's name
    virtual QString oemCodePage() const = 0;
    virtual QString englishCountry() const = 0;
    virtual QString englishLanguage() const = 0;
    virtual QStringList monthAbbreviations() const = 0; // 12 entries, January first
    // The short date form as a Qt date pattern ("M/d/yyyy").
    virtual QString shortDatePattern() const = 0;
    // What joins hours and minutes in the short time form.
    virtual QString timeSeparator() const = 0;
};

class SystemLocale final : public LocaleProvider
{
public:
    QString decimalSymbol() const override;
    QString groupSymbol() const override;
    int localeId() const override;
    QString ansiCodePage() const override;
    QString oemCodePage() const override;
    QString englishCountry() const override;
    QString englishLanguage() const override;
    QStringList monthAbbreviations() const override;
    QString shortDatePattern() const override;
    QString timeSeparator() const override;
};

// Locale IDs by locale name ("en_US" 1033, "de_DE" 1031, ...); 0 when unknown.
int localeIdForName(const QString &name);

// A fixed locale for tests; the defaults are the standard locale, US English.
struct FakeLocale final : public LocaleProvider
{
    QString decimal = QStringLiteral(".");
    QString group = QStringLiteral(",");
    int id = 1033;
    QString codePage = QStringLiteral("UTF-8");
    QString country = QStringLiteral("United States");
    QString language = QStringLiteral("English");
    QStringList months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

    QString decimalSymbol() const override { return decimal; }
    QString groupSymbol() const override { return group; }
    int localeId() const override { return id; }
    QString ansiCodePage() const override { return codePage; }
    QString oemCodePage() const override { return codePage; }
    QString englishCountry() const override { return country; }
    QString englishLanguage() const override { return language; }
    QString shortDate = QStringLiteral("M/d/yyyy");

    QStringList monthAbbreviations() const override { return months; }
    QString shortDatePattern() const override { return shortDate; }
    QString time = QStringLiteral(":");
    QString timeSeparator() const override { return time; }
};

} // namespace platform
