#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cl::linesyms {

// The contents that objcopy stored into a section after linking.
struct StoredSection {
    std::string Name;
    std::span<const std::byte> Data;
};

// Makes the headers of the PE image `image` agree with the sections whose
// contents were replaced after linking: objcopy stores the new bytes but keeps
// each section's old virtual size. Each stored section gets its data's size
// as its virtual size and the characteristics of debug data (initialized,
// discardable, read-only); the debug sections after it move so that the
// sections stay adjacent; SizeOfImage then covers the last one, and the
// checksum is computed again. Returns what is wrong, and where, if the image
// cannot be fixed (damaged headers, stored bytes that are not in the section,
// a loaded section that would have to move); empty on success.
std::string FixImageHeaders(std::vector<std::byte>& image, std::span<const StoredSection> stored);

// The PE image checksum of `image` (as imagehlp's CheckSumMappedFile computes
// it): the 16-bit one's-complement sum of the file, leaving out the checksum
// field at `checksumOffset`, plus the file's length.
std::uint32_t ImageChecksum(std::span<const std::byte> image, std::size_t checksumOffset);

}  // namespace cl::linesyms
