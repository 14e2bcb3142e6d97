#include "platform/Dde.h"

namespace platform {

QString ddeEscapeName(const QString &name)
{
    QString escaped;
    escaped.reserve(name.size() + 1);
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                           (u >= u'0' && u <= u'9') || u == u'_';
        escaped.append(plain ? c : QLatin1Char('_'));
    }
    if (escaped.isEmpty() || escaped.at(0).isDigit())
        escaped.prepend(QLatin1Char('_'));
    return escaped;
}

QString ddeBusName(const QString &prefix, const QString &application)
{
    const QString name = prefix + QLatin1Char('.') + ddeEscapeName(application);
    return name.size() <= kMaxBusNameChars ? name : QString();
}

bool ddeSplitTopic(const QString &linkTopic, QString &application, QString &topic)
{
    const qsizetype bar = linkTopic.indexOf(QLatin1Char('|'));
    if (bar <= 0 || bar == linkTopic.size() - 1)
        return false;
    application = linkTopic.left(bar);
    topic = linkTopic.mid(bar + 1);
    return true;
}

} // namespace platform
