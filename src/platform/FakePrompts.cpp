#include "platform/FakePrompts.h"

#include <QtGlobal>

namespace platform {

int FakePrompts::nextAnswer(const Asked &asked)
{
    m_asked.append(asked);
    if (m_answers.empty())
        qFatal("FakePrompts: unscripted %s \"%s\": \"%s\"", qPrintable(asked.kind),
               qPrintable(asked.title), qPrintable(asked.text));
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

int FakePrompts::messageBox(const QString &title, const QString &text, int buttons)
{
    return nextAnswer({QStringLiteral("messageBox"), title, text, buttons, nullptr});
}

QString FakePrompts::folder(QWidget *owner, const QString &title, const QString &initialFolder)
{
    m_asked.append({QStringLiteral("folder"), title, initialFolder, 0, owner});
    if (m_folderAnswers.empty())
        qFatal("FakePrompts: unscripted folder prompt \"%s\"", qPrintable(title));
    const QString answer = m_folderAnswers.front();
    m_folderAnswers.pop_front();
    return answer;
}

FileDialogAnswer FakePrompts::fileDialog(QWidget *owner, const FileDialogRequest &request)
{
    const QString kind = request.save ? QStringLiteral("saveFile") : QStringLiteral("openFile");
    m_asked.append({kind, request.title, request.fileName, 0, owner});
    m_fileRequests.append(request);
    if (m_fileAnswers.empty())
        qFatal("FakePrompts: unscripted %s prompt \"%s\"", qPrintable(kind),
               qPrintable(request.title));
    const FileDialogAnswer answer = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    return answer;
}

ColorDialogAnswer FakePrompts::colorDialog(QWidget *owner, const ColorDialogRequest &request)
{
    m_asked.append({QStringLiteral("color"), QString(), QString::number(request.color), 0, owner});
    m_colorRequests.append(request);
    if (m_colorAnswers.empty())
        qFatal("FakePrompts: unscripted colour prompt");
    const ColorDialogAnswer answer = m_colorAnswers.front();
    m_colorAnswers.pop_front();
    return answer;
}

FontDialogAnswer FakePrompts::fontDialog(QWidget *owner, const FontChoice &preset)
{
    m_asked.append({QStringLiteral("font"), QString(), preset.name, 0, owner});
    m_fontRequests.append(preset);
    if (m_fontAnswers.empty())
        qFatal("FakePrompts: unscripted font prompt \"%s\"", qPrintable(preset.name));
    const FontDialogAnswer answer = m_fontAnswers.front();
    m_fontAnswers.pop_front();
    return answer;
}

QString FakePrompts::inputBox(const QString &title, const QString &prompt, const QString &)
{
    m_asked.append({QStringLiteral("input"), title, prompt, 0, nullptr});
    if (m_inputAnswers.empty())
        qFatal("FakePrompts: unscripted input box \"%s\"", qPrintable(prompt));
    const QString answer = m_inputAnswers.front();
    m_inputAnswers.pop_front();
    return answer;
}

} // namespace platform
