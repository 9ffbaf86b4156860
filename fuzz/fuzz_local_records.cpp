// Stored lists come back from disk as bytes of any kind: reading them must never crash, and whatever
// reads as a list must be written and read back unchanged (also texts with escapes, keys that come twice
// and members no record reads: the seed local-forms.json has them).
#include "data/Collection.h"
#include "data/HistoryBaseModel.h"
#include "data/LocalRecordReader.h"
#include "data/UserHistoryBaseModel.h"

#include <cstdlib>

namespace {
template <class Document> void roundTrip(const platform::Data& bytes)
{
    auto document = LocalRecordReader::decodeDocument<Document>(bytes);
    if (!document)
        return;
    JSONTextWriter writer;
    document->encode(writer);
    if (writer.failed())
        std::abort(); // a decoded text is valid UTF-8, so it must always encode
    auto again = LocalRecordReader::decodeDocument<Document>(platform::dataFromString(writer.take()));
    if (!again || !(*again == *document))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::Data bytes(data, data + size);
    roundTrip<Collection>(bytes);
    roundTrip<HistoryBaseModel>(bytes);
    roundTrip<UserHistoryBaseModel>(bytes);
    return 0;
}
