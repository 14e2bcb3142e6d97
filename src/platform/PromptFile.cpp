#include "platform/PromptFile.h"

#include "platform/OpenBoxes.h"

#include <QEventLoop>
#include <QFile>

namespace platform {

namespace {

constexpr int kSecondDefault = 256;
constexpr int kThirdDefault = 512;

// One line per prompt, whatever the text holds.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

} // namespace

PromptFileService::PromptFileService(QString path, bool hold)
    : m_path(std::move(path))
    , m_hold(hold)
{
}

void PromptFileService::holdOpen() const
{
    if (!m_hold || boxesEndedForClose())
        return;
    QEventLoop loop;
    const OpenBox open([&loop] { loop.quit(); });
    loop.exec();
}

int PromptFileService::defaultAnswer(int buttons)
{
    QList<int> answers;
    switch (buttons & 0x0F) {
    case Msg::OkCancel:
        answers = {Msg::Ok, Msg::Cancel};
        break;
    case Msg::AbortRetryIgnore:
        answers = {Msg::Abort, Msg::Retry, Msg::Ignore};
        break;
    case Msg::YesNoCancel:
        answers = {Msg::Yes, Msg::No, Msg::Cancel};
        break;
    case Msg::YesNo:
        answers = {Msg::Yes, Msg::No};
        break;
    case Msg::RetryCancel:
        answers = {Msg::Retry, Msg::Cancel};
        break;
    default:
        answers = {Msg::Ok};
        break;
    }
    qsizetype pick = 0;
    if (buttons & kThirdDefault)
        pick = 2;
    else if (buttons & kSecondDefault)
        pick = 1;
    return answers.value(pick, answers.constFirst());
}

int PromptFileService::messageBox(const QString &title, const QString &text, int buttons)
{
    append(QStringLiteral("messageBox"), title, text);
    holdOpen();
    return boxesEndedForClose() ? closeAnswer(buttons) : defaultAnswer(buttons);
}

QString PromptFileService::folder(QWidget *, const QString &title, const QString &initialFolder)
{
    append(QStringLiteral("folder"), title, initialFolder);
    holdOpen();
    return QString();
}

FileDialogAnswer PromptFileService::fileDialog(QWidget *, const FileDialogRequest &request)
{
    append(request.save ? QStringLiteral("saveFile") : QStringLiteral("openFile"), request.title,
           request.fileName);
    holdOpen();
    return {};
}

ColorDialogAnswer PromptFileService::colorDialog(QWidget *, const ColorDialogRequest &request)
{
    append(QStringLiteral("colorDialog"), QString(), QString::number(request.color));
    holdOpen();
    return {};
}

FontDialogAnswer PromptFileService::fontDialog(QWidget *, const FontChoice &preset)
{
    append(QStringLiteral("fontDialog"), QString(), preset.name);
    holdOpen();
    return {};
}

QString PromptFileService::inputBox(const QString &title, const QString &prompt, const QString &)
{
    append(QStringLiteral("inputBox"), title, prompt);
    holdOpen();
    return {};
}

void PromptFileService::append(const QString &kind, const QString &title, const QString &text) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write((kind + QLatin1Char('\t') + oneLine(title) + QLatin1Char('\t') + oneLine(text) +
                QLatin1Char('\n'))
                   .toUtf8());
}

} // namespace platform
