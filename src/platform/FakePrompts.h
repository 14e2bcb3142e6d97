#pragma once

#include "platform/PromptService.h"

#include <QList>
#include <QString>

#include <deque>

namespace platform {

// Records each prompt and answers from a script. A prompt with no scripted
// answer aborts the test run: a test must say what the operator answers.
class FakePrompts final : public PromptService
{
public:
    struct Asked
    {
        QString kind; // "messageBox", "folder", "openFile", "saveFile", "color", "font", "input"
        QString title;
        QString text;  // the folder prompt's initial folder
        int buttons = 0;
        QWidget *owner = nullptr;
    };

    void answerNext(int answer) { m_answers.push_back(answer); }
    // The next folder prompt returns this path ("" is a cancel).
    void answerNextFolder(const QString &path) { m_folderAnswers.push_back(path); }
    // The next file prompt ("openFile" or "saveFile") returns this.
    void answerNextFile(int result, const QString &fileName)
    {
        m_fileAnswers.push_back({result, fileName});
    }
    // The next colour prompt returns this (result 1 with the colour, 255 a
    // cancel, else a failure).
    void answerNextColor(int result, quint32 color = 0) { m_colorAnswers.push_back({result, color}); }
    void answerNextFont(int result, const FontChoice &font = {})
    {
        m_fontAnswers.push_back({result, font});
    }
    // The next input box returns this text ("" is a cancel).
    void answerNextInput(const QString &text) { m_inputAnswers.push_back(text); }
    const QList<Asked> &asked() const { return m_asked; }
    // The presets of the colour and font prompts, in order.
    const QList<ColorDialogRequest> &colorRequests() const { return m_colorRequests; }
    const QList<FontChoice> &fontRequests() const { return m_fontRequests; }
    // The requests of the file prompts, in order.
    const QList<FileDialogRequest> &fileRequests() const { return m_fileRequests; }
    void clear()
    {
        m_asked.clear();
        m_answers.clear();
        m_folderAnswers.clear();
        m_fileAnswers.clear();
        m_fileRequests.clear();
        m_colorAnswers.clear();
        m_fontAnswers.clear();
        m_colorRequests.clear();
        m_fontRequests.clear();
        m_inputAnswers.clear();
    }

    int messageBox(const QString &title, const QString &text, int buttons) override;
    QString folder(QWidget *owner, const QString &title, const QString &initialFolder) override;
    FileDialogAnswer fileDialog(QWidget *owner, const FileDialogRequest &request) override;
    ColorDialogAnswer colorDialog(QWidget *owner, const ColorDialogRequest &request) override;
    FontDialogAnswer fontDialog(QWidget *owner, const FontChoice &preset) override;
    QString inputBox(const QString &title, const QString &prompt,
                     const QString &defaultText) override;

private:
    int nextAnswer(const Asked &asked);

    QList<Asked> m_asked;
    std::deque<int> m_answers;
    std::deque<QString> m_folderAnswers;
    std::deque<FileDialogAnswer> m_fileAnswers;
    QList<FileDialogRequest> m_fileRequests;
    std::deque<ColorDialogAnswer> m_colorAnswers;
    std::deque<FontDialogAnswer> m_fontAnswers;
    QList<ColorDialogRequest> m_colorRequests;
    QList<FontChoice> m_fontRequests;
    std::deque<QString> m_inputAnswers;
};

} // namespace platform
