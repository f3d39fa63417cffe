// The server window: which server the menus reach, the recent ones, encryption and the pinned key.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "net/servers.h"

namespace orv {

// Modal. Host and port boxes, the recent servers (most recent first; choosing one fills the
// boxes; Delete or the Remove button takes it off the list), a check box for encryption on this
// computer's own addresses (every other server is always encrypted), and the button that forgets
// a pinned key. OK (Enter) keeps the choice; Cancel (Escape) leaves everything as it was.
class frmServer : public QDialog {
    Q_OBJECT
public:
    explicit frmServer(QWidget* parent = nullptr);
    QLineEdit* txtHost;
    QLineEdit* txtPort;
    QListWidget* lstRecent;
    QPushButton* cmdRemove;
    QCheckBox* chkTls;
    QLabel* lblKey;
    QPushButton* cmdForgetKey;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // The address in the boxes; no value when it cannot be read.
    std::optional<ServerAddress> Typed() const;

protected:
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillRecent();
    // The check box and the key line for the server in the boxes.
    void ShowTrust();
};

// Opens the server window over the main menu; on OK the socket is pointed at the new choice,
// which is remembered for later starts.
void ChooseServer();
// The main menu's line, "Server: HOST:PORT", for the socket's server.
void ShowChosenServer();

}  // namespace orv
