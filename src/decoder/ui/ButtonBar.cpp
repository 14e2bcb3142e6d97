/*
 * Lays out three push buttons in a fixed column and turns a click into a call of onClicked with
 * that button's id.
 */
#include "decoder/ui/ButtonBar.h"

#include "decoder/DecoderOutput.h"

namespace decoder {

namespace {
// Buttons of 30 x 20 dialog units at (2, 2), (2, 24) and (2, 46).
constexpr int kButtonUnitsWide = 30;
constexpr int kButtonUnitsHigh = 20;
constexpr int kButtonRows[] = {2, 24, 46};
} // namespace

ButtonBar::ButtonBar(QWidget *parent, int unitsWide, int unitsHigh) : QWidget(parent)
{
    // Dialog units are multiplied by the caller's unit sizes: with units of 2 x 2, row 1 lands at
    // (4, 48) and measures 60 x 40.
    const auto make = [this, unitsWide, unitsHigh](const QString &text, int row, int id) {
        auto *b = new QPushButton(text, this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(2 * unitsWide, kButtonRows[row] * unitsHigh, kButtonUnitsWide * unitsWide,
                       kButtonUnitsHigh * unitsHigh);
        // The callback is looked up at click time, so it may be set after construction; while it
        // is empty, clicks do nothing.
        connect(b, &QPushButton::clicked, this, [this, id] {
            if (onClicked)
                onClicked(id);
        });
        return b;
    };
    m_afc = make(QStringLiteral("AFC on"), 0, ButtonId::Afc);
    m_mode = make(QStringLiteral("Normal"), 1, ButtonId::DecodeMode);
    m_setup = make(QStringLiteral("Setup"), 2, ButtonId::Setup);
}

QPushButton *ButtonBar::button(int buttonId) const
{
    switch (buttonId) {
    case ButtonId::Afc: return m_afc;
    case ButtonId::DecodeMode: return m_mode;
    case ButtonId::Setup: return m_setup;
    default: return nullptr;
    }
}

} // namespace decoder
