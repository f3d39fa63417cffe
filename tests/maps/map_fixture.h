// Shared pieces of the map tests: a temporary executable folder and the "mapdata" message.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <string>

#include "protocol/records.h"
#include "protocol/sample_records.h"

namespace orv::test {

// Points the executable's folder at a fresh temporary folder holding "maps", and resets
// every global group; undone when the fixture ends.
class AppFolder {
public:
    AppFolder();
    ~AppFolder();
    std::string Path(const std::string& relative) const;
    QByteArray Read(const std::string& relative) const;
    void Write(const std::string& relative, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
};

// The "mapdata" message of map number n, as the server composes it (without terminator).
std::string MapDataMessage(long long n, const MapRec& map);

}  // namespace orv::test
