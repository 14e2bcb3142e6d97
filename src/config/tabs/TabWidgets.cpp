/*
 * Makes the small pieces the tab pages share, from captions and frames to edit boxes with filtered
 * keys, and the names their handlers are logged under.
 */
#include "config/tabs/TabWidgets.h"

#include "platform/KeyAdapter.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

namespace config {

QString tabHandler(const char *name)
{
    return QStringLiteral("MorvaneSetup.") + QLatin1String(name);
}

QLabel *tabCaption(const char *text)
{
    return new QLabel(QString::fromLatin1(text));
}

QGroupBox *tabFrame(const char *caption, QLayout *content)
{
    auto *box = new QGroupBox(QString::fromLatin1(caption));
    box->setLayout(content);
    return box;
}

void tabKeys(QLineEdit *box, KeyFilter filter, std::function<void()> keyUp)
{
    platform::KeyHandlers keys;
    // A refused key is dropped by writing 0 back through the reference; this runs before the key
    // reaches the box.
    keys.KeyPress = [box, filter](qint16 &KeyAscii) {
        if (!keyPassesIn(filter, KeyAscii, box))
            KeyAscii = 0;
    };
    keys.KeyUp = [keyUp = std::move(keyUp)](qint16 &, qint16) { keyUp(); };
    platform::KeyAdapter::attach(box, std::move(keys),
                                 platform::KeyAdapter::PasteOrder::KeyPressFirst);
}

} // namespace config
