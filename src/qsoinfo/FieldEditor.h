#pragma once

#include "common/SingleForm.h"

#include <QTextEdit>
#include <QWidget>

namespace qsoinfo {

// The comment editor: one large text box that stays in step with the
// panel's one-line comment (field 0, `Notes`) from the first double-click
// on it, shown or hidden. Its close box hides it; the program's end unloads
// it after saving its place.
class FieldEditor : public QWidget, public common::SingleForm<FieldEditor>
{
public:
    QTextEdit *FieldText = nullptr; // fills the window

    // Shows the editor on a field at its saved place, with the text.
    void EditField(qint16 field, const QString &text);
    // The field changed: the editor follows once it edits that field.
    void UpdateField(qint16 field, const QString &text);
    void FieldText_Change();

    void Form_Load();
    void Form_Unload();

    // Title bar and borders, in twips: measured at each activation in the
    // normal state; 405 while minimised or maximised.
    qint32 FrameHeight = 0;
    qint16 EditedField = 0;
    bool Editing = false;
    bool UpdatingNotes = false;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class common::SingleForm<FieldEditor>;
    static constexpr auto kUnloadRank = common::UnloadRank::FieldEditor;
    FieldEditor();
    bool m_unloading = false;
};

} // namespace qsoinfo
