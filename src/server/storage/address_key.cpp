// The key an address is banned and counted by.
#include <arpa/inet.h>

#include <algorithm>
#include <array>

#include "server/storage/storage.h"

namespace orv::server {

std::string AddressKey(std::string_view address)
{
    const std::string whole(address);
    const std::string bare = whole.substr(0, whole.find('%'));  // an IPv6 scope says nothing of the source
    std::array<unsigned char, 16> bytes{};
    if (::inet_pton(AF_INET, bare.c_str(), bytes.data()) == 1) return bare;
    if (bare.ends_with("/64")) {
        // Already a key: a /64 network as AddressKey writes it.
        const std::string network = bare.substr(0, bare.size() - 3);
        if (::inet_pton(AF_INET6, network.c_str(), bytes.data()) == 1 && AddressKey(network) == bare) return bare;
        return whole;
    }
    if (::inet_pton(AF_INET6, bare.c_str(), bytes.data()) != 1) return whole;
    static constexpr std::array<unsigned char, 12> mapped = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    char text[INET6_ADDRSTRLEN] = "";
    if (std::equal(mapped.begin(), mapped.end(), bytes.begin())) {
        ::inet_ntop(AF_INET, bytes.data() + 12, text, sizeof text);
        return text;
    }
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    ::inet_ntop(AF_INET6, bytes.data(), text, sizeof text);
    return std::string(text) + "/64";
}

}  // namespace orv::server
