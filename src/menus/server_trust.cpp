// The trust decisions around a connection: what is asked, what is pinned, what is refused.
#include "menus/server_trust.h"

#include "net/socket.h"
#include "widgets/msgbox.h"

namespace orv {
namespace {

// Set once through SetTlsForEveryServer. While true, WantsTls answers yes for every address,
// loopback included, without looking at the server book.
bool tlsForEveryServer = false;

// Only ASCII A to Z are lowered, byte by byte; every other byte, non-ASCII included, is kept. For
// example "Play.Example.ORG" becomes "play.example.org".
std::string Lowered(std::string text)
{
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

std::string Where(const ServerAddress& address)
{
    return "The server " + address.host + " (port " + std::to_string(address.port) + ")";
}

// Runs only after a connection has been settled. It records the address in the book and writes the
// book at once, so the change outlives this run.
void Trusted(const ServerAddress& address)
{
    Servers().Remember(address);
    SaveServerBook();
}

}  // namespace

void SetTlsForEveryServer(bool on) { tlsForEveryServer = on; }

// Non-loopback hosts and the global flag answer true before any lookup. A loopback host is
// encrypted only when its book entry has tls set or holds a pinned key. A loopback host with no
// entry is plain.
bool WantsTls(const ServerAddress& address)
{
    if (tlsForEveryServer || !IsLoopbackHost(address.host)) return true;
    const ServerTrust* trust = Servers().FindTrust(address);
    return trust && (trust->tls || !trust->pinnedKey.empty());
}

// The address the trust entries are looked up by and compared with. The host is lowered, so a
// differently cased host name finds the same entry; the port is taken as it is.
ServerAddress SocketServer() { return ServerAddress{Lowered(Socket().Host()), Socket().Port()}; }

std::string TrustQuestionText(const ServerAddress& address, const std::string& fingerprint)
{
    return Where(address) + " presents a key that no authority of this computer vouches for.\n\n"
           "Its fingerprint (SHA-256):\n" + fingerprint + "\n\n"
           "Compare it with the fingerprint the server's host published. If they match, answer Yes: "
           "the key is remembered, and every later connection checks that the server still has it. "
           "If you are unsure, answer No: nothing is sent.\n\n"
           "Trust this server's key?";
}

std::string ChangedKeyText(const ServerAddress& address, const std::string& pinned, const std::string& presented)
{
    return Where(address) + " no longer presents the key you trusted. Someone may be listening between you and "
           "the server, or its host has made a new key. Nothing was sent.\n\n"
           "Trusted key:\n" + pinned + "\n\nPresented key:\n" + presented + "\n\n"
           "If the host confirms the new key, forget the old one in the server window and connect again.";
}

std::string PlainRefusedText(const ServerAddress& address, const std::string& pinned)
{
    return ChangedKeyText(address, pinned, "none: the server answered without encryption");
}

std::string PlainQuestionText(const ServerAddress& address)
{
    return Where(address) + " does not answer encrypted connections. Without encryption your password "
           "crosses the network readable by anyone on the way.\n\n"
           "Connect without encryption?";
}

// Plain loopback connects straight away. Every other connection tries TLS first, then settles what
// the outcome means. A plain answer goes through the pin and the plain-allowed flag; an encrypted
// one through the pin, the system's authorities or the player's answer. Only then is the peer
// trusted.
ConnectResult ConnectTrusted()
{
    if (IsConnected()) return ConnectResult::Connected;
    GameSocket& socket = Socket();
    const ServerAddress address = SocketServer();
    if (!WantsTls(address)) {
        // This is the one path with no question: a loopback server that wants no encryption is
        // trusted as soon as the plain connection opens.
        if (socket.ConnectWith(Transport::Plain).kind != ConnectOutcome::Connected) return ConnectResult::Down;
        Trusted(address);
        return ConnectResult::Connected;
    }

    const ConnectOutcome outcome = socket.ConnectWith(Transport::Tls);
    // The trust entry is read after the attempt. An empty pinned string stands for "no key
    // pinned", whether or not an entry exists.
    const ServerTrust* known = Servers().FindTrust(address);
    const std::string pinned = known ? known->pinnedKey : std::string();
    switch (outcome.kind) {
    // Neither case shows anything here; the caller shows the server-down message for Down.
    case ConnectOutcome::Unreachable:
    case ConnectOutcome::BadKey:
        return ConnectResult::Down;
    case ConnectOutcome::PlainAnswer:
        // A server whose key is pinned never gets the password in plain text.
        if (!pinned.empty()) {
            ShowMessage(PlainRefusedText(address, pinned));
            return ConnectResult::Declined;
        }
        // Once the player has said Yes, plainAllowed is stored, so later plain answers from the
        // same server connect without asking.
        if (!(known && known->plainAllowed)) {
            if (!AskYesNo(PlainQuestionText(address))) return ConnectResult::Declined;
            Servers().TrustOf(address).plainAllowed = true;
            SaveServerBook();
        }
        // A second, plain connection: the TLS attempt got a plain answer, so the socket is opened
        // again without encryption.
        if (socket.ConnectWith(Transport::Plain).kind != ConnectOutcome::Connected) return ConnectResult::Down;
        Trusted(address);
        return ConnectResult::Connected;
    case ConnectOutcome::Connected:
        break;
    }

    // A pinned key must match exactly, and the socket is closed before anything is sent. When no
    // key is pinned and the system's authorities vouch for the key, nothing is asked and nothing
    // is pinned.
    if (!pinned.empty()) {
        if (outcome.fingerprint != pinned) {
            socket.Close();
            ShowMessage(ChangedKeyText(address, pinned, outcome.fingerprint));
            return ConnectResult::Declined;
        }
    } else if (!outcome.systemTrusted) {
        if (!AskYesNo(TrustQuestionText(address, outcome.fingerprint))) {
            socket.Close();
            return ConnectResult::Declined;
        }
        // The fingerprint is pinned only after a Yes. From then on WantsTls insists on encryption
        // for this server, loopback included.
        Servers().TrustOf(address).pinnedKey = outcome.fingerprint;
        SaveServerBook();
    }
    // The server may have given up while the player read the question.
    if (!socket.Encrypted()) return ConnectResult::Down;
    // Marks the peer trusted only after every check above has passed.
    socket.TrustPeer();
    Trusted(address);
    // The connection can still have dropped here, so Connected is returned only if the socket is
    // still up.
    return IsConnected() ? ConnectResult::Connected : ConnectResult::Down;
}

}  // namespace orv
