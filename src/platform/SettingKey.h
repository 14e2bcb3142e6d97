#pragma once

#include <QString>

namespace platform {

// A key of a settings store with the text read in its place while it was
// never saved. Owners keep their keys in one struct per section, so that the
// stored spelling and the default are written once.
struct SettingKey
{
    SettingKey(const char *sectionName, const char *keyName, const char *fallbackText = "")
        : section(QString::fromLatin1(sectionName))
        , name(QString::fromLatin1(keyName))
        , fallback(QString::fromLatin1(fallbackText))
    {}
    SettingKey(QString sectionName, QString keyName, QString fallbackText)
        : section(std::move(sectionName))
        , name(std::move(keyName))
        , fallback(std::move(fallbackText))
    {}

    // Keys that repeat per item: the name followed by the item's number in
    // decimal ("LastWindowHeight" 2 is "LastWindowHeight2").
    SettingKey at(qint64 index) const { return {section, name + QString::number(index), fallback}; }
    // Keys that repeat per window: the window's name, then the name
    // ("MorvaneSetup" "Left" is "MorvaneSetupLeft").
    SettingKey of(const QString &owner) const { return {section, owner + name, fallback}; }
    // For keys whose default is a current value (a box's text, a window's
    // height) rather than a constant.
    SettingKey orElse(QString current) const { return {section, name, std::move(current)}; }

    QString section;
    QString name;
    QString fallback;
};

} // namespace platform
