#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Entry points of the reader fuzz targets. Each takes arbitrary bytes and must return without
// crashing, leaking or tripping a sanitizer; the libFuzzer targets and the corpus replay test both
// call them, so a crash found by fuzzing stays a test once its input is in corpus/<name>/.
namespace Fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

int TemplateLoader(const std::uint8_t* data, std::size_t size);
int SaveReader(const std::uint8_t* data, std::size_t size);
int SheetReader(const std::uint8_t* data, std::size_t size);
int Formatter(const std::uint8_t* data, std::size_t size);
int RemoteConfigReader(const std::uint8_t* data, std::size_t size);
int SkeletonReader(const std::uint8_t* data, std::size_t size);
int WavReader(const std::uint8_t* data, std::size_t size);

struct Target {
  const char* name;  // also the corpus folder
  Entry entry;
};
const std::vector<Target>& Targets();

}  // namespace Fuzz
