#pragma once

#include <QPushButton>
#include <QWidget>

#include <functional>

namespace decoder {

// The column of three buttons at the window's left: AFC, decode mode, Setup.
class ButtonBar final : public QWidget
{
    Q_OBJECT

public:
    ButtonBar(QWidget *parent, int unitsWide, int unitsHigh);
    QPushButton *button(int buttonId) const;
    std::function<void(int buttonId)> onClicked;

private:
    QPushButton *m_afc;
    QPushButton *m_mode;
    QPushButton *m_setup;
};

} // namespace decoder
