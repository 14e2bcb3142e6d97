/*
 * Builds a dialog around one folder entry and four time entries, filled from the settings, and
 * stores them only after CheckWavPathEntries accepts what was typed. m_last holds the times last
 * loaded or stored, so that a refused time can be put back. Browsing changes the folder entry
 * alone, and Cancel stores nothing.
 */
#include "decoder/ui/WavPathDialog.h"

#include "decoder/DecoderOutput.h"

#include "platform/PromptService.h"
#include "platform/Services.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace decoder {

namespace {
// The precision pads to two digits behind a leading space: 5 gives " 05" and 30 gives " 30".
QString timeText(int seconds)
{
    return QString::asprintf(" %2.2d", seconds);
}
} // namespace

WavPathDialog::WavPathDialog(QWidget *parent, platform::SettingsStore &settings,
                             DecoderOutput &output)
    : QDialog(parent), m_settings(settings), m_output(output)
{
    setWindowTitle(QStringLiteral("Select .WAV path and time"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto *grid = new QGridLayout(this);
    auto *pathBox = new QGroupBox(QStringLiteral("Select Path"), this);
    auto *pathGrid = new QGridLayout(pathBox);
    m_folder = new QLineEdit(WavPathFolder(settings), pathBox);
    auto *browseButton = new QPushButton(QStringLiteral("Browse"), pathBox);
    pathGrid->addWidget(m_folder, 0, 0);
    pathGrid->addWidget(browseButton, 0, 1);
    grid->addWidget(pathBox, 0, 0, 1, 2);

    auto *timeBox = new QGroupBox(QStringLiteral("Set time to record before and after QSO logged"), this);
    auto *timeGrid = new QGridLayout(timeBox);
    timeGrid->addWidget(new QLabel(QStringLiteral("Time before"), timeBox), 0, 1);
    timeGrid->addWidget(new QLabel(QStringLiteral("Time After"), timeBox), 0, 2);
    timeGrid->addWidget(new QLabel(QStringLiteral("RUN"), timeBox), 1, 0);
    timeGrid->addWidget(new QLabel(QStringLiteral("SnP"), timeBox), 2, 0);
    m_last = LoadContactTimes(settings);
    // This order is the index order of m_times, and ok() uses it again to find the old value for
    // badField, so the two lists must stay alike.
    const int values[4] = {m_last.runBefore, m_last.runAfter, m_last.snpBefore, m_last.snpAfter};
    for (int i = 0; i < 4; ++i) {
        m_times[std::size_t(i)] = new QLineEdit(timeText(values[i]), timeBox);
        m_times[std::size_t(i)]->setMaxLength(5);
        // Two entries to a row, below the headings and right of the row names: index 2 lands in
        // row 2, column 1, SnP's time before.
        timeGrid->addWidget(m_times[std::size_t(i)], 1 + i / 2, 1 + i % 2);
    }
    timeGrid->addWidget(new QLabel(QStringLiteral("Maximum 30 secs before and 30 secs after"), timeBox),
                        3, 0, 1, 3);
    grid->addWidget(timeBox, 1, 0, 1, 2);
    auto *okButton = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    grid->addWidget(okButton, 2, 0);
    grid->addWidget(cancel, 2, 1);
    connect(browseButton, &QPushButton::clicked, this, &WavPathDialog::browse);
    connect(okButton, &QPushButton::clicked, this, &WavPathDialog::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void WavPathDialog::browse()
{
    const QString chosen = platform::prompts().folder(
        this, QStringLiteral("Please select Folder to Save WAV files to"), m_folder->text());
    // An empty answer leaves the folder entry as it was.
    if (chosen.isEmpty())
        return;
    // The entry gets a closing slash once: /home/wav becomes /home/wav/, while a bare / stays as
    // it is.
    m_folder->setText(chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/'));
}

void WavPathDialog::ok()
{
    std::array<QString, 4> times;
    for (int i = 0; i < 4; ++i)
        times[std::size_t(i)] = m_times[std::size_t(i)]->text();
    const WavPathCheck check = CheckWavPathEntries(m_folder->text(), times);
    // A refused time is dealt with first: that entry alone goes back to its last value, and the
    // dialog stays open with the folder as typed.
    if (check.badField >= 0) {
        const int last[4] = {m_last.runBefore, m_last.runAfter, m_last.snpBefore, m_last.snpAfter};
        m_output.MessageBox(check.message, kDefaultCaption, 0, false);
        m_times[std::size_t(check.badField)]->setText(timeText(last[check.badField]));
        return;
    }
    // The folder as the check returns it is shown even when the entries are then refused.
    m_folder->setText(check.folder);
    if (!check.accepted) {
        m_output.MessageBox(check.message, kDefaultCaption, 0, false);
        return;
    }
    m_last = check.times;
    StoreWavPath(m_settings, check.folder, check.times);
    // Kept before accept(), which emits the dialog's signals, so that a slot reading accepted()
    // finds the new result.
    m_accepted = check;
    accept();
}

} // namespace decoder
