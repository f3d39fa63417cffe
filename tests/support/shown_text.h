// What a label or message box puts on the screen: its text itself when shown as plain text,
// the rendered document's text when Qt takes it for markup.
#pragma once

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

namespace orv::test {

inline QString ShownText(const QString& text, Qt::TextFormat format)
{
    const bool markup = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!markup) return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

inline QString ShownText(const QLabel& label) { return ShownText(label.text(), label.textFormat()); }
inline QString ShownText(const QMessageBox& box) { return ShownText(box.text(), box.textFormat()); }

}  // namespace orv::test
