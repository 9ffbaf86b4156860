// Feeds arbitrary bytes to the HomeInputBase reader: it must fail or succeed, never crash or read out of bounds.
#include "data/HomeInputBase.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto record
        = JSONFieldReader::decodeBody<HomeInputBase>(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)record;
    return 0;
}
