// The one error of the storage: the database could not be opened, read or written.
#pragma once

#include <stdexcept>

namespace orv::server {

class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace orv::server
