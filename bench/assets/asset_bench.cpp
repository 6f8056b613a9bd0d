// Request handler over the embedded asset set: MB/s served for the largest entry and for the page,
// decompressed (a client without Brotli, the desktop's scheme) and as stored (a client that takes
// br: a copy of the stream); the set's stored and served totals are printed first and written into
// the JSON output's context.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "asset_set.h"
#include "request_handler.h"

namespace {

const vorlane::AssetEntry* largest_entry(const vorlane::AssetSet& assets) {
  const vorlane::AssetEntry* largest = nullptr;
  for (const vorlane::AssetEntry& e : assets.entries()) {
    if (largest == nullptr || e.served_size > largest->served_size) largest = &e;
  }
  return largest;
}

void serve(benchmark::State& state, const std::string& key,
           vorlane::BodyEncoding encoding = vorlane::BodyEncoding::Identity) {
  vorlane::AssetSet assets = vorlane::embedded_assets();
  vorlane::RequestHandler handler(assets, "vorlane://localhost");
  const std::string uri = "vorlane://localhost" + key;
  std::size_t served = 0;
  for (auto _ : state) {
    vorlane::Response response = handler.handle(uri, encoding);
    served += response.body.size();
    benchmark::DoNotOptimize(response.body.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(served));
  state.SetLabel(key);
}

void BM_ServeLargestEntry(benchmark::State& state) {
  const vorlane::AssetEntry* largest = largest_entry(vorlane::embedded_assets());
  if (largest == nullptr) {
    state.SkipWithError("empty asset set");
    return;
  }
  serve(state, std::string(largest->key));
}
BENCHMARK(BM_ServeLargestEntry);

void BM_ServePage(benchmark::State& state) { serve(state, "/index.html"); }
BENCHMARK(BM_ServePage);

void BM_ServeLargestEntryAsStored(benchmark::State& state) {
  const vorlane::AssetEntry* largest = largest_entry(vorlane::embedded_assets());
  if (largest == nullptr) {
    state.SkipWithError("empty asset set");
    return;
  }
  serve(state, std::string(largest->key), vorlane::BodyEncoding::Brotli);
}
BENCHMARK(BM_ServeLargestEntryAsStored);

}  // namespace

int main(int argc, char** argv) {
  vorlane::AssetSet assets = vorlane::embedded_assets();
  std::printf("asset set: %zu entries, %zu bytes stored, %zu bytes served\n", assets.entries().size(),
              assets.total_stored(), assets.total_served());
  // The same totals in the JSON output's context, for the benchmark report.
  benchmark::AddCustomContext("asset_entries", std::to_string(assets.entries().size()));
  benchmark::AddCustomContext("asset_stored_bytes", std::to_string(assets.total_stored()));
  benchmark::AddCustomContext("asset_served_bytes", std::to_string(assets.total_served()));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
