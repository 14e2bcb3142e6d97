/*
 * Builds a small form of labelled text boxes with a button below them. A click passes the box
 * texts unchecked to the single HeardForm instance, so what they contain is judged there.
 */
#include "monitor/TestHeard.h"

#include "monitor/HeardForm.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace monitor {

TestHeard::TestHeard()
{
    setObjectName(QStringLiteral("TestHeard"));
    setWindowTitle(QStringLiteral("Test Heard"));
    auto *form = new QFormLayout(this);
    // Makes the box and adds its labelled row in one step, so the order of the calls below is the
    // order on screen.
    const auto box = [&](const char *label) {
        auto *edit = new QLineEdit(this);
        form->addRow(QString::fromLatin1(label), edit);
        return edit;
    };
    theCall = box("Call");
    Freq = box("Freq");
    Channel = box("Chan");
    Quality = box("Qual");
    QSO = box("With");
    ReportCmd = new QPushButton(QStringLiteral("Report"), this);
    form->addRow(ReportCmd);
    connect(ReportCmd, &QPushButton::clicked, this, &TestHeard::ReportCmd_Click);
}

void TestHeard::ReportCmd_Click()
{
    HeardForm::instance().ReportStation(theCall->text(), Freq->text(), Channel->text(),
                                        Quality->text(), QStringLiteral("10"), QSO->text());
}

} // namespace monitor
