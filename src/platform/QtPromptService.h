#pragma once

#include "platform/PromptService.h"

namespace platform {

// The prompts as real modal windows.
class QtPromptService final : public PromptService
{
public:
    int messageBox(const QString &title, const QString &text, int buttons) override;
    QString folder(QWidget *owner, const QString &title, const QString &initialFolder) override;
    FileDialogAnswer fileDialog(QWidget *owner, const FileDialogRequest &request) override;
    ColorDialogAnswer colorDialog(QWidget *owner, const ColorDialogRequest &request) override;
    FontDialogAnswer fontDialog(QWidget *owner, const FontChoice &preset) override;
    QString inputBox(const QString &title, const QString &prompt,
                     const QString &defaultText) override;
};

// Makes the real windows the prompts of every caller that has no fake
// installed; a program without windows answers each prompt with its default.
void useWidgetPrompts();

} // namespace platform
