/*
 * Places the modulation widgets in a grid and works out which button one side must take to follow
 * the other's sideband. Both functions rest on one numbering: an even index is AFSK and an odd one
 * FSK, and adding 2 turns LSB into USB.
 */
#include "rtty/settings/RTTYModulationGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace config {

QGridLayout *rttyModulationGrid(const std::array<QRadioButton *, 4> &buttons,
                                const std::array<QComboBox *, 4> &modes,
                                const std::array<QLineEdit *, 4> &markOffsets,
                                const std::array<QLineEdit *, 2> &optimalOffsets)
{
    // The grid has no parent yet; the caller has to install it in a widget, which then takes over
    // the labels and boxes.
    auto *grid = new QGridLayout;
    const auto caption = [grid](const char *text, int row, int column) {
        grid->addWidget(new QLabel(QString::fromLatin1(text)), row, column);
    };
    caption("Xcvr Mode", 0, 2);
    caption("Xcvr Mode", 0, 4);
    caption("Mark Offset", 0, 5);
    caption("Optimal Offset", 0, 6);
    caption("AFSK", 1, 0);
    caption("FSK", 2, 0);
    for (std::size_t row = 0; row < 2; ++row) {
        // Buttons 0 and 2 form the AFSK row, 1 and 3 the FSK row.
        const int r = int(row) + 1;
        grid->addWidget(buttons[row], r, 1);
        grid->addWidget(modes[row], r, 2);
        grid->addWidget(buttons[row + 2], r, 3);
        grid->addWidget(modes[row + 2], r, 4);
        grid->addWidget(optimalOffsets[row], r, 6);
    }
    grid->addWidget(markOffsets[0], 1, 5);
    auto *fskOffsets = new QHBoxLayout;
    fskOffsets->addWidget(markOffsets[1]);
    fskOffsets->addWidget(markOffsets[3]);
    grid->addLayout(fskOffsets, 2, 5);
    for (QLineEdit *box :
         {markOffsets[0], markOffsets[1], markOffsets[3], optimalOffsets[0], optimalOffsets[1]})
        box->setMaximumWidth(60);
    return grid;
}

int rttySidebandPartner(const std::array<QRadioButton *, 4> &other, qint16 index)
{
    // `first` is the AFSK button of the opposite sideband. For index 3 it is 0: if other[1] is
    // checked the result is 3 - 0 = 3, FSK again but USB. No checked button also gives -1.
    const std::size_t first = index >= 2 ? 0 : 2;
    if (other[first]->isChecked())
        return int(2 - first);
    if (other[first + 1]->isChecked())
        return int(3 - first);
    return -1;
}

} // namespace config
