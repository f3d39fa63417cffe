// The frame and controls shared by the editor index and the definition editors: a dark
// window in the game's bronze and gold, its title in the framed lettering of the menus.
#pragma once

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <string>
#include <string_view>
#include <vector>

#include "editors/editor_values.h"

namespace orv {

// A push button drawn as the game's picture buttons, at rest, under the pointer and held
// down, with a gold outline while it has the keyboard focus. Space, and Enter through its
// window, press it while it has the focus.
class ArtButton : public QPushButton {
    Q_OBJECT
public:
    ArtButton(const QString& words, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
};

// Keys: Enter presses the focused button, or else the window's default button (its Ok);
// Escape and the close button are its Cancel (reject). Tab follows the controls in the order
// they were added, which is their reading order.
class EditorDialog : public QDialog {
    Q_OBJECT
public:
    // caption: the window's title; heading: the words of the framed title at the top.
    EditorDialog(const QString& caption, const QString& heading, QSize size);

    // Centred on the screen, modal; returns when the window closes.
    int RunModal();
    // Centred on the screen, without blocking.
    void ShowCentred();

    // The height of the framed title with its margins: controls start below it.
    static constexpr int HeadingBottom = 72;

    // The words of the framed title.
    void SetHeading(const QString& words);
    // The button that Enter presses while no button has the focus (the window's Ok).
    void SetDefaultButton(QPushButton* button);

protected:
    // The game's dark ground in a gold frame, drawn once per window size.
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // A caption beside a control (parent: the window or a frame). It names the next text
    // box, list or scroll bar added, for screen readers.
    QLabel* AddCaption(QWidget* parent, const QString& text, const QRect& where);
    // A label mirroring a number (see NumberLabel), or any other value, in gold; shown as
    // plain text, since names from the server must never be taken for markup.
    QLabel* AddValue(QWidget* parent, const QRect& where);
    QLineEdit* AddTextBox(QWidget* parent, const QRect& where);
    QComboBox* AddList(QWidget* parent, const std::vector<std::string>& entries, const QRect& where);
    // A horizontal bar moving by 1 by its arrows and its track alike, at its starting value.
    QScrollBar* AddScroll(QWidget* parent, const ScrollRange& range, const QRect& where);
    QGroupBox* AddFrame(const QString& title, const QRect& where);
    ArtButton* AddButton(const QString& words, const QRect& where);
    // From now on the label shows the bar's value in the number label format.
    static void MirrorNumber(QScrollBar* bar, QLabel* label);
    // A sunken 32 x 32 picture box with a bronze edge; the preview goes inside it.
    QLabel* AddPicture(QWidget* parent, QPoint where);

private:
    void Centre();
    // Names control by the caption added last, once.
    void NameByCaption(QWidget* control);

    QLabel* heading_;
    QLabel* caption_ = nullptr;
    QPointer<QPushButton> defaultButton_;
    QImage ground_;
};

// The bronze scroll bars of the editors for a list or any other scrolled view.
void UseBronzeScrollBars(QAbstractScrollArea* area);

// Moves a list's selection, or clears it for no value.
void SelectPosition(QComboBox* list, std::optional<int> position);
// The selected position of a list, no value without a selection.
std::optional<int> SelectedPosition(const QComboBox* list);

// The game's single-byte text of a text box, and a game text for a control.
std::string TextOf(const QLineEdit* box);
QString Shown(std::string_view text);

}  // namespace orv
