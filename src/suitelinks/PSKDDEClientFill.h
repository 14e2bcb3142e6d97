#pragma once

#include <QString>

class QComboBox;
class QLineEdit;

namespace suitelinks::PSKDDEClient::detail {

// What a fill of the QSO fields was started for: the receive pane and the
// callsign. A timer or a partner's command that runs during one of the fill's
// dispatches can change either, and the fields on show are then another
// QSO's.
class FillWatch
{
public:
    FillWatch();
    bool changed() const;

private:
    qint16 m_pane;
    QString m_callsign;
};

// Runs the pending events once without user input; false when the watch (if
// any) saw its QSO change meanwhile.
bool dispatch(const FillWatch *watch);
// The pulses; on a change after the first dispatch nothing is written back.
bool pulseText(QLineEdit *control, const FillWatch *watch);
bool pulseCombo(QComboBox *control, const FillWatch *watch);
// An empty field takes the value, a filled one is pulsed.
bool fillText(QLineEdit *field, const QString &value, const FillWatch &watch);

} // namespace suitelinks::PSKDDEClient::detail
