// The common frame of the game's modal dialogs: black, a fixed client area, centred on the screen.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QString>

#include "widgets/picture_button.h"

namespace orv {

class GameDialog : public QDialog {
    Q_OBJECT
public:
    GameDialog(const QString& caption, QSize size, QWidget* parent);
    // Shows the dialog modally, centred, and returns when it closes.
    int RunModal();

protected:
    // A label that shows its text as plain text (server texts must never be taken for markup).
    QLabel* AddLabel(const QString& text, const QRect& where);
    QComboBox* AddList(const QRect& where);
};

// The 546 x 304 layout of the trade, repair and training dialogs: the decorative picture at
// 0, 0 and the title picture at 216, 8; buttons are 200 x 34 pictures.
class PictureDialog : public GameDialog {
    Q_OBJECT
public:
    PictureDialog(const QString& caption, const QString& title, QWidget* parent);

    QLabel* Picture1;
    QLabel* picTitle;

protected:
    PictureButton* AddButton(const QString& words, QPoint where);
};

}  // namespace orv
