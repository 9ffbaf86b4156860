/*
 * Keeps each key's value in a file of its own, named by the key's hex bytes, whose first byte tags
 * the value's kind. An in-memory entry map guarded by one mutex mirrors those files. A set renews
 * the key's entry with a new generation and queues a write on the background writer. The writer
 * reports back through written, which drops memory copies now held on the disk only while the
 * generation still matches. Reads use a known entry or load the file, caching all but large data.
 * Decoded forms are cached per entry, with a decoding flag and a condition variable so one thread
 * decodes while others wait.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/FileRead.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaultsWriter.h"

#include <fcntl.h>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr std::string_view keyFileSuffix = ".value";

// Keys come from the app, but they still never become path syntax: the file name is the key's hex bytes.
std::string hexName(const std::string& key)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Each byte becomes two lower-case hex digits, high nibble first: key "a/b" becomes
    // "612f62.value", so a slash or a dot never reaches the path.
    for (unsigned char c : key) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    out.append(keyFileSuffix);
    return out;
}

// load and producerFor must agree on these letters; a file with any other first byte reads as an
// absent value.
enum Tag : char { dataTag = 'D', integerTag = 'I', stringTag = 'S', boolTag = 'B' };
} // namespace

namespace {
std::shared_ptr<UserDefaults>& standardSlot()
{
    static std::shared_ptr<UserDefaults> defaults;
    return defaults;
}
} // namespace

struct UserDefaults::Entry {
    // Taken from generations_ whenever the entry is made or renewed, so a finished write or decode
    // for an older value can tell that it is stale.
    std::uint64_t generation = 0;
    // Whether `value` (or `encoder`) stands for the key's value; otherwise it is read from the disk. A null
    // value without an encoder: the key holds nothing.
    bool known = false;
    std::shared_ptr<const Value> value;
    // A data value set by its decoded form: its bytes are made only when asked for.
    Encoder encoder;
    // These four fields cache one decoded form. decoding marks that a thread is decoding outside
    // the lock, and other readers wait on decodeEnded_ until it ends.
    std::type_index decodedType = typeid(void);
    std::shared_ptr<const void> decoded;
    bool decodeFailed = false;
    bool decoding = false;
};

UserDefaults& UserDefaults::standardUserDefaults() { return *sharedStandardUserDefaults(); }

std::shared_ptr<UserDefaults> UserDefaults::sharedStandardUserDefaults()
{
    auto& slot = standardSlot();
    if (!slot)
        slot = std::make_shared<UserDefaults>(Settings::shared().dataDirectory() / "defaults");
    return slot;
}

void UserDefaults::resetStandardUserDefaults(std::filesystem::path folder)
{
    standardSlot() = std::make_shared<UserDefaults>(std::move(folder));
}

UserDefaults::UserDefaults(std::filesystem::path folder)
    : folder_(std::move(folder))
    , writer_(std::make_unique<UserDefaultsWriter>([this](const std::string& key, std::uint64_t generation,
                                                       std::error_code error) { written(key, generation, error); }))
{
}

// Resetting the writer joins its thread only after the queued jobs are written, while the lock and
// entries that its callback uses still exist.
UserDefaults::~UserDefaults() { writer_.reset(); }

bool UserDefaults::isKeyFileName(std::string_view name)
{
    if (!name.ends_with(keyFileSuffix))
        return false;
    name.remove_suffix(keyFileSuffix.size());
    // "6162.value" passes, while "6G.value" and "616.value" do not. The empty key's ".value"
    // passes too.
    return name.size() % 2 == 0 && name.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::filesystem::path UserDefaults::fileFor(const std::string& key) const { return folder_ / hexName(key); }

namespace {
// Data values above this size are not kept in memory between reads once they are on the disk.
constexpr std::size_t largestKeptData = 1u << 20;
// Room after a data value's bytes that a JSON parser may read ahead into.
constexpr std::size_t readAheadRoom = 64;

bool isKept(const std::shared_ptr<const UserDefaults::Value>& value)
{
    const auto* data = value ? std::get_if<Data>(value.get()) : nullptr;
    return !data || data->size() <= largestKeptData;
}

std::optional<UserDefaults::Value> decodeValue(char tag, const std::string& payload)
{
    switch (tag) {
    case integerTag:
        try {
            // Text that stoll cannot parse, or that overflows 64 bits, makes the value absent
            // instead of throwing out of load.
            return UserDefaults::Value(static_cast<std::int64_t>(std::stoll(payload)));
        } catch (...) {
            return std::nullopt;
        }
    case stringTag:
        return UserDefaults::Value(payload);
    case boolTag:
        // Only the single byte "1" reads as true, matching the "1" or "0" that producerFor writes.
        return UserDefaults::Value(payload.size() == 1 && payload[0] == '1');
    default:
        return std::nullopt;
    }
}

// A data value is read straight into its own buffer: a large document is never copied on its way in.
std::shared_ptr<const UserDefaults::Value> load(const std::filesystem::path& file)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info { };
    char tag = 0;
    std::shared_ptr<const UserDefaults::Value> value;
    // A failed stat, an empty file or a failed tag read leaves value null, so the key reads as
    // absent. size excludes the tag byte.
    if (::fstat(fd, &info) == 0 && info.st_size > 0 && readFully(fd, &tag, 1, 0)) {
        const auto size = static_cast<std::size_t>(info.st_size) - 1;
        if (tag == dataTag) {
            Data bytes;
            // Reserving before resizing leaves readAheadRoom spare bytes after the data without
            // making them part of it.
            bytes.reserve(size + readAheadRoom);
            bytes.resize(size);
            if (readFully(fd, bytes.data(), size, 1))
                value = std::make_shared<const UserDefaults::Value>(std::move(bytes));
        } else {
            std::string payload(size, '\0');
            if (readFully(fd, payload.data(), size, 1)) {
                if (auto decoded = decodeValue(tag, payload))
                    value = std::make_shared<const UserDefaults::Value>(std::move(*decoded));
            }
        }
    }
    ::close(fd);
    return value;
}

// A large data value on the disk is read afresh into memory of its own at each read.
std::shared_ptr<const StoredBytes> readLargeData(const std::filesystem::path& file)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info { };
    char tag = 0;
    // Only a data payload over largestKeptData counts: a 1,048,577-byte file holds exactly 1 MiB,
    // which isKept still keeps, so that file goes through load.
    const bool large = ::fstat(fd, &info) == 0 && static_cast<std::size_t>(info.st_size) > largestKeptData + 1
        && readFully(fd, &tag, 1, 0) && tag == dataTag;
    auto bytes = large ? StoredBytes::readFile(fd, 1) : nullptr;
    ::close(fd);
    return bytes;
}

// The bytes of a value set by its decoded form, made in memory for a reader of the bytes themselves.
std::shared_ptr<const UserDefaults::Value> encodeInMemory(const UserDefaults::Encoder& encode)
{
    Data bytes;
    // The pieces are appended in order; if the encoder returns false the result is null, and
    // readers see an absent value.
    const bool made = encode([&](std::string_view piece) {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        return true;
    });
    if (!made)
        return nullptr;
    bytes.reserve(bytes.size() + readAheadRoom);
    return std::make_shared<const UserDefaults::Value>(std::move(bytes));
}

// What the writer puts in a value's file: its kind's tag, then its bytes.
UserDefaultsWriter::Producer producerFor(std::shared_ptr<const UserDefaults::Value> value)
{
    return [value = std::move(value)](const FileByteSink& sink) {
        std::string text;
        char tag = 0;
        std::string_view payload;
        if (auto* d = std::get_if<Data>(value.get())) {
            tag = dataTag;
            payload = { reinterpret_cast<const char*>(d->data()), d->size() };
        } else if (auto* i = std::get_if<std::int64_t>(value.get())) {
            tag = integerTag;
            // text outlives payload inside the call, so the integer's digits stay valid while the
            // sink reads them.
            payload = text = std::to_string(*i);
        } else if (auto* s = std::get_if<std::string>(value.get())) {
            tag = stringTag;
            payload = *s;
        } else {
            tag = boolTag;
            payload = std::get<bool>(*value) ? "1" : "0";
        }
        return sink(std::string_view(&tag, 1)) && sink(payload);
    };
}
} // namespace

UserDefaults::Entry& UserDefaults::entry(const std::string& key) const
{
    // try_emplace leaves an existing entry alone. A new one takes the next generation, so an entry
    // remade after reloadFromDisk never matches an older write.
    auto [it, made] = entries_.try_emplace(key);
    if (made)
        it->second.generation = ++generations_;
    return it->second;
}

std::shared_ptr<const UserDefaults::Value> UserDefaults::find(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    Entry& e = entry(key);
    // A known entry answers without the disk: an encoder is run afresh on each read, and a null
    // value means the key holds nothing.
    if (e.known)
        return e.encoder ? encodeInMemory(e.encoder) : e.value;
    auto value = load(fileFor(key));
    // Large data is returned but not cached, so the next read loads the file again.
    if (isKept(value)) {
        e.known = true;
        e.value = value;
    }
    return value;
}

std::shared_ptr<const StoredBytes> UserDefaults::bytesLocked(const std::string& key) const
{
    Entry& e = entry(key);
    std::shared_ptr<const Value> value;
    if (e.known) {
        value = e.encoder ? encodeInMemory(e.encoder) : e.value;
    } else if (auto large = readLargeData(fileFor(key))) {
        return large;
    } else {
        value = load(fileFor(key));
        e.known = true;
        e.value = value;
    }
    const auto* data = value ? std::get_if<Data>(value.get()) : nullptr;
    if (!data)
        return nullptr;
    return std::make_shared<const StoredBytes>(std::move(value), *data);
}

UserDefaults::Entry& UserDefaults::renewedEntry(const std::string& key)
{
    Entry& e = entry(key);
    // Replacing the whole entry clears any decoded form, encoder and decoding flag left from the
    // previous value.
    e = Entry {};
    e.generation = ++generations_;
    e.known = true;
    return e;
}

void UserDefaults::store(const std::string& key, std::shared_ptr<const Value> value)
{
    {
        std::lock_guard lock(mutex_);
        Entry& e = renewedEntry(key);
        e.value = value;
        // The write is queued under the lock, so the queue order matches the order of sets. A null
        // value queues removal of the file.
        writer_->write(key, fileFor(key), e.generation, value ? producerFor(value) : nullptr);
    }
    // Wakes decodedForm waiters that may be waiting on the decoding flag this renewal just
    // cleared.
    decodeEnded_.notify_all();
}

void UserDefaults::setDecodedForm(
    const std::string& key, std::shared_ptr<const void> decoded, std::type_index type, Encoder encode)
{
    {
        std::lock_guard lock(mutex_);
        Entry& e = renewedEntry(key);
        // The encoder is copied here before it is moved into the producer below. The other order
        // would leave the entry with an empty encoder.
        e.encoder = encode;
        e.decoded = std::move(decoded);
        e.decodedType = type;
        writer_->write(key, fileFor(key), e.generation, [encode = std::move(encode)](const FileByteSink& sink) {
            const char tag = dataTag;
            return sink(std::string_view(&tag, 1)) && encode(sink);
        });
    }
    decodeEnded_.notify_all();
}

// On the writer's thread. A value on the disk no longer needs to stay in memory when it is large (its file
// is read again when asked for), nor as bytes when it was set by its decoded form; one that could not be written still
// holds for this run, as the platform's defaults hold it in memory.
void UserDefaults::written(const std::string& key, std::uint64_t generation, std::error_code error)
{
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    // A completion for an entry that was since renewed or cleared is ignored: the newer value has
    // its own write, or it is read from disk.
    if (it == entries_.end() || it->second.generation != generation)
        return;
    Entry& e = it->second;
    if (error) {
        std::cerr << "UserDefaults: cannot write " << key << ": " << error.message() << "\n";
        return;
    }
    // After a good write, encoder-made bytes and large data leave memory and the entry becomes
    // unknown, so the next read goes to the file. The decoded form stays.
    if (e.encoder || !isKept(e.value)) {
        e.known = false;
        e.value = nullptr;
        e.encoder = nullptr;
    }
}

UserDefaults::Form UserDefaults::decodedForm(const std::string& key, std::type_index type,
    const std::function<std::shared_ptr<const void>(std::shared_ptr<const StoredBytes>)>& decode) const
{
    std::unique_lock lock(mutex_);
    for (;;) {
        Entry& e = entry(key);
        // A cached form of the same type, or a recorded failure to make it, answers at once; a
        // form of another type is decoded again.
        if (e.decodedType == type && (e.decoded || e.decodeFailed))
            return { true, e.decoded };
        if (!e.decoding)
            break;
        // The decoding flag is per entry, not per type, so a reader of any type waits here until
        // the running decode or a renewal ends.
        decodeEnded_.wait(lock);
    }
    Entry& e = entry(key);
    // After the unlocked decode, this generation tells whether a set, a setDecoded or
    // reloadFromDisk replaced the entry meanwhile.
    const std::uint64_t generation = e.generation;
    auto bytes = bytesLocked(key);
    if (!bytes)
        return {};
    e.decoding = true;
    lock.unlock();
    std::shared_ptr<const void> value = decode(std::move(bytes));
    lock.lock();
    // Looked up again because reloadFromDisk may have cleared the map while the lock was released.
    Entry& after = entry(key);
    if (after.generation == generation) {
        after.decoding = false;
        after.decoded = value;
        after.decodedType = type;
        // A stale result goes back to this caller but is not cached. A null result is recorded as
        // a failure, so later readers of this type get null without decoding.
        after.decodeFailed = !value;
    }
    lock.unlock();
    decodeEnded_.notify_all();
    return { true, std::move(value) };
}

void UserDefaults::set(const std::string& key, Data value)
{
    store(key, std::make_shared<const Value>(std::move(value)));
}
void UserDefaults::set(const std::string& key, std::int64_t value) { store(key, std::make_shared<const Value>(value)); }
void UserDefaults::set(const std::string& key, std::string value)
{
    store(key, std::make_shared<const Value>(std::move(value)));
}
void UserDefaults::set(const std::string& key, bool value) { store(key, std::make_shared<const Value>(value)); }

// The entry becomes known and empty at once, and the writer deletes the file.
void UserDefaults::removeObject(const std::string& key) { store(key, nullptr); }

void UserDefaults::synchronize() { writer_->waitUntilWritten(); }

std::optional<UserDefaults::Value> UserDefaults::object(const std::string& key) const
{
    auto value = find(key);
    if (!value)
        return std::nullopt;
    return *value;
}

std::shared_ptr<const StoredBytes> UserDefaults::dataBytes(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    return bytesLocked(key);
}

std::optional<Data> UserDefaults::data(const std::string& key) const
{
    auto value = object(key);
    if (!value)
        return std::nullopt;
    if (auto* d = std::get_if<Data>(&*value))
        return *d;
    if (auto* s = std::get_if<std::string>(&*value))
        return dataFromString(*s);
    return std::nullopt;
}

std::int64_t UserDefaults::integer(const std::string& key) const
{
    auto value = object(key);
    if (!value)
        return 0;
    if (auto* i = std::get_if<std::int64_t>(&*value))
        return *i;
    if (auto* b = std::get_if<bool>(&*value))
        return *b ? 1 : 0;
    // stoll reads a leading number: "42" and "42abc" give 42, while "abc" or a number beyond 64
    // bits gives 0.
    if (auto* s = std::get_if<std::string>(&*value)) {
        try {
            return std::stoll(*s);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

std::optional<std::string> UserDefaults::string(const std::string& key) const
{
    auto value = object(key);
    if (!value)
        return std::nullopt;
    if (auto* s = std::get_if<std::string>(&*value))
        return *s;
    if (auto* i = std::get_if<std::int64_t>(&*value))
        return std::to_string(*i);
    return std::nullopt;
}

bool UserDefaults::boolean(const std::string& key) const
{
    auto value = object(key);
    if (!value)
        return false;
    if (auto* b = std::get_if<bool>(&*value))
        return *b;
    if (auto* i = std::get_if<std::int64_t>(&*value))
        return *i != 0;
    // Only these three exact spellings are true; "yes" or "TRUE" read as false.
    if (auto* s = std::get_if<std::string>(&*value))
        return *s == "1" || *s == "true" || *s == "YES";
    return false;
}

void UserDefaults::reloadFromDisk()
{
    // Pending writes go to the disk first, so the files hold every value set before the memory
    // copies are dropped.
    synchronize();
    {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }
    // Waiting decoders wake to find new, unknown entries and decode from the files.
    decodeEnded_.notify_all();
}

} // namespace platform
