// Shared pieces of the map tests: a temporary executable folder and sample maps.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <string>

#include "core/records.h"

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

// A map in which every field holds a value different from the others and from 0.
MapRec SampleMap(Long revision);

// The "mapdata" message of map number n, as the server composes it (without terminator).
std::string MapDataMessage(long long n, const MapRec& map);

}  // namespace orv::test
