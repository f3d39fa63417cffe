// The game dialogs' frame and controls.
#include "ui/game_dialog.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/dialog_art.h"

namespace orv {
namespace {
// Set on each dialog, these rules reach all its labels, lists and combo boxes; transparent labels
// let the black window show through.
const QString kStyle =
    "QLabel { font: bold 12pt 'Arial'; background: transparent; color: rgb(0, 0, 255); }"
    "QListWidget, QComboBox { font: bold 12pt 'Arial'; background: rgb(192, 192, 255); color: black; }";
}  // namespace

GameDialog::GameDialog(const QString& caption, QSize size, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
    setFixedSize(size);
    setModal(true);
    // Filling the background with a black Window colour gives every dialog its black face.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setStyleSheet(kStyle);
}

int GameDialog::RunModal()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres on the primary screen's free area, and with no screen the dialog keeps its
        // place: for 1920 x 1040 at 0, 0 and a 546 x 304 dialog, centre 959, 519 less 273, 152
        // gives 686, 367.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Blocks until the dialog closes and returns its result, Rejected after Cancel's reject.
    return exec();
}

QLabel* GameDialog::AddLabel(const QString& text, const QRect& where)
{
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);  // item names come from the server: never markup
    label->setText(text);
    label->setGeometry(where);
    return label;
}

QComboBox* GameDialog::AddList(const QRect& where)
{
    auto* list = new QComboBox(this);
    list->setEditable(false);
    list->setGeometry(where);
    return list;
}

PictureDialog::PictureDialog(const QString& caption, const QString& title, QWidget* parent)
    : GameDialog(caption, {546, 304}, parent)
{
    Picture1 = new QLabel(this);
    Picture1->setGeometry(0, 0, 201, 309);
    Picture1->setPixmap(QPixmap::fromImage(DialogPicture()));
    picTitle = new QLabel(this);
    picTitle->setGeometry(216, 8, 320, 55);
    picTitle->setPixmap(QPixmap::fromImage(DialogTitle(title)));
    NamePicture(picTitle, title);
}

PictureButton* PictureDialog::AddButton(const QString& words, QPoint where)
{
    auto* button = new PictureButton(DialogButton(words), words, this);
    // Every button is 200 x 34 from its top-left, so Deal at 272, 232 reaches to 472, 266.
    button->setGeometry({where, QSize(200, 34)});
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace orv
