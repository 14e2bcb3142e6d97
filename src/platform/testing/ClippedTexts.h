#pragma once

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStringList>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

namespace platform::testing {

// The caption as drawn: "&&" shows one ampersand, a lone "&" marks the
// mnemonic and takes no room.
inline QString shownCaption(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// Where the widget has less room than its caption needs, a line naming it;
// empty when the caption shows whole or is not a caption of these kinds.
inline QString clippedCaption(const QWidget *w)
{
    const auto report = [w](const QString &text, QSize room, QSize needed) {
        return QStringLiteral("\"%1\" (%2) needs %3x%4, has %5x%6")
            .arg(text, w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                 : w->objectName())
            .arg(needed.width())
            .arg(needed.height())
            .arg(room.width())
            .arg(room.height());
    };
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                          -label->margin(), -label->margin());
        const bool rich = label->textFormat() == Qt::RichText
                          || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        QString plain = rich ? [&] {
            QTextDocument document;
            document.setHtml(label->text());
            return document.toPlainText();
        }()
                             : label->text();
        if (label->buddy())
            plain = shownCaption(plain);
        const QFontMetrics metrics = label->fontMetrics();
        QSize needed;
        if (label->wordWrap()) {
            needed = {0, metrics.boundingRect(QRect(0, 0, std::max(room.width(), 1), 100000),
                                              Qt::TextWordWrap, plain)
                             .height()};
            // A single word longer than the line is cut however it wraps.
            for (const QString &word : plain.split(QRegularExpression(QStringLiteral("\\s+")),
                                                   Qt::SkipEmptyParts))
                needed.setWidth(std::max(needed.width(), metrics.horizontalAdvance(word)));
        } else {
            int width = 0;
            const QStringList lines = plain.split(QLatin1Char('\n'));
            for (const QString &line : lines)
                width = std::max(width, metrics.horizontalAdvance(line));
            needed = {width, metrics.height() * int(lines.size()) - metrics.leading()};
        }
        if (needed.width() > room.width() || metrics.ascent() + metrics.descent() > room.height()
            || needed.height() > room.height() + metrics.descent())
            return report(plain, room.size(), needed);
        return {};
    }
    const auto *button = qobject_cast<const QAbstractButton *>(w);
    if (!button || button->text().isEmpty())
        return {};
    const QString text = shownCaption(button->text());
    const QFontMetrics metrics = button->fontMetrics();
    const QSize textSize(metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent());
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QRect room;
    if (qobject_cast<const QCheckBox *>(w))
        room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, w);
    else if (qobject_cast<const QRadioButton *>(w))
        room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, w);
    else if (qobject_cast<const QPushButton *>(w))
        // Centred on the button and cut only by its edges: the style's
        // margins are air the text may use.
        room = w->rect();
    else
        return {};
    if (!button->icon().isNull() && !qobject_cast<const QPushButton *>(w))
        room.setLeft(room.left() + button->iconSize().width() + 4);
    if (textSize.width() > room.width() || textSize.height() > room.height())
        return report(text, room.size(), textSize);
    return {};
}

// Every caption cut by its widget, of the shown labels, boxes, round buttons
// and push buttons on `root` and below.
inline QStringList clippedCaptions(const QWidget *root)
{
    QStringList found;
    QList<const QWidget *> all{root};
    for (const QWidget *w : root->findChildren<const QWidget *>())
        all.append(w);
    for (const QWidget *w : all) {
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
            continue;
        const QString line = clippedCaption(w);
        if (!line.isEmpty())
            found << line;
    }
    return found;
}

} // namespace platform::testing
