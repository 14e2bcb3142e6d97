#include "platform/QtPromptService.h"

#include "platform/OpenBoxes.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace platform {

int QtPromptService::messageBox(const QString &title, const QString &text, int buttons)
{
    if (boxesEndedForClose())
        return closeAnswer(buttons);
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    switch (buttons & 0x0F) {
    case Msg::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Msg::AbortRetryIgnore:
        box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
        break;
    case Msg::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case Msg::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Msg::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (buttons & 0x70) {
    case Msg::Critical: box.setIcon(QMessageBox::Critical); break;
    case Msg::Question: box.setIcon(QMessageBox::Question); break;
    case Msg::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Msg::Information: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    const int chosen = [&box] {
        const OpenBox open([&box] { box.done(QMessageBox::Cancel); });
        return box.exec();
    }();
    if (boxesEndedForClose())
        return closeAnswer(buttons);
    switch (chosen) {
    case QMessageBox::Cancel: return Msg::Cancel;
    case QMessageBox::Abort: return Msg::Abort;
    case QMessageBox::Retry: return Msg::Retry;
    case QMessageBox::Ignore: return Msg::Ignore;
    case QMessageBox::Yes: return Msg::Yes;
    case QMessageBox::No: return Msg::No;
    default: return Msg::Ok;
    }
}

namespace {

// A dialog's exec, which a close request ends as a cancel.
bool accepted(QDialog &dialog)
{
    if (boxesEndedForClose())
        return false;
    const OpenBox open([&dialog] { dialog.reject(); });
    return dialog.exec() == QDialog::Accepted && !boxesEndedForClose();
}

} // namespace

FileDialogAnswer QtPromptService::fileDialog(QWidget *owner, const FileDialogRequest &request)
{
    QStringList filters;
    for (int i = 0; i + 1 < request.filters.size(); i += 2) {
        // "*.*" means every file; here that is "*".
        QString pattern = request.filters.at(i + 1);
        pattern.replace(QLatin1String("*.*"), QLatin1String("*"));
        QString caption = request.filters.at(i);
        caption = caption.left(caption.indexOf(QLatin1String(" ("))).trimmed();
        filters.append(caption + QLatin1String(" (") + pattern + QLatin1Char(')'));
    }
    QFileDialog dialog(owner, request.title);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(request.defaultExtension);
    if (request.noOverwriteQuestion)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QFileInfo proposed(request.fileName);
    if (!request.fileName.isEmpty())
        dialog.setDirectory(proposed.absolutePath());
    if (!proposed.fileName().contains(QLatin1Char('*')))
        dialog.selectFile(proposed.fileName());
    if (!accepted(dialog) || dialog.selectedFiles().isEmpty())
        return {};
    return {1, dialog.selectedFiles().constFirst()};
}

QString QtPromptService::folder(QWidget *owner, const QString &title, const QString &initialFolder)
{
    // The dialog opens on the initial folder and shows the selected path in its
    // own field, so no selection callback is needed.
    QFileDialog dialog(owner, title, initialFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!accepted(dialog) || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

ColorDialogAnswer QtPromptService::colorDialog(QWidget *owner, const ColorDialogRequest &request)
{
    // Qt's own dialog always shows its custom colours; showCustom needs nothing more.
    const QColor start(int(request.color & 0xFF), int((request.color >> 8) & 0xFF),
                       int((request.color >> 16) & 0xFF));
    QColorDialog dialog(start, owner);
    if (!accepted(dialog))
        return {};
    const QColor chosen = dialog.selectedColor();
    return {1, quint32(chosen.red()) | (quint32(chosen.green()) << 8)
                   | (quint32(chosen.blue()) << 16)};
}

FontDialogAnswer QtPromptService::fontDialog(QWidget *owner, const FontChoice &preset)
{
    QFont font(preset.name);
    if (preset.sizePoints > 0)
        font.setPointSizeF(preset.sizePoints);
    font.setBold(preset.bold);
    font.setItalic(preset.italic);
    // Qt's own dialog, so that its effects part (underline, strikeout) can be
    // taken away: the callers keep only name, size, bold and italic.
    QFontDialog dialog(font, owner);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    for (QCheckBox *effect : dialog.findChildren<QCheckBox *>())
        effect->hide();
    for (QGroupBox *group : dialog.findChildren<QGroupBox *>()) {
        if (!group->findChildren<QCheckBox *>().isEmpty())
            group->hide();
    }
    if (!accepted(dialog))
        return {};
    const QFont chosen = dialog.selectedFont();
    // Only a font that exists here is taken, never a typed-in name.
    if (!QFontDatabase::families().contains(chosen.family(), Qt::CaseInsensitive))
        return {};
    return {1, {chosen.family(), chosen.pointSizeF(), chosen.bold(), chosen.italic()}};
}

void useWidgetPrompts()
{
    static QtPromptService real;
    setDefaultPrompts(&real);
}

QString QtPromptService::inputBox(const QString &title, const QString &prompt,
                                  const QString &defaultText)
{
    QInputDialog dialog;
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    return accepted(dialog) ? dialog.textValue() : QString();
}

} // namespace platform
