// Reading, checking and keeping the player's servers.
#include "net/servers.h"

#include <QHostAddress>

#include <algorithm>
#include <cctype>

#include "platform/settings.h"

namespace orv {
namespace {

// ASCII lower-casing; each char goes through unsigned char first, since std::tolower is undefined
// for negative values other than EOF.
std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Strips only spaces, not tabs: "  a b  " becomes "a b", and a text of spaces alone becomes empty.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Digits only, one to five of them, so the value fits a long before the range check: "08080" gives
// 8080, while "0", "65536", "+1" and "99999" give no value.
std::optional<std::uint16_t> ParsePort(const std::string& text)
{
    if (text.empty() || text.size() > 5) return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// Exactly 64 characters of 0-9 and a-f; upper-case hex is refused, matching the lower-case text
// QByteArray::toHex gives for a fingerprint.
bool IsHex64(const std::string& text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// A port that is not a number or lies outside 1..65535, or a host that IsValidHost refuses after
// lower-casing, makes the whole entry unreadable.
std::optional<ServerAddress> ReadAddress(QSettings& store)
{
    bool ok = false;
    const int port = store.value("port").toInt(&ok);
    const std::string host = Lower(store.value("host").toString().toStdString());
    if (!ok || port < 1 || port > 65535 || !IsValidHost(host)) return std::nullopt;
    return ServerAddress{host, static_cast<std::uint16_t>(port)};
}

void WriteAddress(QSettings& store, const ServerAddress& address)
{
    store.setValue("host", QString::fromStdString(address.host));
    store.setValue("port", address.port);
}

}  // namespace

// A valid host holds ':' only when it is IPv6, so any ':' means brackets: {"::1", 4000} gives
// "[::1]:4000".
std::string ServerLabel(const ServerAddress& address)
{
    const bool v6 = address.host.find(':') != std::string::npos;
    return (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

bool IsValidHost(const std::string& host)
{
    if (host.empty() || host.size() > 253) return false;
    if (host.find(':') != std::string::npos)
        return QHostAddress(QString::fromStdString(host)).protocol() == QAbstractSocket::IPv6Protocol;
    // A name may not start with '-' or '.'; after that, letters, digits, '-' and '.' are all it
    // may hold.
    if (host.front() == '-' || host.front() == '.') return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
    });
}

// Worked cases: "[::1]:5000" gives ::1 and 5000; "Example.org:80" splits at its only ':' into
// example.org and 80; "::1" has two ':' and no brackets, so it stays whole with port 4000; "host:"
// and "[::1]:" give no value.
std::optional<ServerAddress> ParseServerAddress(const std::string& typed)
{
    const std::string text = Trim(typed);
    std::string host = text;
    std::string port;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos) return std::nullopt;
        host = text.substr(1, close - 1);
        const std::string rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            port = rest.substr(1);
            if (port.empty()) return std::nullopt;
        }
        if (host.find(':') == std::string::npos) return std::nullopt;  // brackets are for IPv6 only
    } else if (std::count(text.begin(), text.end(), ':') == 1) {
        const auto colon = text.find(':');
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (port.empty()) return std::nullopt;
    }
    // Lower-cased before the check, since ServerAddress's == compares host text and "Host" and
    // "host" must be one server in the recent and trust lists.
    host = Lower(host);
    if (!IsValidHost(host)) return std::nullopt;
    ServerAddress address{host, DefaultServerPort};
    if (!port.empty()) {
        const auto number = ParsePort(port);
        if (!number) return std::nullopt;
        address.port = *number;
    }
    return address;
}

std::optional<ServerAddress> ParseJoinLink(const std::string& link)
{
    static const std::string scheme = "orvane://";
    if (link.size() <= scheme.size() || Lower(link.substr(0, scheme.size())) != scheme) return std::nullopt;
    std::string rest = link.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    // No spaces, paths, queries or users: only a host and a port, as the address parser takes them.
    if (rest.empty() || rest.find_first_of(" /?#@\\\t") != std::string::npos) return std::nullopt;
    // An unbracketed IPv6 address is refused here, though ParseServerAddress would take it whole.
    if (rest.front() != '[' && std::count(rest.begin(), rest.end(), ':') > 1) return std::nullopt;
    return ParseServerAddress(rest);
}

// No name lookup: "localhost", with or without its final dot, matches by name, and any other name
// makes a null QHostAddress and counts as not loopback.
bool IsLoopbackHost(const std::string& host)
{
    const std::string name = Lower(host);
    if (name == "localhost" || name == "localhost.") return true;
    const QHostAddress address(QString::fromStdString(name));
    return !address.isNull() && address.isLoopback();
}

// Linear search; a missing address gets a blank record appended, and since trust is a vector, a
// reference or a FindTrust pointer stays good only until the next record is added.
ServerTrust& ServerBook::TrustOf(const ServerAddress& address)
{
    for (ServerTrust& t : trust)
        if (t.address == address) return t;
    ServerTrust added;
    added.address = address;
    trust.push_back(added);
    return trust.back();
}

const ServerTrust* ServerBook::FindTrust(const ServerAddress& address) const
{
    for (const ServerTrust& t : trust)
        if (t.address == address) return &t;
    return nullptr;
}

// Forget first so each address is listed once: [a, b, c] with Remember(b) becomes [b, a, c]; an
// eleventh address pushes out the last one.
void ServerBook::Remember(const ServerAddress& address)
{
    Forget(address);
    recent.insert(recent.begin(), address);
    if (recent.size() > MaxRecentServers) recent.resize(MaxRecentServers);
}

void ServerBook::Forget(const ServerAddress& address)
{
    recent.erase(std::remove(recent.begin(), recent.end(), address), recent.end());
}

ServerBook ReadServerBook(QSettings& store)
{
    ServerBook book;
    store.beginGroup("server");
    if (const auto current = ReadAddress(store)) book.current = *current;
    store.endGroup();

    // Unreadable recent entries are skipped and do not count toward MaxRecentServers; a repeated
    // address keeps only its first position.
    const int recentCount = store.beginReadArray("recent");
    for (int i = 0; i < recentCount && book.recent.size() < MaxRecentServers; ++i) {
        store.setArrayIndex(i);
        if (const auto address = ReadAddress(store)) {
            if (std::find(book.recent.begin(), book.recent.end(), *address) == book.recent.end())
                book.recent.push_back(*address);
        }
    }
    store.endArray();

    // For trust, only the first record of each address is kept; tls and plain count as set only
    // when stored as exactly 1.
    const int trustCount = store.beginReadArray("trust");
    for (int i = 0; i < trustCount; ++i) {
        store.setArrayIndex(i);
        const auto address = ReadAddress(store);
        if (!address || book.FindTrust(*address)) continue;
        ServerTrust t;
        t.address = *address;
        t.tls = store.value("tls").toInt() == 1;
        t.plainAllowed = store.value("plain").toInt() == 1;
        const std::string pin = store.value("key").toString().toStdString();
        if (IsHex64(pin)) t.pinnedKey = pin;  // a damaged pin is no pin: the next contact asks again
        book.trust.push_back(t);
    }
    store.endArray();
    return book;
}

void WriteServerBook(QSettings& store, const ServerBook& book)
{
    store.beginGroup("server");
    WriteAddress(store, book.current);
    store.endGroup();

    // The old array is removed first so that a shorter list leaves no stale entries behind.
    store.remove("recent");
    store.beginWriteArray("recent", static_cast<int>(book.recent.size()));
    for (std::size_t i = 0; i < book.recent.size(); ++i) {
        store.setArrayIndex(static_cast<int>(i));
        WriteAddress(store, book.recent[i]);
    }
    store.endArray();

    store.remove("trust");
    // A record with no encryption choice and no pin is not written, so the blank ones TrustOf
    // makes disappear at the next save.
    std::vector<const ServerTrust*> kept;
    for (const ServerTrust& t : book.trust)
        if (t.tls || t.plainAllowed || !t.pinnedKey.empty()) kept.push_back(&t);
    store.beginWriteArray("trust", static_cast<int>(kept.size()));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        store.setArrayIndex(static_cast<int>(i));
        WriteAddress(store, kept[i]->address);
        store.setValue("tls", kept[i]->tls ? 1 : 0);
        store.setValue("plain", kept[i]->plainAllowed ? 1 : 0);
        store.setValue("key", QString::fromStdString(kept[i]->pinnedKey));
    }
    store.endArray();
    store.sync();
}

ServerBook& Servers()
{
    static ServerBook book;  // one for the whole run, like the other settings
    return book;
}

void SaveServerBook()
{
    if (SettingsKeptInMemory()) return;
    WriteServerBook(*UserSettingsStore(), Servers());
}

}  // namespace orv
