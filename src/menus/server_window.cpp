// The server window and the main menu's server line.
#include "menus/server_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "menus/menu_windows.h"
#include "menus/server_trust.h"
#include "net/socket.h"
#include "platform/text.h"
#include "widgets/msgbox.h"

namespace orv {
namespace {

// The menus' colours: blue captions, light blue boxes, on black.
const QString kServerStyle =
    "QDialog { background: black; }"
    "QLabel { font: bold 10pt 'Arial'; color: rgb(0, 0, 255); background: transparent; }"
    "QLabel#value { color: rgb(192, 192, 255); font: 9pt 'Arial'; }"
    "QLineEdit, QListWidget { font: bold 11pt 'Arial'; background: rgb(192, 192, 255); color: black; }"
    "QCheckBox { font: bold 10pt 'Arial'; color: rgb(0, 0, 255); }"
    "QCheckBox:disabled { color: rgb(60, 60, 140); }"
    "QPushButton { font: bold 10pt 'Arial'; color: rgb(230, 214, 170); background: rgb(40, 32, 24);"
    " border: 1px solid rgb(150, 120, 70); padding: 3px 12px; }"
    "QPushButton:focus { border: 2px solid rgb(230, 214, 170); }"
    "QPushButton:disabled { color: rgb(110, 100, 80); }";

// The recent list shows each address as ServerLabel renders it, the same text as the main menu's
// server line.
QString RecentLine(const ServerAddress& address) { return QString::fromStdString(ServerLabel(address)); }

}  // namespace

// The boxes are filled before the signals are connected, so the first ShowTrust runs through the
// explicit call rather than through textChanged.
frmServer::frmServer(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Orvane Online (Server)");
    setStyleSheet(kServerStyle);
    auto* grid = new QGridLayout(this);

    auto* hostCaption = new QLabel("&Host", this);
    txtHost = new QLineEdit(this);
    txtHost->setMaxLength(253);
    hostCaption->setBuddy(txtHost);
    txtHost->setAccessibleName("Host");
    auto* portCaption = new QLabel("&Port", this);
    txtPort = new QLineEdit(this);
    // Five characters are enough for the largest port, 65535.
    txtPort->setMaxLength(5);
    txtPort->setInputMask("");
    portCaption->setBuddy(txtPort);
    txtPort->setAccessibleName("Port");
    grid->addWidget(hostCaption, 0, 0);
    grid->addWidget(txtHost, 0, 1);
    grid->addWidget(portCaption, 0, 2);
    grid->addWidget(txtPort, 0, 3);
    txtPort->setFixedWidth(70);

    auto* recentCaption = new QLabel("&Recent servers", this);
    lstRecent = new QListWidget(this);
    lstRecent->setAccessibleName("Recent servers");
    recentCaption->setBuddy(lstRecent);
    lstRecent->setMinimumHeight(120);
    // Routed through eventFilter so that Delete in the list acts as Remove.
    lstRecent->installEventFilter(this);
    cmdRemove = new QPushButton("Re&move", this);
    grid->addWidget(recentCaption, 1, 0, 1, 4);
    grid->addWidget(lstRecent, 2, 0, 1, 3);
    grid->addWidget(cmdRemove, 2, 3, Qt::AlignTop);

    chkTls = new QCheckBox("&Encrypt the connection (always on for other computers)", this);
    grid->addWidget(chkTls, 3, 0, 1, 4);
    lblKey = new QLabel(this);
    lblKey->setObjectName("value");
    lblKey->setTextFormat(Qt::PlainText);
    lblKey->setWordWrap(true);
    cmdForgetKey = new QPushButton("&Forget trusted key", this);
    grid->addWidget(lblKey, 4, 0, 1, 3);
    grid->addWidget(cmdForgetKey, 4, 3, Qt::AlignTop);

    auto* buttons = new QHBoxLayout;
    cmdOK = new QPushButton("OK", this);
    cmdCancel = new QPushButton("Cancel", this);
    cmdOK->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 5, 0, 1, 4);
    setMinimumWidth(520);

    const ServerAddress shown = SocketServer();
    txtHost->setText(QString::fromStdString(shown.host));
    txtPort->setText(QString::number(shown.port));
    FillRecent();
    ShowTrust();

    connect(txtHost, &QLineEdit::textChanged, this, [this] { ShowTrust(); });
    connect(txtPort, &QLineEdit::textChanged, this, [this] { ShowTrust(); });
    // The row bounds check skips -1, which Qt sends while the list is cleared. Setting the boxes
    // fires textChanged, which refreshes the trust line for the chosen server.
    connect(lstRecent, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row >= static_cast<int>(Servers().recent.size())) return;
        const ServerAddress& address = Servers().recent[static_cast<std::size_t>(row)];
        txtHost->setText(QString::fromStdString(address.host));
        txtPort->setText(QString::number(address.port));
    });
    // Enter or a double-click on a row accepts it. By then the row change has already copied that
    // row into the boxes.
    connect(lstRecent, &QListWidget::itemActivated, this, [this] { accept(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        const int row = lstRecent->currentRow();
        if (row < 0 || row >= static_cast<int>(Servers().recent.size())) return;
        // The list rows follow Servers().recent one for one, so the same row index erases the
        // matching address. The list is then refilled from the saved book.
        Servers().recent.erase(Servers().recent.begin() + row);
        SaveServerBook();
        FillRecent();
    });
    // Does nothing when the boxes do not hold a readable address. It clears only the pin; the tls
    // and plainAllowed flags of the entry stay as they are.
    connect(cmdForgetKey, &QPushButton::clicked, this, [this] {
        const auto address = Typed();
        if (!address) return;
        Servers().TrustOf(*address).pinnedKey.clear();
        SaveServerBook();
        // A connection to that server was trusted with the old key: the next one asks again.
        if (SocketServer() == *address) Socket().Close();
        ShowTrust();
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmServer::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmServer::reject);
    txtHost->setFocus();
    txtHost->selectAll();
}

// A port box holding only spaces counts as empty. A host containing ':' is taken as IPv6 and
// bracketed so the port can be split off. For example host "::1" with port "7234" becomes
// "[::1]:7234".
std::optional<ServerAddress> frmServer::Typed() const
{
    const std::string host = ToGameText(txtHost->text());
    const std::string port = ToGameText(txtPort->text()).find_first_not_of(' ') == std::string::npos
                                 ? std::string()
                                 : ToGameText(txtPort->text());
    const bool v6 = host.find(':') != std::string::npos;
    const std::string text = (v6 ? "[" + host + "]" : host) + (port.empty() ? "" : ":" + port);
    auto address = ParseServerAddress(text);
    if (address && port.empty()) return std::nullopt;  // the port box is never left empty
    return address;
}

// Remove is enabled only while there is at least one recent server to remove.
void frmServer::FillRecent()
{
    lstRecent->clear();
    for (const ServerAddress& address : Servers().recent) lstRecent->addItem(RecentLine(address));
    cmdRemove->setEnabled(!Servers().recent.empty());
}

// For a loopback address the checkbox is editable and shows the entry's tls flag. For any other or
// unreadable address it is disabled and checked, since those connections are always encrypted.
void frmServer::ShowTrust()
{
    const auto address = Typed();
    const ServerTrust* trust = address ? Servers().FindTrust(*address) : nullptr;
    const bool loopback = address && IsLoopbackHost(address->host);
    chkTls->setEnabled(loopback);
    chkTls->setChecked(!loopback || (trust && trust->tls));
    const bool pinned = trust && !trust->pinnedKey.empty();
    lblKey->setText(pinned ? QString("Trusted key: %1").arg(QString::fromStdString(trust->pinnedKey))
                           : QString("No key trusted for this server yet."));
    cmdForgetKey->setEnabled(pinned);
}

// An unreadable address keeps the window open and shows the raw box contents. The tls flag is
// stored only for loopback hosts. The socket is closed and set up again only when the address
// differs from its current one, so re-confirming the same server keeps an open connection.
void frmServer::accept()
{
    const auto address = Typed();
    if (!address) {
        ShowMessage("The server's address cannot be read: \"" + ToGameText(txtHost->text()) + "\" port \"" +
                    ToGameText(txtPort->text()) + "\". Give a host name or address, and a port from 1 to 65535.");
        txtHost->setFocus();
        return;
    }
    ServerBook& book = Servers();
    if (IsLoopbackHost(address->host)) book.TrustOf(*address).tls = chkTls->isChecked();
    book.current = *address;
    SaveServerBook();
    if (!(SocketServer() == *address)) {
        Socket().Close();
        TcpInit(address->host, address->port);
    }
    QDialog::accept();
}

// The Delete key is consumed here so the list does not handle it as well.
bool frmServer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstRecent && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        cmdRemove->click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Modal. The main menu's server line is refreshed whether the window ended with OK or Cancel.
void ChooseServer()
{
    frmServer window(Menus().mainMenu);
    window.exec();
    ShowChosenServer();
}

void ShowChosenServer()
{
    // Shows the socket's server rather than the book's current entry, so the line matches where
    // the next action connects.
    Menus().mainMenu->picServer->setText(QString("Server: %1").arg(QString::fromStdString(ServerLabel(SocketServer()))));
}

}  // namespace orv
