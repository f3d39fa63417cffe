// Latency samples and their percentiles.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orv::bot {

class Latencies {
public:
    void Add(double ms) { samples_.push_back(ms); sorted_ = false; }
    std::size_t Count() const { return samples_.size(); }
    // The nearest-rank percentile (0 < p <= 100) in ms; 0 without samples.
    double Percentile(double p);
    double Max();
    // "p50 0.31 ms, p99 1.20 ms, max 4.51 ms (10432)"; "none" without samples.
    std::string Summary();

private:
    void Sort();
    std::vector<double> samples_;
    bool sorted_ = true;
};

}  // namespace orv::bot
