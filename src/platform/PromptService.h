#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

// Button sets, icons and answers of a message box, numbered as the callers
// store and compare them.
namespace Msg {
constexpr int OkOnly = 0;
constexpr int OkCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;

constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace Msg

// A file-open or file-save dialog as the callers describe it.
struct FileDialogRequest
{
    bool save = false; // a save dialog, which asks before overwriting
    QString title;
    QStringList filters;      // pairs of caption and pattern: "Text Files (*.TXT)", "*.txt", ...
    QString defaultExtension; // without the dot
    QString fileName;         // the proposed name, or a folder and pattern
    // A save dialog that takes an existing file without asking (an open
    // dialog takes only an existing file anyway).
    bool noOverwriteQuestion = false;
};

// 1 with the file chosen, 255 when the user cancelled, else the dialog's error.
struct FileDialogAnswer
{
    int result = 255;
    QString fileName;
};

// A colour dialog opened at a start colour; colours are 0x00BBGGRR.
struct ColorDialogRequest
{
    quint32 color = 0;
    bool showCustom = true; // the custom-colour part shown from the start
};

// 1 with the colour chosen, 255 when the user cancelled, else the dialog's error.
struct ColorDialogAnswer
{
    int result = 255;
    quint32 color = 0;
};

// A font as the font dialog shows and returns it: only fonts installed on
// this machine; no colour, underline or strikeout.
struct FontChoice
{
    QString name;
    double sizePoints = 0; // keeps its fraction (10.5)
    bool bold = false;
    bool italic = false;
};

// 1 with the font chosen, 255 when the user cancelled, else the dialog's error.
struct FontDialogAnswer
{
    int result = 255;
    FontChoice font;
};

// Every modal question the program asks goes through here, so that tests
// answer from a script and never block on a window.
class PromptService
{
public:
    virtual ~PromptService() = default;

    // buttons: a button set plus an icon (Msg::OkCancel | Msg::Question).
    // Returns the answer chosen (Msg::Ok ...).
    virtual int messageBox(const QString &title, const QString &text, int buttons = Msg::OkOnly)
        = 0;

    // A folder chosen in a dialog modal to owner (may be null) that opens on
    // initialFolder; the empty text when the user cancels.
    virtual QString folder(QWidget *owner, const QString &title, const QString &initialFolder) = 0;

    // A file chosen in an open or save dialog modal to owner (may be null).
    virtual FileDialogAnswer fileDialog(QWidget *owner, const FileDialogRequest &request) = 0;

    virtual ColorDialogAnswer colorDialog(QWidget *owner, const ColorDialogRequest &request) = 0;
    // Opens on the preset font.
    virtual FontDialogAnswer fontDialog(QWidget *owner, const FontChoice &preset) = 0;

    // A line of text typed into an input box that opens on defaultText; the
    // empty text when the user cancels.
    virtual QString inputBox(const QString &title, const QString &prompt,
                             const QString &defaultText = QString()) = 0;
};


} // namespace platform
