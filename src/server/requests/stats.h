// What the server counts for monitoring: plain counters and histograms, read by the metrics page.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace orv::server {

// Observations in cumulative buckets of seconds, as Prometheus histograms keep them.
struct Histogram {
    static constexpr std::array<double, 10> kBounds = {0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.5, 1};
    std::array<std::uint64_t, kBounds.size()> buckets{};  // observations up to each bound
    std::uint64_t count = 0;
    double sum = 0;
    void Observe(double seconds)
    {
        for (std::size_t k = 0; k < kBounds.size(); ++k) buckets[k] += seconds <= kBounds[k];
        ++count;
        sum += seconds;
    }
};

struct ServerStats {
    std::uint64_t requests = 0;
    std::map<std::string, std::uint64_t> logins;    // by result: ok, wrong, throttled, refused
    std::map<std::string, std::uint64_t> refusals;  // by request: refused with a message
    Histogram tick;    // the world's tick
    Histogram commit;  // each committed change
};

}  // namespace orv::server
