/*
 * Turns sizes given in characters and lines into pixels from the widget's font, margins and frame
 * as they are at the call, so a later change of font needs a new call.
 */
#include "ui/widgets/display_sizing.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace semir::ui {

void set_width_in_chars(QLineEdit* entry, int chars) {
    const QFontMetrics metrics(entry->font());
    const QMargins text = entry->textMargins();
    const QMargins contents = entry->contentsMargins();
    // QLineEdit keeps 2 pixels between its frame and the text on each side.
    const int inner = metrics.horizontalAdvance(QLatin1Char('0')) * chars + text.left() + text.right() +
                      contents.left() + contents.right() + 2 * 2;
    QStyleOptionFrame option;
    option.initFrom(entry);
    option.lineWidth =
        entry->hasFrame() ? entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry) : 0;
    // The style adds its own frame and padding around the inner size; only the width of the result
    // is used.
    const QSize outer =
        entry->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, metrics.height()), entry);
    entry->setFixedWidth(outer.width());
}

// With a line spacing of 16, a frame of 1, a document margin of 4 and no contents margins, 18
// lines give 288 + 2 + 8 = 298 pixels.
int height_for_lines(const QPlainTextEdit* box, int lines) {
    const QFontMetrics metrics(box->font());
    const int frame = 2 * box->frameWidth();
    const QMargins contents = box->contentsMargins();
    const int document_margin = 2 * static_cast<int>(box->document()->documentMargin());
    return metrics.lineSpacing() * lines + frame + contents.top() + contents.bottom() + document_margin;
}

}  // namespace semir::ui
