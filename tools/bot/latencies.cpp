// Percentiles of latency samples.
#include "latencies.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orv::bot {

void Latencies::Sort()
{
    // Add clears sorted_, so the samples are sorted only after new ones arrive.
    if (!sorted_) std::sort(samples_.begin(), samples_.end());
    sorted_ = true;
}

double Latencies::Percentile(double p)
{
    if (samples_.empty()) return 0;
    Sort();
    // The rank is ceil(p% of n), clamped to 1..n. With 10 samples, p50 gives rank 5 and p99 gives
    // ceil(9.9) = 10, the largest sample.
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(samples_.size())));
    return samples_[std::clamp<std::size_t>(rank, 1, samples_.size()) - 1];
}

double Latencies::Max()
{
    if (samples_.empty()) return 0;
    Sort();
    return samples_.back();
}

std::string Latencies::Summary()
{
    if (samples_.empty()) return "none";
    char text[160];
    std::snprintf(text, sizeof text, "p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu)", Percentile(50), Percentile(99), Max(),
        samples_.size());
    return text;
}

}  // namespace orv::bot
