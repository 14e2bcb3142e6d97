#pragma once

#include "platform/PromptService.h"

namespace platform {

// The prompt service of a program run by a test in another process
// (MORVANE_TEST_PROMPTS): each prompt is appended to a file as one line,
// kind, title and text separated by tabs, and answered with the default
// button; folder, file, colour and font dialogs are cancelled. A holding
// service keeps each box open, as a user who is away would, until a close
// request ends it; then it answers as the close does.
class PromptFileService final : public PromptService
{
public:
    explicit PromptFileService(QString path, bool hold = false);

    int messageBox(const QString &title, const QString &text, int buttons) override;
    QString folder(QWidget *owner, const QString &title, const QString &initialFolder) override;
    FileDialogAnswer fileDialog(QWidget *owner, const FileDialogRequest &request) override;
    ColorDialogAnswer colorDialog(QWidget *owner, const ColorDialogRequest &request) override;
    FontDialogAnswer fontDialog(QWidget *owner, const FontChoice &preset) override;
    QString inputBox(const QString &title, const QString &prompt,
                     const QString &defaultText) override;

    // The button a message box of that button set answers without a user:
    // the first, or the second or third with 256 or 512 added.
    static int defaultAnswer(int buttons);

private:
    void append(const QString &kind, const QString &title, const QString &text) const;
    void holdOpen() const;

    QString m_path;
    bool m_hold = false;
};

} // namespace platform
